/*
 * Turns a parsed help source into the bytes of one database. Each topic is first flattened into a
 * stream of text and binary pieces, the stream is recoded as symbols (escapes, runs, keywords),
 * and the symbols may then be packed with a Huffman tree shared by the whole database. make_plan
 * does the last two steps for one set of codings and adds up the cost, so that write_database can
 * compare plans before it lays out the sections. The context map must exist before the topics are
 * flattened, because local links hold numbers taken from it. g_report is the one piece of state
 * that outlives a call.
 */
#include "data/help/help_writer.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <queue>

namespace helpc {

namespace {

// The sum of the fields written at the end of write_database: eight words (16), the name (14), a
// zero dword (4) and nine offsets (36).
constexpr std::size_t kHeaderSize = 70;
// A keyword's number has ten bits: two in the lead byte and eight in the byte after it.
constexpr std::size_t kMaxKeywords = 1024;
constexpr std::size_t kMaxUnpacked = 65527;

CodingReport g_report;

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes that must already be in `out`; used for index entries whose values are
// known only later.
void set32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Letters of ASCII only: digits, apostrophes and accented characters end a word. choose_keywords
// and symbols must both split words with this test, or chosen keywords would not be found again.
bool word_char(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A topic as the engine unpacks it: pieces of line text, which the codings may shorten, and
// the bytes around them (lengths, columns, targets), which are only ever written literally.
struct Piece {
    bool text = false;
    std::string bytes;
};

using Stream = std::vector<Piece>;

// The context map: the predefined contexts lead to the topics in order, then the names.
std::vector<uint16_t> context_map(const Source& source, const WriteOptions& options) {
    std::vector<uint16_t> map;
    std::size_t topics = source.topics.size();
    for (uint16_t i = 0; i < options.predefined; ++i) {
        // More predefined contexts than topics wrap around: five over three topics give 0, 1, 2,
        // 0, 1.
        map.push_back(static_cast<uint16_t>(topics ? i % topics : 0));
    }
    // Same order as the context strings in the file, so the name at position n (from 0) has map
    // entry predefined + n.
    for (const Context& c : source.contexts)
        map.push_back(static_cast<uint16_t>(c.topic));
    return map;
}

// The context number's low word of a topic, as the engine finds it.
uint16_t context_of_topic(const std::vector<uint16_t>& map, std::size_t topic) {
    // The first entry that leads to the topic wins. Numbers count from 1, so map entry 0 is
    // context 1.
    for (std::size_t i = 0; i < map.size(); ++i) {
        if (map[i] == topic) return static_cast<uint16_t>(i + 1);
    }
    // No context leads to the topic: the high bit marks a topic number in place of a context
    // number.
    return static_cast<uint16_t>(0x8000 | topic);
}

// Each line becomes a length byte, its text, and a block with a 16-bit length, an FFh byte and the
// links. Both lengths count themselves: "Hi" without links gives 03 'H' 'i' 03 00 FF.
Stream unpacked(const Source& source, const Topic& topic, const WriteOptions& options,
                const std::vector<uint16_t>& map) {
    Stream s;
    // Joins neighbouring binary bytes into one piece, so a line's link block and the next line's
    // length byte end up together. Text is never joined, which keeps runs and keywords from
    // crossing a line end.
    auto binary = [&](std::string bytes) {
        if (!s.empty() && !s.back().text) {
            s.back().bytes += bytes;
        } else {
            s.push_back(Piece{false, std::move(bytes)});
        }
    };
    for (const Line& line : topic.lines) {
        binary(std::string(1, static_cast<char>(line.text.size() + 1)));
        if (!line.text.empty()) s.push_back(Piece{true, line.text});
        std::string extra;
        extra.push_back(static_cast<char>(0xFF));
        for (const Link& link : line.links) {
            extra.push_back(static_cast<char>(link.first));
            extra.push_back(static_cast<char>(link.last));
            long target = find_target(source, link.target);
            // A target that is not found here, such as one in another file, keeps its written name
            // even when local links are asked for.
            if (options.local_links && target >= 0) {
                uint16_t low = context_of_topic(map, static_cast<std::size_t>(target));
                extra.push_back('\0');
                extra.push_back(static_cast<char>(low & 0xFF));
                extra.push_back(static_cast<char>(low >> 8));
            } else {
                extra += link.target;
                extra.push_back('\0');
            }
        }
        // The 2 is the length word itself; a line without links has a block of 3.
        std::size_t block = extra.size() + 2;
        std::string length;
        length.push_back(static_cast<char>(block & 0xFF));
        length.push_back(static_cast<char>(block >> 8));
        binary(length + extra);
    }
    return s;
}

std::size_t unpacked_length(const Stream& s) {
    std::size_t n = 0;
    for (const Piece& p : s)
        n += p.bytes.size();
    return n;
}

// The values index kSymbolizeNames, so the two must stay in the same order. kKeywords codes runs
// as well.
enum class Symbolize { kRaw, kRuns, kKeywords };

// Bytes from 10h to 1Ah would be read as codes, so 1Ah goes before them; the byte 1Ah itself
// becomes 1Ah 1Ah.
void literal(std::vector<uint8_t>& out, unsigned char c) {
    if (c >= 0x10 && c <= 0x1A) out.push_back(0x1A);
    out.push_back(c);
}

// Codes one topic's stream from left to right, trying a keyword first, then a run, then a literal.
// Binary pieces only get escapes, whatever `how` says.
std::vector<uint8_t> symbols(const Stream& stream, Symbolize how,
                             const std::map<std::string, uint16_t>& keywords) {
    std::vector<uint8_t> out;
    for (const Piece& piece : stream) {
        const std::string& t = piece.bytes;
        for (std::size_t i = 0; i < t.size();) {
            unsigned char c = static_cast<unsigned char>(t[i]);
            if (!piece.text || how == Symbolize::kRaw) {
                literal(out, c);
                ++i;
                continue;
            }
            // Looks up whole words only, with case. The test of the character before matters after
            // a failed lookup: the word then goes out letter by letter, and its tail must not be
            // taken for a word.
            if (how == Symbolize::kKeywords && word_char(c) &&
                (i == 0 || !word_char(static_cast<unsigned char>(t[i - 1])))) {
                std::size_t end = i;
                while (end < t.size() && word_char(static_cast<unsigned char>(t[end])))
                    ++end;
                auto found = keywords.find(t.substr(i, end - i));
                if (found != keywords.end()) {
                    // One blank after the word is folded into the code. Keyword 300 (12Ch) gives
                    // 11h 2Ch, or 15h 2Ch with a blank; further blanks are left for the run code.
                    bool blank = end < t.size() && t[end] == ' ';
                    out.push_back(
                        static_cast<uint8_t>((blank ? 0x14 : 0x10) + (found->second >> 8)));
                    out.push_back(static_cast<uint8_t>(found->second & 0xFF));
                    i = end + (blank ? 1 : 0);
                    continue;
                }
            }
            std::size_t run = 1;
            // The count is a single byte, so a longer run is split: 300 dashes become a run of 255
            // and one of 45.
            while (i + run < t.size() && t[i + run] == t[i] && run < 255)
                ++run;
            // A run is coded only where it gets shorter: blanks take two bytes, so three are
            // enough; other characters take three bytes, so it needs four. Five dashes become 19h
            // '-' 05h.
            if (c == ' ' && run >= 3) {
                out.push_back(0x18);
                out.push_back(static_cast<uint8_t>(run));
                i += run;
            } else if (c != ' ' && run >= 4) {
                out.push_back(0x19);
                out.push_back(c);
                out.push_back(static_cast<uint8_t>(run));
                i += run;
            } else {
                literal(out, c);
                ++i;
            }
        }
    }
    return out;
}

// Keywords chosen from the text: the words that save more bytes than their entry costs.
std::vector<std::string> choose_keywords(const std::vector<Stream>& streams) {
    std::map<std::string, long> saving;
    for (const Stream& s : streams) {
        for (const Piece& p : s) {
            if (!p.text) continue;
            const std::string& t = p.bytes;
            for (std::size_t i = 0; i < t.size();) {
                if (!word_char(static_cast<unsigned char>(t[i]))) {
                    ++i;
                    continue;
                }
                std::size_t end = i;
                while (end < t.size() && word_char(static_cast<unsigned char>(t[end])))
                    ++end;
                std::size_t length = end - i;
                // The upper limit comes from the keyword table, which stores each length in one
                // byte.
                if (length >= 3 && length <= 255) {
                    bool blank = end < t.size() && t[end] == ' ';
                    // A use costs two bytes, and a following blank comes free. "window" used three
                    // times, twice before a blank, saves 5 + 5 + 4 = 14.
                    saving[t.substr(i, length)] += static_cast<long>(length) - 2 + (blank ? 1 : 0);
                }
                i = end;
            }
        }
    }
    std::vector<std::pair<long, std::string>> worth;
    for (const auto& [word, save] : saving) {
        // The entry is a length byte and the letters: "window" costs 7, which leaves 7 of the 14.
        long net = save - static_cast<long>(word.size() + 1);
        if (net > 0) worth.emplace_back(net, word);
    }
    // Best first, so the cut at kMaxKeywords drops the least useful words. Ties go by spelling,
    // which gives the same source the same numbers every time.
    std::sort(worth.begin(), worth.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    std::vector<std::string> chosen;
    for (const auto& w : worth) {
        if (chosen.size() == kMaxKeywords) break;
        chosen.push_back(w.second);
    }
    return chosen;
}

// A Huffman tree in the engine's layout: nodes in preorder, an inner node holding the byte
// offset of its 0 child (its 1 child follows it), a leaf 8000h + its symbol.
struct Tree {
    std::vector<uint16_t> nodes;
    std::array<std::string, 256> codes; // as '0' and '1'
};

// A leaf has its symbol and no children; an inner node keeps symbol -1 and owns both children.
struct Node {
    long weight = 0;
    int symbol = -1;
    std::unique_ptr<Node> one, zero;
};

// Writes the subtree in preorder and notes each leaf's path as its code.
void lay_out(const Node& n, const std::string& code, Tree* tree) {
    if (n.symbol >= 0) {
        tree->nodes.push_back(static_cast<uint16_t>(0x8000 | n.symbol));
        tree->codes[static_cast<std::size_t>(n.symbol)] = code;
        return;
    }
    std::size_t self = tree->nodes.size();
    // A placeholder: the 0 child's place is known only after the whole 1 subtree is written. With
    // two leaves the root is node 0 and the 0 child node 2, so the root becomes 4, counted in
    // bytes from the start of the tree.
    tree->nodes.push_back(0);
    lay_out(*n.one, code + "1", tree);
    tree->nodes[self] = static_cast<uint16_t>(tree->nodes.size() * 2);
    lay_out(*n.zero, code + "0", tree);
}

// Joins the two lightest nodes until one is left. `owned` holds the nodes that have no parent yet,
// while the queue holds plain pointers to them, which stay valid when the vector grows or shrinks.
Tree build_tree(const std::array<long, 256>& counts) {
    // Puts the lightest node on top of the queue. At equal weight the higher symbol comes first,
    // and joined nodes (-1) come after leaves.
    auto later = [](const Node* a, const Node* b) {
        return a->weight != b->weight ? a->weight > b->weight : a->symbol < b->symbol;
    };
    std::vector<std::unique_ptr<Node>> owned;
    std::priority_queue<Node*, std::vector<Node*>, decltype(later)> queue(later);
    for (int s = 0; s < 256; ++s) {
        if (counts[static_cast<std::size_t>(s)] == 0) continue;
        owned.push_back(std::make_unique<Node>());
        owned.back()->weight = counts[static_cast<std::size_t>(s)];
        owned.back()->symbol = s;
        queue.push(owned.back().get());
    }
    // The root must be an inner node: a lone symbol gets a partner that is never used.
    for (int s = 0; queue.size() < 2 && s < 256; ++s) {
        // The partner has weight 0, so it leaves the queue first and gets code 1; the lone symbol
        // gets code 0. With no symbols at all, 0 and 1 are the two leaves.
        if (counts[static_cast<std::size_t>(s)] != 0) continue;
        owned.push_back(std::make_unique<Node>());
        owned.back()->symbol = s;
        queue.push(owned.back().get());
    }
    std::unique_ptr<Node> root;
    while (queue.size() > 1) {
        Node* a = queue.top();
        queue.pop();
        Node* b = queue.top();
        queue.pop();
        auto joined = std::make_unique<Node>();
        joined->weight = a->weight + b->weight;
        // Take the two out of `owned`; they now belong to the new node.
        auto take = [&](Node* n) {
            auto it = std::find_if(owned.begin(), owned.end(),
                                   [n](const std::unique_ptr<Node>& p) { return p.get() == n; });
            std::unique_ptr<Node> p = std::move(*it);
            owned.erase(it);
            return p;
        };
        joined->one = take(a);
        joined->zero = take(b);
        owned.push_back(std::move(joined));
        queue.push(owned.back().get());
    }
    // Each join removes two nodes and adds one, so the root is the only node left here.
    root = std::move(owned.back());
    Tree tree;
    lay_out(*root, "", &tree);
    return tree;
}

// Fills each byte from its high bit down. Codes "1" and "01" give the bits 101, padded with zeros
// to A0h. Nothing in the bytes marks where the padding starts.
std::vector<uint8_t> huffman_bytes(const std::vector<uint8_t>& symbols, const Tree& tree) {
    std::vector<uint8_t> out;
    int bits = 0;
    uint8_t current = 0;
    for (uint8_t s : symbols) {
        for (char b : tree.codes[s]) {
            current = static_cast<uint8_t>(current << 1 | (b == '1'));
            if (++bits == 8) {
                out.push_back(current);
                bits = 0;
                current = 0;
            }
        }
    }
    if (bits > 0) out.push_back(static_cast<uint8_t>(current << (8 - bits)));
    return out;
}

// The length huffman_bytes would give, rounded up to whole bytes, without building the bytes.
std::size_t huffman_size(const std::vector<uint8_t>& symbols, const Tree& tree) {
    std::size_t bits = 0;
    for (uint8_t s : symbols)
        bits += tree.codes[s].size();
    return (bits + 7) / 8;
}

const char* const kSymbolizeNames[] = {"raw", "runs", "keywords"};

// One complete plan: the keywords, whether there is a tree, and each topic's coded bytes.
struct Plan {
    // A keyword's position in this list is the number its codes use, so the list must be written
    // in this order.
    std::vector<std::string> keywords;
    bool huffman = false;
    Tree tree;
    std::vector<std::vector<uint8_t>> coded;
    std::vector<std::string> codings;
    // Counts only what differs between plans: coded topics with their length words, keyword
    // entries and tree. It serves to compare plans for the same source and is not the file's size.
    std::size_t size = 0;
};

// `allowed` must not be empty, since choice 0 is the starting point for each topic.
Plan make_plan(const std::vector<Stream>& streams, const std::vector<std::string>& keywords,
               const std::vector<Symbolize>& allowed, bool huffman) {
    Plan plan;
    plan.keywords = keywords;
    plan.huffman = huffman;
    std::map<std::string, uint16_t> numbers;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        // If a given list repeats a word, its first position is the number used.
        numbers.emplace(keywords[i], static_cast<uint16_t>(i));
    }
    // candidates[t][c] is topic t coded as allowed[c]; `choice` holds the c taken for each topic.
    std::vector<std::vector<std::vector<uint8_t>>> candidates(streams.size());
    for (std::size_t t = 0; t < streams.size(); ++t) {
        for (Symbolize how : allowed)
            candidates[t].push_back(symbols(streams[t], how, numbers));
    }
    // Each topic takes its shortest stream; with a tree, the tree is built from those and the
    // choice made again by coded length, twice, so that tree and choice agree.
    std::vector<std::size_t> choice(streams.size(), 0);
    auto choose = [&](auto cost) {
        for (std::size_t t = 0; t < streams.size(); ++t) {
            std::size_t best = 0;
            for (std::size_t c = 1; c < candidates[t].size(); ++c) {
                // Strictly less, so a tie keeps the earlier entry of `allowed`: raw before runs
                // before keywords.
                if (cost(candidates[t][c]) < cost(candidates[t][best])) best = c;
            }
            choice[t] = best;
        }
    };
    choose([](const std::vector<uint8_t>& s) { return s.size(); });
    if (huffman) {
        for (int round = 0; round < 2; ++round) {
            std::array<long, 256> counts{};
            for (std::size_t t = 0; t < streams.size(); ++t) {
                for (uint8_t s : candidates[t][choice[t]])
                    ++counts[s];
            }
            plan.tree = build_tree(counts);
            choose([&](const std::vector<uint8_t>& s) { return huffman_size(s, plan.tree); });
        }
    }
    for (std::size_t t = 0; t < streams.size(); ++t) {
        const std::vector<uint8_t>& s = candidates[t][choice[t]];
        plan.coded.push_back(huffman ? huffman_bytes(s, plan.tree) : s);
        plan.codings.push_back(kSymbolizeNames[static_cast<int>(allowed[choice[t]])]);
        plan.size += plan.coded.back().size() + 2;
    }
    for (const std::string& k : keywords)
        plan.size += k.size() + 1;
    if (huffman) plan.size += plan.tree.nodes.size() * 2;
    return plan;
}

} // namespace

// The reference is to shared state that the next successful write_database replaces; copy the
// report to keep it. A call that gives up on a topic that is too long leaves the old report in
// place.
const CodingReport& last_report() {
    return g_report;
}

std::vector<uint8_t> write_database(const Source& source, const WriteOptions& options) {
    const std::vector<uint16_t> map = context_map(source, options);
    std::vector<Stream> streams;
    for (const Topic& t : source.topics) {
        streams.push_back(unpacked(source, t, options, map));
        // The engine's buffer header keeps line offsets in 16 bits.
        if (unpacked_length(streams.back()) > kMaxUnpacked) return {};
    }

    std::vector<std::string> keywords =
        options.keywords ? *options.keywords : choose_keywords(streams);
    // Larger numbers would not fit a keyword code. A given keyword containing anything but letters
    // never matches in symbols, yet still takes up its entry.
    if (keywords.size() > kMaxKeywords) keywords.resize(kMaxKeywords);
    const std::vector<Symbolize> plain = {Symbolize::kRaw, Symbolize::kRuns};
    const std::vector<Symbolize> all = {Symbolize::kRaw, Symbolize::kRuns, Symbolize::kKeywords};
    Plan plan;
    switch (options.coding) {
    case Coding::kRaw:
        plan = make_plan(streams, {}, {Symbolize::kRaw}, false);
        break;
    case Coding::kKeywords:
        plan = make_plan(streams, keywords, {Symbolize::kKeywords}, false);
        break;
    case Coding::kHuffman:
        plan = make_plan(streams, keywords, {Symbolize::kKeywords}, true);
        break;
    case Coding::kBest: {
        // Plans with keywords pay for the whole list, so they win only if the topics shrink by
        // more than that. On a tie min_element takes the first, so a plan without a tree is
        // preferred.
        Plan candidates[] = {
            make_plan(streams, {}, plain, false), make_plan(streams, keywords, all, false),
            make_plan(streams, {}, plain, true), make_plan(streams, keywords, all, true)};
        plan = std::move(
            *std::min_element(std::begin(candidates), std::end(candidates),
                              [](const Plan& a, const Plan& b) { return a.size < b.size; }));
        break;
    }
    }
    g_report = CodingReport{plan.codings, plan.huffman, plan.keywords.size()};

    // Room for the header comes first, so that out.size() is an offset from the start of the
    // database at every later step.
    std::vector<uint8_t> out(kHeaderSize, 0);
    std::array<uint32_t, 9> offsets{};
    // Topic index, filled in once the topics' places are known.
    offsets[0] = static_cast<uint32_t>(out.size());
    // One entry more than there are topics: the last holds the end of the last topic, so a topic's
    // size is the difference between two neighbouring entries. Three topics take 16 bytes, which
    // puts the context strings at 86.
    std::size_t index_at = out.size();
    out.resize(out.size() + 4 * (source.topics.size() + 1));
    offsets[1] = static_cast<uint32_t>(out.size());
    for (const Context& c : source.contexts) {
        out.insert(out.end(), c.name.begin(), c.name.end());
        out.push_back(0);
    }
    offsets[2] = static_cast<uint32_t>(out.size());
    for (uint16_t topic : map)
        put16(out, topic);
    offsets[3] = static_cast<uint32_t>(out.size());
    for (const std::string& k : plan.keywords) {
        out.push_back(static_cast<uint8_t>(k.size()));
        out.insert(out.end(), k.begin(), k.end());
    }
    offsets[4] = static_cast<uint32_t>(out.size());
    // Without a tree the section is empty and offsets 4 and 5 are equal.
    if (plan.huffman) {
        for (uint16_t node : plan.tree.nodes)
            put16(out, node);
    }
    offsets[5] = static_cast<uint32_t>(out.size());
    for (std::size_t t = 0; t < source.topics.size(); ++t) {
        // Taken before the length word is written, so the entry points at that word and not at the
        // coded bytes.
        set32(out, index_at + 4 * t, static_cast<uint32_t>(out.size()));
        put16(out, static_cast<uint16_t>(unpacked_length(streams[t])));
        out.insert(out.end(), plan.coded[t].begin(), plan.coded[t].end());
    }
    set32(out, index_at + 4 * source.topics.size(), static_cast<uint32_t>(out.size()));
    // Entries 6 and 7 are not set and stay zero.
    offsets[8] = static_cast<uint32_t>(out.size());

    std::vector<uint8_t> header;
    put16(header, options.signature);
    put16(header, options.version);
    put16(header, options.flags);
    put16(header, options.control);
    put16(header, static_cast<uint16_t>(source.topics.size()));
    put16(header, static_cast<uint16_t>(source.contexts.size()));
    put16(header, options.width);
    put16(header, options.predefined);
    // Cut or padded with zeros to exactly 14 bytes; a name of 14 characters has no zero after it.
    std::string name = source.database_name.substr(0, 14);
    name.resize(14, '\0');
    header.insert(header.end(), name.begin(), name.end());
    put32(header, 0);
    for (uint32_t o : offsets)
        put32(header, o);
    // The header must be exactly kHeaderSize bytes: a longer one would overwrite the topic index.
    // Change the constant along with the fields.
    std::copy(header.begin(), header.end(), out.begin());
    return out;
}

} // namespace helpc
