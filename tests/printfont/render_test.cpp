// Rendering text into a plain file, where the printer codes stay in the text as "|" codes.
#include "printer_test.h"

namespace {

using namespace prt_test;
using printer_files::Font;

class Render : public PrinterTest {
protected:
    void load_two_fonts() {
        Font one;
        one.number = 1;
        one.select = "<1>";
        one.glyphs = {{"\f", 0, "<page>"}};
        Font tall;
        tall.number = 2;
        tall.passes = 3;
        tall.pass_feed = 8;
        tall.select = "<2>";
        tall.glyphs = {{"X", 1, "xx"}};
        put("TWO.FNT", font_file({one, tall}));
        ASSERT_EQ(prt_load_fonts(nullptr, "TWO"), 1);
    }
};

TEST_F(Render, WithoutFontsTextPassesAndFontCodesAreDropped) {
    struct Case {
        std::string text, written;
    } cases[] = {
        {"plain text\n", "plain text\r\n"},
        {"a|f02b|f99c\n", "abc\r\n"},
        {"one || bar, |f1 digit, | space|\n", "one | bar, |f1 digit, | space|\r\n"},
        {"|bbold|r |-under|_ |v24|h10\n", "|bbold|r |-under|_ |v24|h10\r\n"},
        {"no line end", "no line end\r\n"},
        {"page\fnext\n", "page\r\n\fnext\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render("OUT.TXT", c.text, "OUT.TXT"), c.written) << c.text;
}

TEST_F(Render, WholeLinesComeOutAsTheSameTextWrittenAByteAtATime) {
    // A line written whole without codes goes out in one piece; a line built up over several
    // writes goes through the line renderer. Both must give the same bytes.
    const std::string texts[] = {
        "first\nsecond\n\nfourth\n",
        "|-under\nstill under\n|_ off\nplain\n",
        "a|f02b\nafter the font code\n|f01\nback\n",
        "bar | here\nx\fpage\n\f\nlast",
        "cr\r\ninside\x19"
        "a code byte\nend\n",
    };
    auto by_bytes = [this](const std::string& text) {
        EXPECT_TRUE(prt_open("OUT2.TXT"));
        for (char c : text)
            prt_write(std::string_view(&c, 1));
        EXPECT_TRUE(prt_finish());
        return get("OUT2.TXT");
    };
    EXPECT_EQ(render("OUT.TXT", texts[0], "OUT.TXT"), "first\r\nsecond\r\n\r\nfourth\r\n");
    EXPECT_EQ(render("OUT.TXT", texts[1], "OUT.TXT"),
              "|-under\r\nstill under\r\n|_ off\r\nplain\r\n");
    // Finishing the output frees the fonts: they are loaded again for every rendering.
    for (int fonts = 0; fonts < 2; ++fonts) {
        for (const std::string& text : texts) {
            if (fonts == 1) load_two_fonts();
            std::string whole = render("OUT.TXT", text, "OUT.TXT");
            if (fonts == 1) load_two_fonts();
            EXPECT_EQ(whole, by_bytes(text)) << fonts << text;
        }
    }
}

TEST_F(Render, FailedWritesAreReported) {
    EXPECT_FALSE(prt_open("no/such/dir/OUT.TXT"));
    ASSERT_TRUE(prt_open("/dev/full"));
    prt_write(std::string(100000, 'x') + "\n");
    EXPECT_FALSE(prt_finish());
}

TEST_F(Render, LineWithATallFontIsPrintedInItsPasses) {
    load_two_fonts();
    const std::string written = render("OUT.TXT", "|v30a|f02X|f01b\nc\n|f02\f", "OUT.TXT");
    EXPECT_EQ(written,
              // first pass: the text itself, then the feed to the next pass
              "<1>|v30a<2>xx<1>b|v08\r\n"
              // later passes: everything printed in the first pass is blanked
              "|v30 <2>  <1> |v08\r\n"
              "|v30 <2>  <1> "
              // back to the normal line position: 30 - 2 x 8 further, then the spacing again
              "|v14\r\n|v30"
              // an ordinary line in one pass
              "c\r\n"
              // a line that selects font 2 before a page break (font 2 has no page glyph)
              "<2>|v08\r\n<1><2>\r\n<1><2>|v14\r\n|v30\f");
}

TEST_F(Render, ReverseMovesWhenTheFeedsPassTheLineSpacing) {
    load_two_fonts();
    // Spacing 10 against two feeds of 8: 6 units back up, as a half-line move of 12.
    const std::string written = render("OUT.TXT", "|v10|f02X\n", "OUT.TXT");
    EXPECT_EQ(written, "<1>|v10<2>xx|v08\r\n"
                       "<1>|v10<2>  |v08\r\n"
                       "<1>|v10<2>  |v12|u|v10|u|u\r\n");
}

TEST_F(Render, UnderlineInAThreePassLineIsPrintedOnce) {
    load_two_fonts();
    // The underline is on only in the last pass of the font in use: under "a" (font 1) in the
    // first pass, under font 2 in the third; blanks of later passes are never underlined.
    EXPECT_EQ(render("OUT.TXT", "|v30|-a|f02X|f01|_\n", "OUT.TXT"),
              "<1>|v30|-a<2>|_xx<1>|-|_|v08\r\n"
              "|v30|-|_ <2>  <1>|_|v08\r\n"
              "|v30|-|_ <2>|-|_ |-|_ |-<1>|_|_|v14\r\n|v30");
}

TEST_F(Render, HalfLineCodesUseTheNormalSpacing) {
    // The font code makes 20 the normal spacing; a half line is taken with it, then 10 again.
    EXPECT_EQ(render("OUT.TXT", "|v20|f01|v10|dx|u\n", "OUT.TXT"),
              "|v20|v10|v20|d|v10x|v20|u|v10\r\n");
}

TEST_F(Render, FeedsBetweenPassesAreSplitAndMakeUpTheSpacing) {
    struct Case {
        const char* what;
        int pass_feed; // line feed between the two passes of the font
        const char* printed;
    } cases[] = {
        // A feed of 150 is a line feed of 99 and one of 51; the way back (120 up) is two
        // half-line steps of 49 and one of 22, then the normal spacing for the line feed that
        // ends the line.
        {"a feed above 99 is split", 150, "|v30a|v99\n|v51\r\n|v30 |v98|u|u|v44|u|v30|u|u\r\n"},
        // The one feed between the passes already is the line spacing: the line feed that
        // ends the line moves by 0, not by the spacing the printer still has.
        {"a feed that makes up the spacing", 30, "|v30a\r\n|v30 |v00\r\n|v30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Font tall;
        tall.number = 1;
        tall.passes = 2;
        tall.pass_feed = c.pass_feed;
        put("TALL.FNT", font_file({tall}));
        ASSERT_EQ(prt_load_fonts(nullptr, "TALL"), 1);
        EXPECT_EQ(render("OUT.TXT", "|v30|f01a\n", "OUT.TXT"), c.printed);
    }
}

TEST_F(Render, FormFeedUsesTheFontsPageGlyph) {
    load_two_fonts();
    EXPECT_EQ(render("OUT.TXT", "a\fb\n", "OUT.TXT"), "<1>a\r\n<page>b\r\n");
}

} // namespace
