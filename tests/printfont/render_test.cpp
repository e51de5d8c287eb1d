// Rendering text into a plain file, where the printer codes stay in the text as "|" codes.
#include "test_support.h"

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

TEST_F(Render, FormFeedUsesTheFontsPageGlyph) {
    load_two_fonts();
    EXPECT_EQ(render("OUT.TXT", "a\fb\n", "OUT.TXT"), "<1>a\r\n<page>b\r\n");
}

} // namespace
