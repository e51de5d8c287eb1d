// The help engine's operations on open help files: opening and closing, names to contexts,
// topics read as stored, topics in file order, the list of topics visited and the names of
// files and topics. Unpacking and the lines and links of a topic are in help_topic.cpp.
#include "toolkit/help_engine.h"

#include "toolkit/internal/help_database.h"
#include "toolkit/internal/help_host.h"

#include <algorithm>
#include <array>
#include <cstring>

using namespace hlp_internal;

namespace {

// The ring's slots are reached modulo this size, so g_back_newest stays between 0 and 19 once a
// context has been recorded.
constexpr int kBackSize = 20;

// The topics visited: a ring of the newest kBackSize contexts.
std::array<uint32_t, kBackSize> g_back{};
// Only the count tells whether the ring is empty: after hlp_back has taken the last entry,
// g_back_newest still holds a slot index and does not return to -1.
int g_back_count = 0;
int g_back_newest = -1;

// Folds ASCII letters alone and ignores the locale; bytes from 128 up compare as they stand.
unsigned char upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

bool same_text(std::string_view a, std::string_view b, bool with_case) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (with_case ? x != y : upper(x) != upper(y)) return false;
    }
    return true;
}

// ">>" files: the text of the whole file, read once into the cache.
bool file_text(Database& db, std::string_view* text) {
    std::span<const uint8_t> bytes;
    // The view handed out points into the cached table, so it may be used only as long as that
    // table stays loaded.
    if (!table(db, kTopicText, &bytes)) return false;
    *text = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return true;
}

// Looks at the byte before `at`, so a search that begins in the middle of a line does not take a
// ">>" inside that line for a topic line.
bool line_start(std::string_view text, std::size_t at) {
    return at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
}

// The offset of the first ">>" line at or after `from`; npos when there is none.
std::size_t topic_line_from(std::string_view text, std::size_t from) {
    // Testing `at + 1` keeps the second '>' inside the text and makes a start at or past the end
    // give npos.
    for (std::size_t at = from; at + 1 < text.size(); ++at) {
        if (text[at] == '>' && text[at + 1] == '>' && line_start(text, at)) return at;
    }
    return std::string_view::npos;
}

// The name on a ">>" line: after ">>" up to a blank, a tab or the line's end.
std::string_view topic_line_name(std::string_view text, std::size_t at) {
    std::size_t begin = at + 2;
    std::size_t end = text.find_first_of(" \t\r\n", begin);
    if (end == std::string_view::npos) end = text.size();
    return text.substr(begin, end - begin);
}

// A ">>" topic: its line, and its text from the line after it to the next ">>" line.
struct TextTopic {
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

bool text_topic(Database& db, uint16_t low, TextTopic* topic) {
    std::string_view text;
    if (!file_text(db, &text)) return false;
    // The low word is the line's offset divided by 4, rounded down, so the search starts up to 3
    // bytes early. A line at offset 10 has low word 2; the search starts at 8 and moves on to 10.
    std::size_t line = topic_line_from(text, static_cast<std::size_t>(low) * 4);
    if (line == std::string_view::npos) return false;
    std::size_t begin = text.find('\n', line);
    // A ">>" line that ends the file without a newline gets an empty topic at the end of the text.
    begin = begin == std::string_view::npos ? text.size() : begin + 1;
    std::size_t end = topic_line_from(text, begin);
    if (end == std::string_view::npos) end = text.size();
    *topic = TextTopic{line, begin, end};
    return true;
}

uint32_t find_in_database(Database& db, std::string_view name) {
    // A plain text file is a single topic, so whatever name is asked for finds it.
    if (db.kind == kKindPlain) return context_of(db, 1);
    if (db.kind == kKindTopicText) {
        std::string_view text;
        if (!file_text(db, &text)) return 0;
        for (std::size_t at = topic_line_from(text, 0); at != std::string_view::npos;
             at = topic_line_from(text, at + 2)) {
            // Names in ">>" files have no case flag and always compare without regard to case.
            if (same_text(topic_line_name(text, at), name, false)) {
                return context_of(db, static_cast<uint16_t>(at / 4));
            }
        }
        return 0;
    }
    std::span<const uint8_t> strings;
    if (!table(db, kContextStrings, &strings)) return 0;
    const bool with_case = db.header.flags & 1;
    std::size_t at = 0;
    // Context names lie one after another, each ended by a zero byte, and their position gives the
    // context. Predefined contexts come first and have no string here: with 4 of them, the second
    // string belongs to context 6. hlp_file_name does the reverse walk.
    for (unsigned i = 1; i <= db.header.contexts; ++i) {
        // Every string ends inside the table (checked when it was loaded).
        const char* s = reinterpret_cast<const char*>(strings.data() + at);
        std::string_view candidate(s);
        if (same_text(candidate, name, with_case)) {
            return context_of(db, static_cast<uint16_t>(i + db.header.predefined));
        }
        at += candidate.size() + 1;
    }
    return 0;
}

// Looks a name up in a database and then in the ones appended after it.
uint32_t find_in_chain(uint32_t context, std::string_view name) {
    // The search starts at the context's own database, not at the first of its file, and the first
    // match wins: a name in an earlier database hides the same name in later ones.
    for (Database* db = database(context); db;) {
        uint32_t found = find_in_database(*db, name);
        if (found) return found;
        if (!db->next_context) break;
        db = database(db->next_context);
    }
    return 0;
}

// Checks a low word that came from a link before it is made into a context; what counts as valid
// depends on the kind of file.
bool local_reference_exists(Database& db, uint16_t low) {
    if (db.kind == kKindDatabase) return topic_of(db, low) >= 0;
    if (db.kind == kKindPlain) return low == 1;
    TextTopic topic;
    return text_topic(db, low, &topic);
}

// A database topic's place in the file.
bool topic_extent(Database& db, uint16_t low, uint32_t* offset, uint32_t* size) {
    long topic = topic_of(db, low);
    std::span<const uint8_t> index;
    if (topic < 0 || !table(db, kTopicIndex, &index)) return false;
    // The index holds offsets from the start of the database, which differs from the file's start
    // for an appended one. A topic ends where the next entry begins, so the last topic needs one
    // entry more. With start 1000 and entries 200 and 260, the topic is 60 bytes at file offset
    // 1200.
    uint32_t begin = read32(index.data() + 4 * topic);
    uint32_t end = read32(index.data() + 4 * (topic + 1));
    *offset = db.start + begin;
    *size = end - begin;
    return true;
}

// Stores the low byte first whatever the machine's byte order: 0x104 becomes 04 01 00 00.
void write32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

bool database_open(uint16_t handle) {
    for (Database* db : open_databases()) {
        if (db->own_handle == handle) return true;
    }
    return false;
}

// Contexts of databases that were closed leave the list of topics visited.
void forget_closed_in_back_list() {
    std::vector<uint32_t> kept;
    for (int i = 0; i < g_back_count; ++i) {
        // Walks back from the newest; adding kBackSize keeps the index from going negative. From
        // slot 2, five steps back is slot 17.
        uint32_t c = g_back[(g_back_newest - i + kBackSize) % kBackSize];
        if (database_open(handle_of(c))) kept.push_back(c);
    }
    // The ring is refilled through hlp_back_record, oldest first, because `kept` has the newest in
    // front. Equal contexts that become neighbours merge: A, B, A with B closed leaves one A.
    g_back_count = 0;
    g_back_newest = -1;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        hlp_back_record(*it);
}

// The topic after (`step` 1) or before (-1) a context's topic in file order, 0 at either end.
uint32_t neighbour_topic(uint32_t context, int step) {
    EngineBusy busy;
    Database* db = database(context);
    if (!db || db->kind == kKindPlain) return 0;
    uint16_t low = low_word(context);
    if (db->kind == kKindTopicText) {
        TextTopic topic;
        std::string_view text;
        if (!text_topic(*db, low, &topic) || !file_text(*db, &text)) return 0;
        std::size_t found = std::string_view::npos;
        // Going forward, the search skips the ">>" of the current line, which it would otherwise
        // find again.
        if (step > 0) {
            found = topic_line_from(text, topic.line + 2);
        } else {
            // Lines can't be searched backwards, so this scans from the start and keeps the last
            // one before the current topic. For the first topic nothing is kept and the result is
            // 0.
            for (std::size_t at = topic_line_from(text, 0); at < topic.line;
                 at = topic_line_from(text, at + 2)) {
                found = at;
            }
        }
        return found == std::string_view::npos ? 0
                                               : context_of(*db, static_cast<uint16_t>(found / 4));
    }
    long topic = topic_of(*db, low) + step;
    // The last test is needed as well as the range: a context without a topic gives a negative
    // index, and -1 plus a step of 1 would pass as topic 0.
    if (topic < 0 || topic >= db->header.topics || topic_of(*db, low) < 0) return 0;
    return context_of(*db, low_of_topic(*db, static_cast<uint16_t>(topic)));
}

} // namespace

uint32_t hlp_open(std::string_view file_name) {
    EngineBusy busy;
    if (file_name.empty()) return kHlpCannotOpen;
    return open_file(file_name);
}

void hlp_close(uint32_t context) {
    EngineBusy busy;
    if (context == 0) {
        // The oldest database is always the first of its file: its chain goes with it.
        for (auto all = open_databases(); !all.empty(); all = open_databases()) {
            // Closing a chain can remove several records, so the list is fetched again each round
            // instead of walking pointers to records already closed.
            close_chain(all.front());
        }
    } else if (Database* db = database(context)) {
        close_chain(db);
    }
    forget_closed_in_back_list();
}

void hlp_discard_cache() {
    // Operations in progress hold views into the cached tables, and freeing these would leave the
    // views dangling; the request is then dropped, not postponed.
    if (EngineBusy::active()) return;
    for (Database* db : open_databases())
        discard_tables(*db);
}

uint32_t hlp_find(std::string_view name, uint32_t context) {
    EngineBusy busy;
    if (name.empty()) return 0;
    // A local reference is looked up in the context's own database alone, not in the ones appended
    // after it.
    if (name.front() == '\0') {
        if (name.size() < 3) return 0;
        uint16_t low = read16(reinterpret_cast<const uint8_t*>(name.data()) + 1);
        Database* db = database(context);
        if (!db || !local_reference_exists(*db, low)) return 0;
        return context_of(*db, low);
    }
    // Searching from the second character leaves a leading '!' as part of the name. "a.hlp!open"
    // splits into "a.hlp" and "open", while "!open" is looked up whole in the context's database.
    std::size_t bang = name.find('!', 1);
    if (bang != std::string_view::npos) {
        // The named file stays open afterwards, since the context returned belongs to it.
        uint32_t file = hlp_open(name.substr(0, bang));
        if (hlp_is_error(file)) return 0;
        return find_in_chain(file, name.substr(bang + 1));
    }
    return find_in_chain(context, name);
}

uint32_t hlp_topic_size(uint32_t context) {
    EngineBusy busy;
    Database* db = database(context);
    if (!db) return 0;
    uint16_t low = low_word(context);
    if (db->kind == kKindPlain) {
        // The extra 4 bytes here and below hold the length that hlp_read_topic writes in front.
        // Both functions must apply the same kMaxTextTopic limit, or the buffer would not fit.
        return low == 1 ? std::min(db->file_size, kMaxTextTopic) + 4 : 0;
    }
    if (db->kind == kKindTopicText) {
        TextTopic topic;
        if (!text_topic(*db, low, &topic)) return 0;
        return static_cast<uint32_t>(
                   std::min<std::size_t>(topic.end - topic.begin, kMaxTextTopic)) +
               4;
    }
    uint32_t offset = 0, size = 0;
    if (!topic_extent(*db, low, &offset, &size)) return 0;
    return size + 4;
}

uint32_t hlp_read_topic(uint32_t context, std::span<uint8_t> stored) {
    EngineBusy busy;
    Database* db = database(context);
    if (!db) return 0;
    uint16_t low = low_word(context);
    if (db->kind == kKindTopicText) {
        TextTopic topic;
        std::string_view text;
        if (!text_topic(*db, low, &topic) || !file_text(*db, &text)) return 0;
        uint32_t length =
            static_cast<uint32_t>(std::min<std::size_t>(topic.end - topic.begin, kMaxTextTopic));
        // The buffer is checked before anything is written, so one that is too small is left
        // untouched.
        if (stored.size() < length + 4) return 0;
        write32(stored.data(), length);
        std::memcpy(stored.data() + 4, text.data() + topic.begin, length);
        // Text is not packed, so its unpacked size is its own length plus the 7-byte header and
        // one more byte: 100 bytes of text need 104 stored and 108 unpacked.
        return length + 1 + 7;
    }
    uint32_t offset = 0, size = 0;
    if (db->kind == kKindPlain) {
        if (low != 1) return 0;
        size = std::min(db->file_size, kMaxTextTopic);
    } else if (!topic_extent(*db, low, &offset, &size)) {
        return 0;
    }
    if (stored.size() < static_cast<std::size_t>(size) + 4) return 0;
    write32(stored.data(), size);
    // A short read counts as failure. An empty plain file skips the read and still returns 8,
    // which tells it apart from the 0 of a failure.
    if (size > 0 && hlp_host_read(db->file, offset, stored.data() + 4, size) != size) return 0;
    if (db->kind == kKindPlain) return size + 1 + 7;
    // A database topic starts with its unpacked size in two bytes; one above kMaxUnpacked is
    // refused before the caller allocates for it.
    uint32_t unpacked = read16(stored.data() + 4);
    if (unpacked > kMaxUnpacked) return 0;
    return unpacked + 1 + 7;
}

uint32_t hlp_next_topic(uint32_t context) {
    return neighbour_topic(context, 1);
}

uint32_t hlp_prev_topic(uint32_t context) {
    return neighbour_topic(context, -1);
}

void hlp_back_record(uint32_t context) {
    // Compares with the newest entry only, so a topic visited again after another one is recorded
    // twice.
    if (g_back_count > 0 && g_back[g_back_newest] == context) return;
    g_back_newest = (g_back_newest + 1) % kBackSize;
    g_back[g_back_newest] = context;
    // Once the ring is full the count stays put, and the slot just written was the oldest entry's.
    if (g_back_count < kBackSize) ++g_back_count;
}

uint32_t hlp_back() {
    if (g_back_count == 0) return 0;
    uint32_t context = g_back[g_back_newest];
    // Steps back around the ring, from slot 0 to 19; the slot left behind is reused by the next
    // record.
    g_back_newest = (g_back_newest - 1 + kBackSize) % kBackSize;
    --g_back_count;
    return context;
}

std::string hlp_file_name(uint32_t context) {
    EngineBusy busy;
    Database* db = database(context);
    if (!db) return std::string();
    std::string name = db->header.name.empty() ? db->file_name : db->header.name;
    uint16_t low = low_word(context);
    if (db->kind == kKindTopicText) {
        TextTopic topic;
        std::string_view text;
        if (text_topic(*db, low, &topic) && file_text(*db, &text)) {
            std::string_view topic_name = topic_line_name(text, topic.line);
            // A ">>" line without a name adds nothing, not even the "!".
            if (!topic_name.empty()) name += "!" + std::string(topic_name);
        }
    } else if (db->kind == kKindDatabase && !(low & 0x8000) && low > db->header.predefined &&
               low <= db->header.predefined + db->header.contexts) {
        std::span<const uint8_t> strings;
        if (table(*db, kContextStrings, &strings)) {
            std::size_t at = 0;
            // Strings have no index, so the ones before the wanted name are stepped over. With 4
            // predefined contexts, low word 6 skips one string and takes the second.
            for (unsigned i = db->header.predefined + 1; i < low; ++i) {
                at += std::strlen(reinterpret_cast<const char*>(strings.data() + at)) + 1;
            }
            name += "!";
            name += reinterpret_cast<const char*>(strings.data() + at);
        }
    }
    return name;
}
