// Text output: console bytes and control characters, in-text codes, text through a screen
// font with overstrike, and measuring.
#include "screen_test_util.h"

#include <cstring>

using namespace sftest;

namespace {

class Text : public Screen {
protected:
    int column() const {
        int c = 0, r = 0;
        sf_where(&c, &r);
        return c;
    }
    int row() const {
        int c = 0, r = 0;
        sf_where(&c, &r);
        return r;
    }
    // Loads a .CHR font made of bytes.
    void font(const Bytes& chr) {
        ASSERT_EQ(sf_load_font(nullptr, dir.write("T.CHR", chr).c_str()), 1);
    }
    test_support::ScratchDir dir;
};

TEST_F(Text, ControlCharacters) {
    ASSERT_TRUE(open("mda"));
    sf_set_flags(SF_FLAG_CONTROLS);
    sf_goto(1, 3);
    sf_putc(9); // eight blanks, to column 9
    EXPECT_EQ(column(), 9);
    EXPECT_EQ(cell(text_screen(), 7, 2) & 0xFF, ' ');
    sf_putc('x');
    sf_putc(8);
    EXPECT_EQ(column(), 9);
    sf_putc(13);
    EXPECT_EQ(column(), 1);
    sf_putc(10);
    EXPECT_EQ(row(), 4);
    // A line feed on the last row scrolls the whole screen up one row.
    sf_goto(1, 25);
    sf_puts("bottom");
    sf_putc(10);
    EXPECT_EQ(row(), 25);
    EXPECT_EQ(column(), 1);
    EXPECT_EQ(cell(text_screen(), 0, 23) & 0xFF, 'b');
    EXPECT_EQ(cell(text_screen(), 0, 24) & 0xFF, ' ');
    EXPECT_EQ(cell(text_screen(), 8, 1) & 0xFF, 'x'); // row 3 moved to row 2
    // Without the flag the bytes are characters.
    sf_clear_flags(SF_FLAG_CONTROLS);
    sf_goto(1, 1);
    sf_putc(9);
    EXPECT_EQ(column(), 2);
    EXPECT_EQ(cell(text_screen(), 0, 0) & 0xFF, 9);
    // Double-width blanks from an even column step over the tab stop instead of never
    // landing on it.
    sf_set_flags(SF_FLAG_CONTROLS);
    sf_attr_set(SF_ATTR_DOUBLE, 0);
    sf_goto(2, 5);
    sf_putc(9);
    EXPECT_EQ(column(), 10);
}

TEST_F(Text, CursorPositionsAndLineScrolling) {
    ASSERT_TRUE(open("vga")); // cells of 8 x 16 pixels
    int x = 0, y = 0;
    sf_goto(3, 2);
    sf_where_pixel(&x, &y);
    EXPECT_EQ(std::pair(x, y), std::pair(16, 16));
    sf_goto_pixel(20, 40); // inside column 3, row 3
    EXPECT_EQ(std::pair(column(), row()), std::pair(3, 3));
    sf_where_pixel(&x, &y);
    EXPECT_EQ(std::pair(x, y), std::pair(20, 40));
    sf_move(1, -1);
    EXPECT_EQ(std::pair(column(), row()), std::pair(4, 2));
    sf_where_pixel(&x, &y);
    EXPECT_EQ(std::pair(x, y), std::pair(24, 16));
    sf_close();

    ASSERT_TRUE(open("mda"));
    for (int r = 1; r <= 4; ++r) {
        sf_goto(1, r);
        sf_putc('0' + r);
    }
    sf_lines_down(2, 4); // rows 2..3 move down one; row 2 becomes blank
    EXPECT_EQ(std::pair(column(), row()), std::pair(1, 2));
    std::string rows;
    for (int r = 0; r < 4; ++r)
        rows += static_cast<char>(cell(text_screen(), 0, r) & 0xFF);
    EXPECT_EQ(rows, "1 23");
    sf_lines_up(1, 4);
    EXPECT_EQ(std::pair(column(), row()), std::pair(1, 4));
    rows.clear();
    for (int r = 0; r < 4; ++r)
        rows += static_cast<char>(cell(text_screen(), 0, r) & 0xFF);
    EXPECT_EQ(rows, " 23 ");
    sf_goto(5, 5);
    sf_lines_up(3, 3); // one row: nothing moves, the cursor stays
    EXPECT_EQ(std::pair(column(), row()), std::pair(5, 5));
}

TEST_F(Text, TextModeAttributesAndDoubleWidth) {
    ASSERT_TRUE(open("vga", 0));
    sf_colors_set(0x2, 0x1, -1);
    sf_attr_set(SF_ATTR_BOLD, 0);
    sf_putc('a');
    sf_attr_set(SF_ATTR_INVERSE, 0);
    sf_putc('b');
    sf_attr_set(SF_ATTR_DOUBLE, 0);
    sf_putc('c');
    EXPECT_EQ(column(), 5);
    const pc::TextScreen t = text_screen();
    EXPECT_EQ(cell(t, 0, 0), 'a' | 0x1A00);
    EXPECT_EQ(cell(t, 1, 0), 'b' | 0x2100);
    EXPECT_EQ(cell(t, 2, 0), 'c' | 0x1200);
    EXPECT_EQ(cell(t, 3, 0), ' ' | 0x1200);
}

TEST_F(Text, GraphicsConsoleGlyphsAndDoubleWidth) {
    ASSERT_TRUE(open("vga"));
    sf_colors_set(0xF, 0, -1);
    sf_putc('H');
    EXPECT_EQ(column(), 2);
    const std::vector<std::uint8_t> set = sf_read_base_set(kCharsets.c_str(), 16);
    const pc::Frame f = pc::decode_frame(false);
    for (int r = 0; r < 16; ++r) {
        for (int b = 0; b < 8; ++b) {
            ASSERT_EQ(pixel(f, b, r) != 0, (set[16 * 'H' + r] & (0x80 >> b)) != 0) << r;
        }
    }
    sf_attr_set(SF_ATTR_DOUBLE, 0);
    sf_putc('I');
    EXPECT_EQ(column(), 4);
    int x = 0, y = 0;
    sf_where_pixel(&x, &y);
    EXPECT_EQ(x, 24);
}

TEST_F(Text, ShortGlyphsSitAtTheBottomOfTheCell) {
    // 16-row cells, an 8-row base set: the glyph fills the lower half.
    ASSERT_TRUE(open("vga", 1, 0, 16, 8));
    sf_colors_set(0xF, 0, -1);
    sf_putc(219); // full block
    EXPECT_EQ(picture(0, 6, 8, 4), "........\n........\nFFFFFFFF\nFFFFFFFF\n");
    EXPECT_EQ(picture(0, 15, 8, 1), "FFFFFFFF\n");
}

TEST_F(Text, GlyphsTallerThanAWideCellAreCutToIt) {
    // 16 x 8 cells, a 16-row base set: the bottom eight rows fill the cell, nothing below it.
    ASSERT_TRUE(open("vga", 1, 16, 8, 16));
    sf_colors_set(0xF, 0, -1);
    sf_putc(220); // lower half block: rows 8 to 15 of the glyph
    EXPECT_EQ(picture(0, 0, 16, 1), "FFFFFFFF........\n");
    EXPECT_EQ(picture(0, 7, 16, 2), "FFFFFFFF........\n................\n");
}

TEST_F(Text, InTextCodes) {
    ASSERT_TRUE(open("mda"));
    sf_colors_set(7, 0, -1);
    sf_set_flags(SF_FLAG_CODES);
    EXPECT_EQ(sf_puts("a|bB|rC| D||E|qF|1G|h12H"), 13);
    const pc::TextScreen t = text_screen();
    const char* expected = "aBC| D|E|qFGH";
    const std::uint16_t bold = 0x0F00, plain = 0x0700;
    const std::uint16_t attrs[] = {plain, bold,  plain, plain, plain, plain, plain,
                                   plain, plain, plain, plain, plain, plain};
    std::string shown;
    for (int i = 0; i < 13; ++i)
        shown += static_cast<char>(cell(t, i, 0) & 0xFF);
    EXPECT_EQ(shown, expected);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(cell(t, i, 0) & 0xFF00, attrs[i]) << i;
    // Codes change the font numbers; out of range numbers are ignored.
    sf_puts("|f07");
    EXPECT_EQ(sf_font_current(0), 7);
    sf_puts("|f00|f5");
    EXPECT_EQ(sf_font_current(0), 5);
    // Without the flag the bar is an ordinary character.
    sf_clear_flags(SF_FLAG_CODES);
    sf_goto(1, 2);
    EXPECT_EQ(sf_puts("|b"), 2);
}

TEST_F(Text, ByteTwentyFiveCodesOfTheReversalBuild) {
    ASSERT_TRUE(open("mda"));
    sf_set_flags(SF_FLAG_CODE25 | SF_FLAG_CODES);
    sf_puts("\x19"
            "f12");
    EXPECT_EQ(sf_font_current(0), 12);
    // Not two digits: the code is two bytes and the font stays.
    sf_goto(1, 1);
    EXPECT_EQ(sf_puts("|fx9"), 2);
    EXPECT_EQ(sf_font_current(0), 12);
    EXPECT_EQ(cell(text_screen(), 0, 0) & 0xFF, 'x');
}

TEST_F(Text, Measuring) {
    ASSERT_TRUE(open("mda"));
    sf_set_flags(SF_FLAG_CODES);
    struct Case {
        const char* text;
        int unit;
    };
    for (const Case& c : {Case{"abc", 1}, Case{"|bx", 2}, Case{"|h12x", 4}, Case{"|h1", 3},
                          Case{"| x", 1}, Case{"|", 1}, Case{"|qx", 1}, Case{"|f3", 3}}) {
        EXPECT_EQ(sf_text_unit(c.text), c.unit) << c.text;
    }
    sf_attr_set(0, 1);
    sf_text_unit("|e");
    EXPECT_EQ(sf_attr_get(1), SF_ATTR_DOUBLE);
    sf_text_unit("|b"); // no width of its own: measuring leaves bold alone
    sf_text_unit("|u");
    EXPECT_EQ(sf_attr_get(1), SF_ATTR_DOUBLE);
    sf_text_unit("|r");
    EXPECT_EQ(sf_attr_get(1), 0u);
    EXPECT_EQ(sf_attr_get(0), 0u);
}

const Bytes kDot = {0x00, 0x00, 0x00, 0x18}; // a mark at the bottom
const Bytes kBar = {0xFF, 0x00, 0x00, 0x00}; // a bar at the top
const Bytes kLetter = {0x00, 0x3C, 0x3C, 0x00};

Bytes overstrike_font() {
    return cat({{253, 4},
                {254},
                text("o"),
                {253, 127},
                kLetter, // a glyph
                {254},
                text("."),
                {253, 8, 127},
                kDot, // laid over the one before
                {254},
                text("^"),
                {253, 127},
                kBar,
                {8}, // the next lies over it
                {254},
                text("s"),
                {253},
                text("S")}); // a substitution
}

TEST_F(Text, OverstrikeBuildsOneCell) {
    ASSERT_TRUE(open("vga", 1, 0, 8));
    font(overstrike_font());
    sf_colors_set(0xF, 0, -1);
    // o then . : one cell holding both; ^ then o: one cell; s is the base set's S.
    EXPECT_EQ(sf_put_text("o.^os"), 3);
    const std::string cell1 = picture(0, 4, 8, 4);
    EXPECT_EQ(cell1, "........\n..FFFF..\n..FFFF..\n...FF...\n");
    EXPECT_EQ(picture(8, 4, 8, 4), "FFFFFFFF\n..FFFF..\n..FFFF..\n........\n");
    // The same overstrike entry twice starts a cell of its own.
    sf_goto(1, 3);
    EXPECT_EQ(sf_put_text(".."), 2);
    // Measuring: a glyph that waits takes the next unit with it.
    EXPECT_EQ(sf_text_unit("^o."), 2);
    EXPECT_EQ(sf_text_unit("o."), 1);
    EXPECT_EQ(sf_text_unit("^^"), 1);
    EXPECT_EQ(sf_put_text_n("sss", 1), 1);
}

TEST_F(Text, ColumnsAreCountedAsTheTextIsLaidOut) {
    ASSERT_TRUE(open("vga", 1, 0, 8));
    font(overstrike_font());
    sf_set_flags(SF_FLAG_CODES);
    struct Case {
        const char* text;
        unsigned attr;
        int columns;
    };
    for (const Case& c : {Case{"o.", 0, 1}, Case{"o..", 0, 2}, Case{"^o.s", 0, 2}, Case{"^^", 0, 2},
                          Case{"ab", SF_ATTR_DOUBLE, 4}, Case{"s|eo.|r", 0, 3}, Case{"||x", 0, 2},
                          Case{"", 0, 0}}) {
        SCOPED_TRACE(c.text);
        sf_attr_set(c.attr, 0);
        sf_goto(1, 5);
        EXPECT_EQ(sf_text_columns(c.text, std::strlen(c.text), c.attr), c.columns);
        EXPECT_EQ(sf_put_text(c.text), c.columns) << "drawing advances as far";
    }
    EXPECT_EQ(sf_text_columns("o.s", 2, 0), 1) << "only the given length";
    EXPECT_EQ(sf_attr_get(1), 0u) << "codes change only the copy";
    sf_unload_font();
    EXPECT_EQ(sf_text_columns("o.|bs", 5, 0), 3) << "without a font: bytes and codes";
}

TEST_F(Text, FontCodesChangeTheFontOfTheTextThatFollows) {
    ASSERT_TRUE(open("vga", 1, 0, 8));
    sf_set_flags(SF_FLAG_CODES);
    // Font 2 has a glyph for "ab", font 1 has none: "ab" takes one cell in font 2, two in 1.
    Bytes fnt = {1086 & 0xFF, 1086 >> 8};
    for (const auto& [slot, key] : {std::pair<int, const char*>{1, "o"}, {2, "ab"}}) {
        const sf::detail::ChrResult r =
            sf::detail::compile_chr(cat({{253, 4, 254}, text(key), {253, 127}, kLetter}), 0);
        ASSERT_EQ(r.error, 0);
        fnt.push_back(static_cast<std::uint8_t>(slot));
        fnt.insert(fnt.end(), r.block.begin(), r.block.end());
    }
    ASSERT_EQ(sf_load_font(nullptr, dir.write("TWO.FNT", fnt).c_str()), 1);
    const char* t = "ab|f02ab|f01ab";
    EXPECT_EQ(sf_text_columns(t, std::strlen(t), 0), 5);
    sf_goto(1, 5);
    EXPECT_EQ(sf_put_text(t), 5);
    EXPECT_EQ(sf_font_current(0), 1);
}

// A compiled font whose one glyph (key "g") is 16 x 32 pixels, larger than an 8 x 8 cell.
Bytes large_glyph_fnt() {
    Bytes block(526, 0);
    block[518] = 8;
    block[519] = 16;
    block[520] = 32;
    block[522] = 4;
    Bytes definition = {25, 'm', 16, 32};
    for (int r = 0; r < 32; ++r) // the top 24 rows only on the right, the bottom 8 whole
        definition.insert(definition.end(),
                          {static_cast<std::uint8_t>(r < 24 ? 0x00 : 0xFF), 0xFF});
    const unsigned entry = 4 + 1 + static_cast<unsigned>(definition.size());
    sf::detail::put16(&block[4 + 2 * 'g'], 526);
    block.insert(block.end(), {static_cast<std::uint8_t>(entry),
                               static_cast<std::uint8_t>(entry >> 8), 8, 1, 'g'});
    block.insert(block.end(), definition.begin(), definition.end());
    sf::detail::put16(&block[0], static_cast<unsigned>(block.size()));
    return cat({{1086 & 0xFF, 1086 >> 8, 1}, block});
}

TEST_F(Text, GlyphLargerThanTheCellIsCutToIt) {
    ASSERT_TRUE(open("vga", 1, 8, 8));
    ASSERT_EQ(sf_load_font(nullptr, dir.write("BIG.FNT", large_glyph_fnt()).c_str()), 1);
    sf_colors_set(0xF, 0, -1);
    sf_goto(1, 2);
    EXPECT_EQ(sf_put_text("g"), 1);
    // The bottom rows, cut to the cell's width; nothing beside, above or below the cell.
    std::string expected;
    for (int r = 0; r < 8; ++r)
        expected += "................\n";
    for (int r = 0; r < 8; ++r)
        expected += "FFFFFFFF........\n";
    for (int r = 0; r < 8; ++r)
        expected += "................\n";
    EXPECT_EQ(picture(0, 0, 16, 24), expected);
}

TEST_F(Text, FontGlyphsInTextModeShowCharacterFifteen) {
    ASSERT_TRUE(open("mda"));
    font(overstrike_font());
    EXPECT_EQ(sf_put_text("o.s"), 2);
    EXPECT_EQ(cell(text_screen(), 0, 0) & 0xFF, 15);
    EXPECT_EQ(cell(text_screen(), 1, 0) & 0xFF, 'S');
}

TEST_F(Text, ClosedScreenDrawsNothing) {
    ASSERT_TRUE(pc::select_machine("vga"));
    ASSERT_EQ(sf_init(0, kCharsets.c_str()), 1);
    sf_putc('x');
    EXPECT_EQ(sf_puts("abc"), 0);
    EXPECT_EQ(sf_put_text("abc"), 0);
}

} // namespace
