// The help file engine on small help files: databases built by the help compiler's writer in
// each coding, one Huffman database assembled by hand, appended databases, ">>" and plain text
// files, and damaged files of every kind.
#include "toolkit/help_engine.h"

#include "toolkit/internal/heap.h"
#include "toolkit/internal/help_host.h"
#include "toolkit/toolkit.h"

#include "data/help/help_source.h"
#include "data/help/help_writer.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using helpc::Coding;
using Bytes = std::vector<uint8_t>;

// A source that does not parse fails the test with the reader's first message. The failure does
// not end the test, because a function that returns a value can only use the EXPECT form, so the
// caller goes on with whatever was read.
helpc::Source parse(const std::string& text) {
    helpc::Source source;
    std::vector<std::string> errors;
    EXPECT_TRUE(helpc::read_source(text, "test.hlps", &source, &errors))
        << (errors.empty() ? "" : errors.front());
    return source;
}

Bytes compile(const std::string& text, helpc::WriteOptions options = {}) {
    return helpc::write_database(parse(text), options);
}

Bytes compile(const std::string& text, Coding coding) {
    helpc::WriteOptions options;
    options.coding = coding;
    return compile(text, options);
}

std::string as_string(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

// Little-endian. The top byte is widened before its shift, because a byte of 80h or more shifted
// by 24 as an int would not fit. All four bytes must lie inside the vector.
uint32_t get32(const Bytes& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Overwrites bytes that are already there and does not grow the vector, so the caller must have
// made room first.
void set16(Bytes& b, std::size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

void set32(Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offsets of the header fields and tables.
constexpr std::size_t kVersion = 2;
constexpr std::size_t kTopics = 8;
// Tables 0 to 8 have 32-bit offset fields one after another from byte 34: table 5 is at 34 + 4 * 5
// = 54, and table 8 takes bytes 66 to 69, the last of the header.
std::size_t table_offset_field(int table) {
    return 34 + 4 * static_cast<std::size_t>(table);
}

// A topic read through the engine as the viewer reads it.
struct Topic {
    // Stays false when any step before the lines is refused, so a test can tell a damaged topic
    // from an empty one.
    bool ok = false;
    Bytes buffer;
    std::vector<std::string> lines;
};

// Goes through the engine's calls in the order they depend on each other: the stored size, the
// stored bytes, which also give the unpacked size, and then the unpacking. A zero or false from
// any of them gives back a topic with ok false and no lines.
Topic read_topic(uint32_t context, bool commands = false) {
    Topic t;
    uint32_t size = hlp_topic_size(context);
    if (size == 0) return t;
    Bytes stored(size);
    uint32_t needed = hlp_read_topic(context, stored);
    if (needed == 0) return t;
    t.buffer.assign(needed, 0);
    if (!hlp_unpack(stored, t.buffer, context)) return t;
    // The choice is made on the unpacked buffer and has to come before the first line is fetched,
    // since it decides which lines are counted at all.
    hlp_show_commands(t.buffer, commands);
    char line[256];
    // Line numbers start at 1. A blank line still gives a positive result, since the count takes
    // in one more than the text, so only the end of the topic stops the loop.
    for (int n = 1; hlp_get_line(n, sizeof line, line, t.buffer) > 0; ++n)
        t.lines.push_back(line);
    t.ok = true;
    return t;
}

// Collects the links in reading order. Each search starts one column after the last column of the
// link before it; starting at the link itself could find it again and loop for good.
std::vector<HelpLink> links_of(const Bytes& topic) {
    std::vector<HelpLink> links;
    HelpLink link;
    int line = 1, column = 0;
    while (hlp_next_link(1, topic, line, column, &link)) {
        links.push_back(link);
        line = link.line;
        column = link.last + 1;
    }
    return links;
}

// Made to touch each coding feature: a blank line, runs of blanks and of equals signs, and words
// repeated between topics. The first symbol becomes byte 10h in the topic, which is also the first
// byte of a keyword symbol, so it must be escaped when stored. The links come with and without a
// text of their own.
const char* const kThreeTopics = "@database TRIO\n"
                                 "@topic first The first topic\n"
                                 "Line one of the first topic.\n"
                                 "\n"
                                 "     Indented by five, then a run: ========.\n"
                                 "Symbols \xE2\x96\xBA and \xE2\x86\x93 are escaped, "
                                 "see [[second|the second]] or [[third]].\n"
                                 "@keys opening words\n"
                                 "@topic second The second topic\n"
                                 "The second topic repeats the words of the first topic.\n"
                                 "@topic third The third topic\n"
                                 "Third, back to [[first]].\n";

// What every coding must give back for the first topic. A link written without a text shows the
// title of its target, so [[third]] reads "The third topic".
const std::vector<std::string> kFirstLines = {
    "Line one of the first topic.", "", "     Indented by five, then a run: ========.",
    "Symbols \x10 and \x19 are escaped, see the second or The third topic."};

class HelpEngineTest : public ::testing::Test {
protected:
    // The toolkit's error outlives a test, so it is cleared for the tests that look at it.
    void SetUp() override { tk_set_error(0); }
    // The open databases and the Back list are shared by the whole process. Closing context 0
    // closes every database, and the list is drained until it gives 0, so that the next test
    // starts empty and a leaked block is charged to the test that left it.
    void TearDown() override {
        hlp_close(0);
        while (hlp_back() != 0) {
        }
        EXPECT_EQ(hlp_mem_blocks(), 0) << "blocks left behind";
    }
    std::string file(const std::string& name, const Bytes& bytes) {
        return dir_.write(name, bytes).string();
    }
    std::string file(const std::string& name, const std::string& bytes) {
        return dir_.write(name, bytes).string();
    }
    test_support::ScratchDir dir_;
};

TEST_F(HelpEngineTest, EveryCodingGivesBackTheSameTopics) {
    const Coding codings[] = {Coding::kRaw, Coding::kKeywords, Coding::kHuffman, Coding::kBest};
    std::size_t sizes[4] = {};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        Bytes db = compile(kThreeTopics, codings[i]);
        sizes[i] = db.size();
        // The three fixed codings must report Huffman exactly when it was asked for. With kBest
        // the writer may choose either way, so the report is compared with itself.
        EXPECT_EQ(helpc::last_report().huffman,
                  codings[i] == Coding::kHuffman ||
                      (codings[i] == Coding::kBest && helpc::last_report().huffman));
        uint32_t first = hlp_open(file("T" + std::to_string(i) + ".HLP", db));
        ASSERT_FALSE(hlp_is_error(first)) << first;
        EXPECT_EQ(hlp_find("FIRST", first), first) << "names are compared without case";
        Topic t = read_topic(first);
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(t.lines, kFirstLines);
        std::vector<HelpLink> links = links_of(t.buffer);
        ASSERT_EQ(links.size(), 2u);
        EXPECT_EQ(links[0].line, 4);
        // Link columns count from 1 and include the last one. Here "the second" takes columns 34
        // to 43, which gives substr(33, 10).
        EXPECT_EQ(t.lines[3].substr(links[0].first - 1, links[0].last - links[0].first + 1),
                  "the second");
        EXPECT_EQ(links[0].target, "second");
        EXPECT_EQ(links[1].target, "third");
        uint32_t second = hlp_find(links[0].target, first);
        EXPECT_EQ(
            read_topic(second).lines,
            std::vector<std::string>{"The second topic repeats the words of the first topic."});
        // Titles and index entries lead to their topics too.
        EXPECT_EQ(read_topic(hlp_find("the third topic", first)).lines,
                  read_topic(hlp_find("third", first)).lines);
        EXPECT_EQ(read_topic(hlp_find("Opening words", first)).lines, kFirstLines);
        EXPECT_EQ(hlp_find("fourth", first), 0u);
        // The four files share the database name TRIO, so each is closed before the next is
        // opened.
        hlp_close(first);
    }
    EXPECT_LE(sizes[3], *std::min_element(sizes, sizes + 3)) << "best is the smallest";
    EXPECT_LT(sizes[1], sizes[0]) << "keywords and runs make it smaller";
}

// A keyword number is split between two bytes: the low eight bits are the second byte and the bits
// above them are added to the first, which starts from 10h, or from 14h when a blank follows.
// Keyword 258 is 102h, so it needs a high bit, which a short keyword list would not exercise.
TEST_F(HelpEngineTest, KeywordSymbolsNumberTheirKeywordsAcrossTheHighBits) {
    helpc::WriteOptions options;
    options.coding = Coding::kKeywords;
    std::vector<std::string> words;
    for (int i = 0; i < 259; ++i) {
        char w[8];
        // The letters are the decimal digits of the number: 258 gives c, f and i. The list stops
        // at 259 words to make that the last one.
        std::snprintf(w, sizeof w, "kw%c%c%c", 'a' + i / 100, 'a' + i / 10 % 10, 'a' + i % 10);
        words.push_back(w);
    }
    options.keywords = words;
    Bytes db = compile("@topic t T\nkwcfi end kwcfi.\n", options);
    // kwcfi is keyword 258: 15h 02h with a blank after it, 11h 02h without.
    const std::string coded = as_string(db).substr(get32(db, table_offset_field(5)));
    // The literal is in two pieces because the e of "end" is a hexadecimal digit and would be read
    // as part of the escape before it. The search covers only the part from table 5 on, where the
    // topics are.
    EXPECT_NE(coded.find("\x15\x02"
                         "end"),
              std::string::npos);
    EXPECT_NE(coded.find("\x11\x02."), std::string::npos);
    uint32_t c = hlp_open(file("KW.HLP", db));
    EXPECT_EQ(read_topic(c).lines, std::vector<std::string>{"kwcfi end kwcfi."});
}

// A database put together byte by byte, so that the decoder is not only checked against our
// own writer: one topic, the line "abba a" with a link over its first column that refers to
// context 1 by a local reference, Huffman-coded with this tree (nodes in preorder; an inner node
// holds the byte offset of its 0 child, its 1 child follows it):
//   a 1, b 01, blank 0011, 01h 0010, 00h 0001, 07h 00001, 08h 000001, FFh 000000
TEST_F(HelpEngineTest, HandAssembledHuffmanDatabase) {
    // Bit 15 marks a leaf with its character in the low byte. For the blank, 0011: the root's 4
    // leads to node 2, whose 8 leads to node 4; a 1 then takes the next node, 5, and another 1
    // takes node 6, which is 8020h.
    const std::vector<uint16_t> tree = {4,  0x8061, 8,  0x8062, 16, 14,     0x8020, 0x8001,
                                        20, 0x8000, 24, 0x8007, 28, 0x8008, 0x80FF};
    // The unpacked topic: 07h (six characters + 1), "abba a", 08h 00h (the block's length),
    // FFh (no attributes), the link: columns 1 and 1, 00h and context 1 (01h 00h).
    const Bytes coded = {0x0D, 0x67, 0x04, 0x40, 0x22, 0x12, 0x10};
    // 1 + 6 + 2 for the text block, 1 for the attributes and 2 + 1 + 2 for the link. Codes fill
    // each byte from its high bit, and the last byte, 10h, uses only its upper four bits; the
    // length keeps the padding from being taken for more codes.
    const uint16_t unpacked_length = 15;

    Bytes db(70, 0);
    set16(db, 0, 0x4E4C);
    set16(db, 2, 1);
    set16(db, 6, ':');
    set16(db, 8, 1);  // topics
    set16(db, 10, 1); // context strings
    set16(db, 12, 78);
    // Records the present end of the database as the table's offset, so it must be called just
    // before the table's bytes are added. This also keeps the offsets rising, as the engine
    // demands.
    auto table = [&](int number) { set32(db, table_offset_field(number), db.size()); };
    table(0);
    // Room for two offsets, the start and the end of the only topic. They are filled in once the
    // topic's place is known.
    std::size_t index = db.size();
    db.resize(db.size() + 8);
    table(1);
    for (char c : std::string("hand"))
        db.push_back(static_cast<uint8_t>(c));
    db.push_back(0);
    table(2);
    db.push_back(0);
    db.push_back(0);
    table(3); // no keywords
    // The same offset as table 3, which is how an empty table is expressed.
    table(4);
    for (uint16_t node : tree) {
        db.push_back(static_cast<uint8_t>(node));
        db.push_back(static_cast<uint8_t>(node >> 8));
    }
    table(5);
    set32(db, index, db.size());
    db.push_back(static_cast<uint8_t>(unpacked_length));
    db.push_back(0);
    db.insert(db.end(), coded.begin(), coded.end());
    // The second index entry closes the topic, giving it a stored size of 9: the two length bytes
    // and seven bytes of codes.
    set32(db, index + 4, db.size());
    // Field 8 is the end of the database, which is where an appended one would begin.
    table(8);

    uint32_t c = hlp_open(file("HAND.HLP", db));
    ASSERT_FALSE(hlp_is_error(c)) << c;
    EXPECT_EQ(hlp_find("HAND", c), c);
    Topic t = read_topic(c);
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.lines, std::vector<std::string>{"abba a"});
    std::vector<HelpLink> links = links_of(t.buffer);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].first, 1);
    EXPECT_EQ(links[0].last, 1);
    EXPECT_EQ(hlp_find(links[0].target, c), c) << "a local reference to context 1";
}

TEST_F(HelpEngineTest, AppendedDatabasesFormAChain) {
    Bytes a = compile("@database ALPHA\n@topic a1 A one\nAlpha one.\n@topic a2 A two\nAlpha.\n");
    Bytes b = compile("@database BETA\n@topic b1 B one\nBeta one.\n@topic b2 B two\nBeta.\n",
                      Coding::kHuffman);
    Bytes both = a;
    both.insert(both.end(), b.begin(), b.end());
    std::string path = file("BOTH.HLP", both);
    uint32_t first = hlp_open(path);
    ASSERT_FALSE(hlp_is_error(first)) << first;
    // Opening the same file again, by path or by bare name, must find the open database and
    // allocate nothing, so the block count is kept for comparison.
    const int blocks = hlp_mem_blocks();
    EXPECT_EQ(hlp_open(path), first) << "opened once";
    EXPECT_EQ(hlp_open("BOTH.HLP"), first) << "known by its file name";
    EXPECT_EQ(hlp_mem_blocks(), blocks);

    uint32_t b1 = hlp_find("b1", first);
    ASSERT_NE(b1, 0u) << "found in the database appended after the first";
    // The upper 16 bits of a context tell the database and the lower 16 the topic within it, so
    // two databases of one file differ in the upper half.
    EXPECT_NE(b1 >> 16, first >> 16);
    EXPECT_EQ(hlp_open("BETA"), b1) << "known by its database name";
    EXPECT_EQ(hlp_find("a1", b1), 0u) << "not in the databases before";
    EXPECT_EQ(read_topic(b1).lines, std::vector<std::string>{"Beta one."});
    EXPECT_EQ(hlp_file_name(b1), "BETA!b1");

    uint32_t a2 = hlp_next_topic(first);
    EXPECT_EQ(a2, hlp_find("a2", first));
    EXPECT_EQ(hlp_next_topic(a2), 0u) << "the last topic of its database";
    EXPECT_EQ(hlp_prev_topic(a2), first);
    EXPECT_EQ(hlp_prev_topic(first), 0u);

    // The tables come back after the cache is thrown away.
    hlp_discard_cache();
    EXPECT_LT(hlp_mem_blocks(), blocks);
    // The search from the first database needs the tables of both, so this makes the engine load
    // them again, and the contexts handed out earlier must still hold.
    EXPECT_EQ(hlp_find("b2", first), hlp_next_topic(b1));

    // Closing the second database leaves the first one alone, without it.
    hlp_close(b1);
    EXPECT_EQ(hlp_find("b1", first), 0u);
    EXPECT_EQ(hlp_find("a2", first), a2);
}

TEST_F(HelpEngineTest, LinksForwardBackwardByLetterAndAcrossFiles) {
    Bytes other = compile("@database OTHER\n@topic far Far away\nFar.\n");
    file("OTHER.HLP", other);
    helpc::WriteOptions options;
    // Links within the file are stored as context numbers instead of names. Such a target means
    // something only together with a context of its own database, which is why hlp_find is given
    // c.
    options.local_links = true;
    Bytes db = compile("@topic t Links\n"
                       "[[t|Alpha]] and [[u|beta]]\n"
                       "none here\n"
                       "[[u|Gamma]] [[" +
                           dir_.path().string() +
                           "/OTHER.HLP!far|far]]\n"
                           "@topic u U\nU.\n",
                       options);
    uint32_t c = hlp_open(file("LINKS.HLP", db));
    Topic t = read_topic(c);
    ASSERT_TRUE(t.ok);
    HelpLink k;
    // The first line reads "Alpha and beta", with links at columns 1 to 5 and 11 to 14. The third
    // reads "Gamma far", with links at 1 to 5 and 7 to 9. The searches below start in the gaps
    // between them.
    ASSERT_TRUE(hlp_next_link(1, t.buffer, 1, 0, &k));
    EXPECT_EQ(k.line, 1);
    EXPECT_EQ(k.first, 1);
    EXPECT_EQ(k.last, 5);
    EXPECT_EQ(hlp_find(k.target, c), c) << "a local reference";
    ASSERT_TRUE(hlp_next_link(1, t.buffer, 1, 6, &k));
    EXPECT_EQ(k.first, 11) << "beta";
    ASSERT_TRUE(hlp_next_link(1, t.buffer, 1, 15, &k));
    EXPECT_EQ(k.line, 3) << "the following lines from their start";
    ASSERT_TRUE(hlp_next_link('F', t.buffer, 1, 0, &k));
    EXPECT_EQ(k.line, 3);
    EXPECT_EQ(k.first, 7) << "the first link whose text starts with f or F";
    // A letter search that finds nothing fails and does not wrap round to the top.
    EXPECT_FALSE(hlp_next_link('z', t.buffer, 1, 0, &k));
    ASSERT_TRUE(hlp_next_link(-1, t.buffer, 3, 6, &k));
    EXPECT_EQ(k.first, 1) << "Gamma, backwards on the same line";
    ASSERT_TRUE(hlp_next_link(-1, t.buffer, 3, 0, &k));
    EXPECT_EQ(k.line, 1);
    EXPECT_EQ(k.first, 11) << "then the lines before, from their end";
    EXPECT_FALSE(hlp_next_link(-1, t.buffer, 1, 0, &k));

    ASSERT_TRUE(hlp_next_link('f', t.buffer, 1, 0, &k));
    // OTHER.HLP has only been written so far; this lookup is what opens it.
    uint32_t far = hlp_find(k.target, c);
    ASSERT_NE(far, 0u) << "FILE!NAME opens the other file";
    EXPECT_EQ(read_topic(far).lines, std::vector<std::string>{"Far."});
    EXPECT_EQ(hlp_file_name(far), "OTHER!far");
}

// A line starting with >> opens a topic, and its first word is the name. The line ends are mixed
// on purpose: both CR LF and a bare LF must be taken off.
TEST_F(HelpEngineTest, TopicTextFiles) {
    std::string path = file("TEXT.HLP", ">>Intro first words\r\n"
                                        "Welcome.\r\n"
                                        "\r\n"
                                        ">>NEXT\r\n"
                                        "The next topic.\r\n"
                                        "Second line\n"
                                        ">>last\r\n"
                                        ">quoted line\r\n");
    uint32_t intro = hlp_open(path);
    ASSERT_FALSE(hlp_is_error(intro)) << intro;
    EXPECT_EQ(hlp_find("intro", intro), intro) << "found by the name alone, without case";
    uint32_t next = hlp_find("next", intro);
    ASSERT_NE(next, 0u);
    EXPECT_EQ(read_topic(next).lines, (std::vector<std::string>{"The next topic.", "Second line"}));
    // The blank line before the next >> still belongs to the topic above it.
    EXPECT_EQ(read_topic(intro).lines, (std::vector<std::string>{"Welcome.", ""}));
    EXPECT_EQ(hlp_next_topic(intro), next);
    uint32_t last = hlp_next_topic(next);
    EXPECT_EQ(hlp_find("LAST", intro), last);
    EXPECT_EQ(hlp_next_topic(last), 0u);
    EXPECT_EQ(hlp_prev_topic(last), next);
    EXPECT_EQ(hlp_prev_topic(intro), 0u);
    EXPECT_TRUE(read_topic(last).lines.empty()) << "a line starting with > is a control line";
    EXPECT_EQ(read_topic(last, true).lines, std::vector<std::string>{">quoted line"});
    // A text file carries no database name, so its file name stands in front of the topic's.
    EXPECT_EQ(hlp_file_name(next), "TEXT.HLP!NEXT");
    EXPECT_EQ(hlp_find("missing", intro), 0u);
    Topic t = read_topic(intro);
    HelpLink k;
    EXPECT_FALSE(hlp_next_link(1, t.buffer, 1, 0, &k)) << "text files have no links";
}

TEST_F(HelpEngineTest, PlainTextFileIsOneTopic) {
    // Without a >> line the whole file is topic 1, and any name looked up from it leads there.
    uint32_t c = hlp_open(file("PLAIN.TXT", "Just text.\r\nTwo lines\r\n"));
    ASSERT_FALSE(hlp_is_error(c)) << c;
    EXPECT_EQ(c & 0xFFFF, 1u);
    EXPECT_EQ(hlp_find("anything", c), c);
    EXPECT_EQ(read_topic(c).lines, (std::vector<std::string>{"Just text.", "Two lines"}));
    EXPECT_EQ(hlp_next_topic(c), 0u);
    EXPECT_EQ(hlp_file_name(c), "PLAIN.TXT");
}

TEST_F(HelpEngineTest, ControlLinesShowOnlyWhenAsked) {
    uint32_t c = hlp_open(file("IDX.HLP", compile("@topic i Index\n:i\nOne\nTwo\n")));
    EXPECT_EQ(read_topic(c).lines, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(read_topic(c, true).lines, (std::vector<std::string>{":i", "One", "Two"}));
    // Reading an earlier line starts again from the top.
    Topic t = read_topic(c);
    char line[8];
    // The result is the length of the line plus one, 3 + 1 for "Two".
    EXPECT_EQ(hlp_get_line(2, sizeof line, line, t.buffer), 4);
    // A buffer of 3 holds two characters and the closing zero, yet the result is still 4, the size
    // the full line needs.
    EXPECT_EQ(hlp_get_line(1, 3, line, t.buffer), 4);
    EXPECT_STREQ(line, "On") << "cut to the buffer";
    EXPECT_EQ(hlp_get_line(3, sizeof line, line, t.buffer), 0);
}

TEST_F(HelpEngineTest, BadFilesGiveTheirCodesAndLeaveNothingOpen) {
    const Bytes good = compile(kThreeTopics, Coding::kHuffman);
    // Each case damages its own copy of the same good database, so that only the one change can
    // account for the code returned.
    auto changed = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const uint32_t huffman = get32(good, table_offset_field(4));
    const uint32_t text = get32(good, table_offset_field(5));
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t code;
    };
    // The tree cases stand for three ways a decoder could go astray: a second node of 0 leads back
    // to the root and would loop, 7FFEh is an inner node whose child lies past the tree, and 8041h
    // makes the root a leaf, so that no code would use up a bit.
    const Case cases[] = {
        {"header cut short", Bytes(good.begin(), good.begin() + 50), kHlpBadFormat},
        {"tables cut short", Bytes(good.begin(), good.begin() + text + 3), kHlpBadFormat},
        {"version 3", changed([](Bytes& b) { set16(b, kVersion, 3); }), kHlpBadVersion},
        {"end beyond the file",
         changed([&](Bytes& b) { set32(b, table_offset_field(8), good.size() + 1); }),
         kHlpBadFormat},
        {"tables out of order", changed([&](Bytes& b) { set32(b, table_offset_field(2), 10); }),
         kHlpBadFormat},
        {"more topics than the index holds", changed([](Bytes& b) { set16(b, kTopics, 40); }),
         kHlpBadFormat},
        {"Huffman node pointing back", changed([&](Bytes& b) { set16(b, huffman + 2, 0); }),
         kHlpBadFormat},
        {"Huffman node outside the tree", changed([&](Bytes& b) { set16(b, huffman, 0x7FFE); }),
         kHlpBadFormat},
        {"Huffman root a leaf", changed([&](Bytes& b) { set16(b, huffman, 0x8041); }),
         kHlpBadFormat},
        {"appended garbage", changed([](Bytes& b) { b.insert(b.end(), 80, 'x'); }), kHlpBadFormat},
        {"appended newer version", changed([&](Bytes& b) {
             // A sound first database does not make up for a bad one after it: the whole open
             // fails with the second one's code.
             Bytes second = good;
             set16(second, kVersion, 7);
             b.insert(b.end(), second.begin(), second.end());
         }),
         kHlpBadVersion},
        {"bit 7 in the first word", Bytes{'A', 0xC4, 'x'}, kHlpNotHelpFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use one file name. A database left open by one case would be found by that
        // name in the next, so each must leave nothing behind.
        EXPECT_EQ(hlp_open(file("BAD.HLP", c.bytes)), c.code);
        EXPECT_EQ(hlp_mem_blocks(), 0);
    }
    EXPECT_EQ(hlp_open(dir_.path().string() + "/NONE.HLP"), kHlpCannotOpen);
    EXPECT_EQ(hlp_open(""), kHlpCannotOpen);

    // The other signature is read alike.
    Bytes other = good;
    set16(other, 0, 0x928B);
    EXPECT_FALSE(hlp_is_error(hlp_open(file("OTHERSIG.HLP", other))));
}

TEST_F(HelpEngineTest, DamagedTopicsAreRefusedWhenUnpacked) {
    Bytes db = compile("@topic t T\nSome text that is long enough.\n", Coding::kHuffman);
    const uint32_t text = get32(db, table_offset_field(5));
    // A topic's text starts with its unpacked length, and the first topic starts where table 5
    // does. Opening does not decode topics, so the file is accepted and the damage shows only on
    // reading.
    set16(db, text, 5000); // the unpacked length: more than the codes give
    uint32_t c = hlp_open(file("DAMAGED.HLP", db));
    ASSERT_FALSE(hlp_is_error(c)) << c;
    EXPECT_FALSE(read_topic(c).ok);

    helpc::WriteOptions options;
    options.coding = Coding::kKeywords;
    // With a single keyword, "enough" is number 0, and since no blank follows it at the end of the
    // line it is stored as 10h 00h.
    options.keywords = std::vector<std::string>{"enough"};
    Bytes kw = compile("@topic t T\nlong enough\n", options);
    std::string s = as_string(kw);
    // The length 2 is given because the pattern ends in a zero byte, which would otherwise end the
    // string after 10h.
    std::size_t at = s.find("\x10\x00", get32(kw, table_offset_field(5)), 2);
    ASSERT_NE(at, std::string::npos);
    kw[at + 1] = 9; // keyword 9 is not there
    uint32_t k = hlp_open(file("KWBAD.HLP", kw));
    EXPECT_FALSE(read_topic(k).ok);
    // A buffer smaller than the topic needs is refused, not overrun.
    uint32_t size = hlp_topic_size(c);
    Bytes stored(size);
    uint32_t needed = hlp_read_topic(c, stored);
    Bytes small(needed > 20 ? 20 : 8);
    EXPECT_FALSE(hlp_unpack(stored, small, c));
}

// The limit counts databases and not files: a hundred copies in one file use it up, and a separate
// small file is then refused.
TEST_F(HelpEngineTest, AtMostAHundredDatabases) {
    Bytes one = compile("@topic t T\nx\n");
    Bytes hundred;
    for (int i = 0; i < 100; ++i)
        hundred.insert(hundred.end(), one.begin(), one.end());
    uint32_t c = hlp_open(file("HUNDRED.HLP", hundred));
    ASSERT_FALSE(hlp_is_error(c)) << c;
    EXPECT_EQ(hlp_open(file("ONE.HLP", one)), kHlpTooManyDatabases) << "the 101st";
    hlp_close(0);
    // Now a single file goes over the limit by itself. The hundred that would fit must not stay
    // open when the last is refused, which the block count shows.
    hundred.insert(hundred.end(), one.begin(), one.end());
    EXPECT_EQ(hlp_open(file("MORE.HLP", hundred)), kHlpTooManyDatabases);
    EXPECT_EQ(hlp_mem_blocks(), 0);
}

// Of 25 topics the oldest five drop out, leaving 25 down to 6. If repeats of the newest were
// recorded too, twenty places would hold only ten topics. No database is open here; the list only
// keeps the numbers.
TEST_F(HelpEngineTest, BackListKeepsTheLastTwentyNewestFirst) {
    for (uint32_t i = 1; i <= 25; ++i) {
        hlp_back_record(0x10000 + i);
        hlp_back_record(0x10000 + i); // the newest again: not recorded twice
    }
    for (uint32_t i = 25; i >= 6; --i)
        EXPECT_EQ(hlp_back(), 0x10000 + i);
    EXPECT_EQ(hlp_back(), 0u);
}

TEST_F(HelpEngineTest, HelpFilesAlongAVariable) {
    file("sub/VAR.HLP", compile("@topic v V\nFound along the variable.\n"));
    uint32_t c = 0;
    {
        // The first directory does not exist, so the search must pass over it to the second. The
        // variable matters only while the file is opened; the topic is read after this object has
        // gone.
        test_support::ScopedEnv dirs("YX_HELP_TEST_DIRS",
                                     dir_.file("none") + ":" + dir_.file("sub"));
        c = hlp_open("$YX_HELP_TEST_DIRS:VAR.HLP");
    }
    ASSERT_FALSE(hlp_is_error(c)) << c;
    EXPECT_EQ(read_topic(c).lines, std::vector<std::string>{"Found along the variable."});
    EXPECT_EQ(hlp_open("$NO_SUCH_VARIABLE:VAR2.HLP"), kHlpCannotOpen);
}

TEST_F(HelpEngineTest, UnknownContextsAreError221) {
    // The upper half, 42h, belongs to no open database. The same holds for 7 below, and the error
    // is cleared between the two so that each call has to set it itself.
    EXPECT_EQ(hlp_find("x", 0x00420001), 0u);
    EXPECT_EQ(tk_error(), 221);
    tk_set_error(0);
    EXPECT_EQ(hlp_topic_size(0x00070001), 0u);
    EXPECT_EQ(tk_error(), 221);
}

tk_internal::RawHeap g_real_heap{};
void* failing_alloc(std::size_t) {
    return nullptr;
}

TEST_F(HelpEngineTest, OutOfMemoryIsCode7) {
    // The file is compiled and written while the heap still works, so only the engine meets the
    // failing allocator.
    std::string path = file("MEM.HLP", compile(kThreeTopics));
    g_real_heap = tk_internal::set_raw_heap(
        tk_internal::RawHeap{failing_alloc, g_real_heap.realloc, g_real_heap.free});
    uint32_t c = hlp_open(path);
    // The heap is put back before anything is checked, since TearDown and the later tests need it.
    tk_internal::set_raw_heap(g_real_heap);
    EXPECT_EQ(c, kHlpNoMemory);
}

} // namespace
