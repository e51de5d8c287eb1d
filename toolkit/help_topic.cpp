// Unpacked topics: decoding a database topic (Huffman bits or raw bytes, then keywords, runs
// and literals), the buffer header, and the lines and links read from the buffer. Every walk
// is bounded by the buffer; a topic whose lines do not fit is refused when it is unpacked.
#include "toolkit/help_engine.h"

#include "toolkit/internal/help_database.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace hlp_internal;

namespace {

constexpr std::size_t kTopicHeader = 7;

// The header of an unpacked buffer.
enum : std::size_t {
    kControl = 0,
    kCurrentControl = 1,
    kKind = 2,
    kCurrentLine = 3,
    kCurrentOffset = 5,
};

void write16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void set_current(std::span<uint8_t> topic, uint16_t line, uint16_t offset) {
    write16(topic.data() + kCurrentLine, line);
    write16(topic.data() + kCurrentOffset, offset);
}

// The symbols of a coded topic: bytes as they are, or Huffman codes read a bit at a time, the
// most significant bit of each byte first.
class Symbols {
public:
    Symbols(std::span<const uint8_t> coded, std::span<const uint8_t> tree)
        : coded_(coded), tree_(tree) {}

    bool next(uint8_t* symbol) {
        if (tree_.empty()) {
            if (byte_ >= coded_.size()) return false;
            *symbol = coded_[byte_++];
            return true;
        }
        std::size_t node = 0;
        for (;;) {
            int16_t value = static_cast<int16_t>(read16(tree_.data() + 2 * node));
            if (value < 0) {
                *symbol = static_cast<uint8_t>(value & 0xFF);
                return true;
            }
            if (byte_ >= coded_.size()) return false;
            bool one = (coded_[byte_] >> (7 - bit_)) & 1;
            if (++bit_ == 8) {
                bit_ = 0;
                ++byte_;
            }
            // The tree was checked when it was loaded: both ways lead forward inside it.
            node = one ? node + 1 : static_cast<std::size_t>(value) / 2;
        }
    }

private:
    std::span<const uint8_t> coded_;
    std::span<const uint8_t> tree_;
    std::size_t byte_ = 0;
    int bit_ = 0;
};

// Decodes `coded` into `out` until it is full; false when the symbols run out first, name a
// keyword that is not there, or would write past the end.
bool decode(Database& db, std::span<const uint8_t> coded, std::span<const uint8_t> tree,
            std::span<uint8_t> out) {
    Symbols symbols(coded, tree);
    std::size_t at = 0;
    auto put = [&](uint8_t byte, std::size_t count) {
        if (count > out.size() - at) return false;
        std::memset(out.data() + at, byte, count);
        at += count;
        return true;
    };
    while (at < out.size()) {
        uint8_t s = 0, a = 0, b = 0;
        if (!symbols.next(&s)) return false;
        if (s >= 0x10 && s <= 0x17) {
            if (!symbols.next(&a)) return false;
            unsigned number = (s & 3u) * 256 + a;
            std::string_view word;
            if (!keyword(db, number, &word) || word.size() > out.size() - at) return false;
            std::memcpy(out.data() + at, word.data(), word.size());
            at += word.size();
            if (s >= 0x14 && !put(' ', 1)) return false;
        } else if (s == 0x18) {
            if (!symbols.next(&a) || !put(' ', a)) return false;
        } else if (s == 0x19) {
            if (!symbols.next(&a) || !symbols.next(&b) || !put(a, b)) return false;
        } else if (s == 0x1A) {
            if (!symbols.next(&a) || !put(a, 1)) return false;
        } else if (!put(s, 1)) {
            return false;
        }
    }
    return true;
}

// One line of an unpacked buffer.
struct Line {
    std::size_t text = 0;   // offset of its text
    std::size_t length = 0; // bytes of text
    std::size_t extra = 0;  // database lines: offset of the extra block after its length word
    std::size_t extra_end = 0;
    std::size_t next = 0; // offset of the next line
};

// The line at `at`; false at the end of the topic.
bool line_at(std::span<const uint8_t> topic, std::size_t at, Line* line) {
    if (at >= topic.size() || topic[at] == 0) return false;
    if (topic[kKind] == kKindDatabase) {
        std::size_t length = topic[at] - 1u;
        std::size_t block = at + 1 + length;
        if (block + 2 > topic.size()) return false;
        std::size_t block_length = read16(topic.data() + block);
        if (block_length < 2 || block + block_length > topic.size()) return false;
        *line = Line{at + 1, length, block + 2, block + block_length, block + block_length};
        return true;
    }
    std::size_t end = at;
    while (end < topic.size() && topic[end] != '\r' && topic[end] != '\n' && topic[end] != 0) {
        ++end;
    }
    std::size_t next = end;
    if (next < topic.size() && topic[next] == '\r') ++next;
    if (next < topic.size() && topic[next] == '\n') ++next;
    *line = Line{at, end - at, end, end, next};
    return true;
}

bool is_control(std::span<const uint8_t> topic, const Line& line) {
    return line.length > 0 && topic[line.text] == topic[kCurrentControl];
}

// The links of a database line: (count, attribute) pairs up to 0xFF, then the link records.
// With `links` null only checks that they fit the block.
bool line_links(std::span<const uint8_t> topic, const Line& line, int number,
                std::vector<HelpLink>* links) {
    std::size_t at = line.extra;
    while (at < line.extra_end && topic[at] != 0xFF)
        at += 2;
    if (at >= line.extra_end) return false;
    ++at;
    while (at < line.extra_end) {
        if (at + 3 > line.extra_end) return false;
        int first = topic[at];
        int last = topic[at + 1];
        if (first < 1 || last < first || static_cast<std::size_t>(last) > line.length) {
            return false;
        }
        std::size_t target = at + 2;
        std::size_t end = 0;
        if (topic[target] == 0) {
            end = target + 3;
            if (end > line.extra_end) return false;
        } else {
            const void* nul = std::memchr(topic.data() + target, 0, line.extra_end - target);
            if (!nul) return false;
            end = static_cast<std::size_t>(static_cast<const uint8_t*>(nul) - topic.data()) + 1;
        }
        if (links) {
            std::size_t size = topic[target] == 0 ? 3 : end - 1 - target;
            links->push_back(HelpLink{
                number, first, last,
                std::string_view(reinterpret_cast<const char*>(topic.data()) + target, size)});
        }
        at = end;
    }
    return true;
}

// Every line of a freshly unpacked database topic fits it, and so do its links.
bool lines_sound(std::span<const uint8_t> topic, std::size_t end) {
    std::size_t at = kTopicHeader;
    Line line;
    while (at < end) {
        if (!line_at(topic.first(end), at, &line)) return false;
        if (!line_links(topic, line, 0, nullptr)) return false;
        at = line.next;
    }
    return at == end;
}

} // namespace

bool hlp_unpack(std::span<const uint8_t> stored, std::span<uint8_t> topic, uint32_t context) {
    EngineBusy busy;
    Database* db = database(context);
    if (!db || stored.size() < 4 || topic.size() < kTopicHeader + 1) return false;
    uint32_t size = read32(stored.data());
    if (size > stored.size() - 4) return false;
    std::span<const uint8_t> bytes = stored.subspan(4, size);
    std::size_t length = 0;
    if (db->kind == kKindDatabase) {
        if (bytes.size() < 2) return false;
        length = read16(bytes.data());
        if (length > kMaxUnpacked || topic.size() < kTopicHeader + length + 1) return false;
        // The tables stay while the engine works (a low-memory call does not free them then).
        std::span<const uint8_t> tree;
        if (!table(*db, kHuffman, &tree)) return false;
        if (!decode(*db, bytes.subspan(2), tree, topic.subspan(kTopicHeader, length))) {
            return false;
        }
    } else {
        length = std::min<std::size_t>(bytes.size(), kMaxTextTopic);
        if (topic.size() < kTopicHeader + length + 1) return false;
        std::memcpy(topic.data() + kTopicHeader, bytes.data(), length);
        // A zero byte would end the topic early.
        std::replace(topic.begin() + kTopicHeader, topic.begin() + kTopicHeader + length,
                     uint8_t{0}, uint8_t{' '});
    }
    topic[kTopicHeader + length] = 0;
    topic[kControl] = db->control;
    topic[kCurrentControl] = db->control;
    topic[kKind] = db->kind;
    set_current(topic, 1, kTopicHeader);
    if (db->kind == kKindDatabase && !lines_sound(topic, kTopicHeader + length)) return false;
    return true;
}

void hlp_show_commands(std::span<uint8_t> topic, bool on) {
    if (topic.size() < kTopicHeader) return;
    topic[kCurrentControl] = on ? 255 : topic[kControl];
    set_current(topic, 1, kTopicHeader);
}

int hlp_get_line(int number, std::size_t size, char* text, std::span<uint8_t> topic) {
    if (size > 0) text[0] = '\0';
    if (number < 1 || topic.size() < kTopicHeader + 1) return 0;
    int current = read16(topic.data() + kCurrentLine);
    std::size_t at = read16(topic.data() + kCurrentOffset);
    if (number < current || current < 1 || at < kTopicHeader) {
        current = 1;
        at = kTopicHeader;
    }
    Line line;
    while (line_at(topic, at, &line)) {
        if (is_control(topic, line)) {
            at = line.next;
            continue;
        }
        if (current == number) {
            set_current(topic, static_cast<uint16_t>(number), static_cast<uint16_t>(at));
            if (size > 0) {
                std::size_t copied = std::min(line.length, size - 1);
                std::memcpy(text, topic.data() + line.text, copied);
                text[copied] = '\0';
            }
            return static_cast<int>(line.length) + 1;
        }
        ++current;
        at = line.next;
    }
    return 0;
}

bool hlp_next_link(int how, std::span<const uint8_t> topic, int line, int column, HelpLink* link) {
    if (topic.size() < kTopicHeader + 1 || topic[kKind] != kKindDatabase) return false;
    std::vector<HelpLink> links;
    std::vector<std::size_t> texts; // where each link's line text starts
    std::size_t at = kTopicHeader;
    int number = 1;
    Line l;
    while (line_at(topic, at, &l)) {
        if (!is_control(topic, l)) {
            if (!line_links(topic, l, number, &links)) return false;
            texts.resize(links.size(), l.text);
            ++number;
        }
        at = l.next;
    }
    auto upper = [](unsigned c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
    if (how < 0) {
        for (std::size_t i = links.size(); i-- > 0;) {
            const HelpLink& k = links[i];
            if (k.line < line || (k.line == line && k.first <= column)) {
                *link = k;
                return true;
            }
        }
        return false;
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        const HelpLink& k = links[i];
        if (k.line < line || (k.line == line && k.last < column)) continue;
        if (how > 1) {
            unsigned first = topic[texts[i] + static_cast<std::size_t>(k.first) - 1];
            if (upper(first) != upper(static_cast<unsigned>(how))) continue;
        }
        *link = k;
        return true;
    }
    return false;
}
