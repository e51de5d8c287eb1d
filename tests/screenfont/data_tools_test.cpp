// The font compilers and the sample font: chrc, chr2fnt, PHONETIC.CHR / .FNT, and a program
// with the base sets appended.
#include "data/basefont/basefont.h"
#include "font_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sftest;

namespace {

const std::string kBin = YX_BIN_DIR;
const std::string kTools = YX_TOOLS_DIR;

// The exit status of a build tool run with `args`.
int run(const std::string& tool, const std::vector<std::string>& args) {
    test_support::Program p{.argv = {kTools + "/" + tool}};
    p.argv.insert(p.argv.end(), args.begin(), args.end());
    return test_support::run(p).status;
}

Bytes loaded_block() {
    std::size_t size = 0;
    const std::uint8_t* b = sf_font_block(1, &size);
    return b ? Bytes(b, b + size) : Bytes{};
}

class DataTools : public ::testing::Test {
protected:
    void SetUp() override { reset_library(); }
    void TearDown() override { reset_library(); }
    std::string source(const std::string& text) const {
        const std::string path = dir.file("font.chs");
        dir.write("font.chs", text);
        return path;
    }
    test_support::ScratchDir dir;
};

TEST_F(DataTools, PhoneticFontInBothForms) {
    ASSERT_EQ(sf_load_font(nullptr, (kBin + "/PHONETIC.CHR").c_str()), 1);
    const Bytes from_chr = loaded_block();
    EXPECT_EQ(sf_font_height(), 16);
    // Letters are the base set's glyphs; phonetic letters and diacritics are the font's own.
    const Bytes a = definition(sf_find_entry("a", 1));
    EXPECT_EQ(a, cat({{25, 'm', 8, 16},
                      Bytes(basefont::kRows16 + 16 * 'a', basefont::kRows16 + 16 * 'a' + 16)}));
    const Bytes schwa = definition(sf_find_entry("e=", 1));
    ASSERT_EQ(schwa.size(), 20u);
    EXPECT_NE(schwa, definition(sf_find_entry("e", 1)));
    const Bytes acute = definition(sf_find_entry("`'", 1));
    ASSERT_EQ(acute.size(), 21u);
    EXPECT_EQ(acute[0], 30); // laid over the glyph before it
    EXPECT_EQ(definition(sf_find_entry("<<x", 1)), Bytes{0xAE});

    reset_library();
    ASSERT_EQ(sf_load_font(nullptr, (kBin + "/PHONETIC.FNT").c_str()), 1);
    Bytes from_fnt = loaded_block();
    ASSERT_GT(from_fnt.size(), 2u);
    from_fnt[2] = from_fnt[3] = 0; // the .FNT block carries a description line
    EXPECT_EQ(from_fnt, from_chr);
    EXPECT_EQ(sf_font_height(), 16);
}

TEST_F(DataTools, ChrcWritesEveryEntryKind) {
    const std::string src = source("# a test font\n"
                                   "height 2\n"
                                   "char x 'X'\n"
                                   "char \\xE9 0xE9\n"
                                   "char ~\\\\ 254\n"
                                   "glyph g\n#......#\n.######.\n"
                                   "glyph ' over\n##......\n........\n"
                                   "glyph ^ under\n...##...\n..#..#..\n"
                                   "glyph z\n........\n...##.#.\n"); // last row 26
    const std::string out = dir.file("T.CHR");
    ASSERT_EQ(run("chrc", {src, out}), 0);
    ASSERT_EQ(sf_load_font(nullptr, out.c_str()), 1);
    EXPECT_EQ(definition(sf_find_entry("x", 1)), text("X"));
    EXPECT_EQ(definition(sf_find_entry("\xE9", 1)), Bytes{0xE9});
    EXPECT_EQ(definition(sf_find_entry("~\\", 1)), Bytes{254});
    EXPECT_EQ(definition(sf_find_entry("g", 1)), (Bytes{25, 'm', 8, 2, 0x81, 0x7E}));
    EXPECT_EQ(definition(sf_find_entry("'", 1)), (Bytes{30, 25, 'm', 8, 2, 0xC0, 0x00}));
    EXPECT_EQ(definition(sf_find_entry("^", 1)), (Bytes{25, 'm', 8, 2, 0x18, 0x24, 30}));
    EXPECT_EQ(definition(sf_find_entry("z", 1)), (Bytes{25, 'm', 8, 2, 0x00, 0x1A}));
}

TEST_F(DataTools, ChrcRefusesBadSources) {
    const char* bad[] = {
        "height 2\nglyph g\n#......\n........\n", // short row
        "height 2\nglyph g\n#.......\n",          // missing row
        "glyph g\n........\n",                    // no height
        "height 2\nheight 3\n",                   // height twice
        "height 40\n",                            // taller than a cell
        "char x 25\n",                            // a display code
        "char x 300\n",
        "frobnicate x\n",
        "char \\q 'a'\n", // unknown escape
        "",
    };
    for (const char* text : bad) {
        EXPECT_NE(run("chrc", {source(text), dir.file("B.CHR")}), 0) << text;
    }
    // A key the library could not hold (its length is one byte): 256 letters.
    const std::string long_key = "char " + std::string(256, 'k') + " 'a'\n";
    EXPECT_NE(run("chrc", {source(long_key), dir.file("B.CHR")}), 0);
    const std::string longest = "char " + std::string(255, 'k') + " 'a'\n";
    EXPECT_EQ(run("chrc", {source(longest), dir.file("B.CHR")}), 0);
}

TEST_F(DataTools, Chr2fntBuildsSeveralSlots) {
    const std::string one = dir.file("ONE.CHR");
    const std::string two = dir.file("TWO.CHR");
    ASSERT_EQ(run("chrc", {source("char a 'A'\n"), one}), 0);
    ASSERT_EQ(run("chrc", {source("height 3\nchar b 'B'\n"), two}), 0);
    const std::string fnt = dir.file("BOTH.FNT");
    ASSERT_EQ(run("chr2fnt", {fnt, one, "12:" + two + "=Second font"}), 0);
    ASSERT_EQ(sf_load_font(nullptr, fnt.c_str()), 1);
    EXPECT_EQ(definition(sf_find_entry("a", 1)), text("A"));
    EXPECT_EQ(definition(sf_find_entry("b", 12)), text("B"));
    EXPECT_EQ(sf_find_entry("b", 1), nullptr);
    EXPECT_EQ(sf_font_height(), 3);
    EXPECT_NE(run("chr2fnt", {fnt, "100:" + one}), 0);
}

TEST(AppendedCharsets, ProgramReadsItsOwnTail) {
    EXPECT_EQ(test_support::run({.argv = {YX_TAIL_PROBE}}).status, 0);
    // Started by name only (not a path): found through the system's record of the program.
    const std::string probe = YX_TAIL_PROBE;
    const std::string dir = probe.substr(0, probe.rfind('/'));
    const std::string name = probe.substr(probe.rfind('/') + 1);
    EXPECT_EQ(test_support::run({.argv = {name}, .env = {"PATH=" + dir}}).status, 0);
}

// The reversal program carries the four base sets at the end of its own file, exactly as
// CHARSETS.BIN holds them.
TEST(AppendedCharsets, ReversalProgramEndsWithTheBaseSets) {
    for (int height : {8, 10, 14, 16}) {
        const std::vector<std::uint8_t> own = sf_read_base_set(YX_KIVO, height);
        ASSERT_EQ(own.size(), 256u * height) << height;
        EXPECT_EQ(own, sf_read_base_set((kBin + "/CHARSETS.BIN").c_str(), height)) << height;
    }
}

} // namespace

namespace {

std::string read_text(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    sf::detail::read_whole_file(path, bytes);
    return std::string(bytes.begin(), bytes.end());
}

// The example answer file names the sample font, and every typed diacritic and phonetic
// letter of its dictionary is an entry of that font.
TEST(PhoneticExample, AnswerFileAndDictionaryMatchTheFont) {
    sftest::reset_library();
    const std::string ans = read_text(std::string(YX_SOURCE_DIR) + "/examples/phonetic.ans");
    const std::size_t fnt = ans.find("\\fnt ");
    ASSERT_NE(fnt, std::string::npos);
    const std::string font = ans.substr(fnt + 5, ans.find('\r', fnt) - fnt - 5);
    ASSERT_EQ(sf_load_font(nullptr, (kBin + "/" + font).c_str()), 1);

    const std::string dict = read_text(std::string(YX_SOURCE_DIR) + "/examples/phonetic.sfm");
    int sequences = 0;
    for (std::size_t i = 0; i < dict.size(); ++i) {
        if (dict[i] == '`') {
            EXPECT_NE(sf_find_entry(std::string_view(dict).substr(i), 1), nullptr) << i;
            ++sequences;
            ++i;
        } else if (i + 1 < dict.size() && dict[i + 1] == '=') {
            const std::uint8_t* e = sf_find_entry(std::string_view(dict).substr(i), 1);
            ASSERT_NE(e, nullptr) << i;
            EXPECT_EQ(e[3], 2) << i; // the two-byte key, not the plain letter
            ++sequences;
        }
    }
    EXPECT_GT(sequences, 20);
    sftest::reset_library();
}

} // namespace
