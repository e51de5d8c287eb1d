// Drawing on every adapter: blits and clipping, the composer's attribute order, rectangles,
// scrolling, and saving and restoring in every variant.
#include "screen_test_util.h"

using namespace sftest;

namespace {

// Opens one adapter after another by profile name, draws through the library and compares what the
// display then shows. Graphics tests read it back with picture(), which gives one hexadecimal
// digit per pixel, a dot for colour 0 and a newline after each row; text-mode tests read cells
// with the character in the low byte and the attribute in the high byte. Colours and viewport are
// library state that later calls use, so the order of calls within a test matters. A test that
// needs a second adapter closes the first before opening it.
class Draw : public Screen {};

TEST_F(Draw, BlitAtAnyAlignmentWithItsColours) {
    ASSERT_TRUE(open("vga"));
    sf_colors_set(0xE, 0x1, -1);
    const std::uint8_t g[] = {0xF0, 0x81};
    sf_blit(3, 1, g, 8, 2, 0x1E, 0);
    // The colour byte 0x1E holds background 1 in its high half and foreground E in its low half.
    // Mode 0 paints both, so 0xF0 at x = 3 becomes EEEE1111.
    EXPECT_EQ(picture(0, 0, 12, 4), "............\n"
                                    "...EEEE1111.\n"
                                    "...E111111E.\n"
                                    "............\n");
    // Exclusive or: the same blit again leaves only the colours' exclusive or.
    sf_blit(3, 1, g, 8, 2, 0x1E, 1);
    EXPECT_EQ(picture(0, 1, 12, 1), "............\n");
}

TEST_F(Draw, ViewportClipsUnlessUnclipped) {
    ASSERT_TRUE(open("vga"));
    const std::uint8_t g[] = {0xFF, 0xFF, 0xFF, 0xFF};
    sf_viewport_set(8, 1, 8, 1);
    sf_blit(4, 0, g, 16, 2, 0x0F, 0);
    // The blit covers x 4 to 19 in rows 0 and 1; the viewport leaves only x 8 to 15 in row 1.
    EXPECT_EQ(picture(0, 0, 24, 3), "........................\n"
                                    "........FFFFFFFF........\n"
                                    "........................\n");
    sf_blit(4, 0, g, 16, 2, 0x0F, SF_UNCLIPPED);
    EXPECT_EQ(picture(0, 0, 24, 3), "....FFFFFFFFFFFFFFFF....\n"
                                    "....FFFFFFFFFFFFFFFF....\n"
                                    "........................\n");
    int x, y, w, h;
    sf_viewport_get(&x, &y, &w, &h);
    EXPECT_EQ(x + y + w + h, 8 + 1 + 8 + 1);
    sf_viewport_set(-5, -5, 10000, 10000); // cut to the screen
    sf_viewport_get(&x, &y, &w, &h);
    EXPECT_EQ(std::vector<int>({x, y, w, h}), std::vector<int>({0, 0, 640, 480}));
}

TEST_F(Draw, ComposerAppliesAttributesInOrder) {
    ASSERT_TRUE(open("vga"));
    sf_colors_set(0xF, 0, -1);
    struct Case {
        unsigned attr;
        std::vector<std::uint8_t> glyph;
        const char* expected;
    };
    const Case cases[] = {
        // bold widens first, then italic slants (q = 1: shifts 2, 1, 0, -1)
        {SF_ATTR_BOLD | SF_ATTR_ITALIC,
         {0x80, 0x80, 0x80, 0x80},
         "..FF............\n.FF.............\nFF..............\nF...............\n"},
        // underline comes after inverse: the last row stays set
        {SF_ATTR_INVERSE | SF_ATTR_UNDERLINE,
         {0xFF, 0xFF, 0xFF, 0xFF},
         "................\n................\n................\nFFFFFFFF........\n"},
        // grey: rows counted from the bottom (the last row, 4 - 3 odd, keeps AAh)
        {SF_ATTR_GREY,
         {0xFF, 0xFF, 0xFF, 0xFF},
         ".F.F.F.F........\nF.F.F.F.........\n.F.F.F.F........\nF.F.F.F.........\n"},
        {SF_ATTR_BOXED,
         {0x00, 0x18, 0x18, 0x00},
         "FFFFFFFF........\n...FF...........\n...FF...........\nFFFFFFFF........\n"},
        {SF_ATTR_DOUBLE,
         {0x81, 0x00, 0x00, 0x40},
         "FF............FF\n................\n................\n..FF............\n"},
    };
    for (const Case& c : cases) {
        // Clears more than the 16 by 4 pixels compared, so nothing of the previous case can show
        // in the next picture.
        sf_rect_clear(0, 0, 32, 8);
        sf_glyph(0, 0, c.glyph.data(), 8, 4, c.attr);
        EXPECT_EQ(picture(0, 0, 16, 4), c.expected) << c.attr;
    }
}

TEST_F(Draw, LightBackgroundReversesOnTwoColourAdapters) {
    ASSERT_TRUE(open("cga"));
    const std::uint8_t g[] = {0xF0};
    sf_colors_set(1, 0, -1);
    sf_glyph(0, 0, g, 8, 1, 0);
    sf_colors_set(1, 7, -1);
    sf_glyph(0, 1, g, 8, 1, 0);
    // Both glyphs have the same bits, 0xF0. Over background 7 the set bits come out dark and the
    // clear bits lit, which keeps dark text on a light ground with only two colours.
    EXPECT_EQ(picture(0, 0, 8, 2), "1111....\n....1111\n");
}

TEST_F(Draw, RectanglesClearInvertScroll) {
    ASSERT_TRUE(open("vga"));
    sf_colors_set(0xF, 0x2, -1);
    sf_rect_clear(1, 0, 3, 2);
    EXPECT_EQ(picture(0, 0, 5, 2), ".222.\n.222.\n");
    sf_rect_invert(2, 1, 3, 1);
    // Inverting flips all four colour bits: 2 becomes D, and the untouched 0 at x = 4 becomes F.
    EXPECT_EQ(picture(0, 0, 5, 2), ".222.\n.2DDF\n");
    const std::uint8_t g[] = {0x80, 0x40, 0x20};
    sf_blit(0, 4, g, 8, 3, 0x0F, 2); // foreground only
    sf_scroll_v(1, 0, 4, 4, 4);
    // A positive count moves the rows down and a negative one up; the rows left open take the
    // background colour, 2.
    EXPECT_EQ(picture(0, 4, 4, 4), "2222\nF...\n.F..\n..F.\n");
    sf_scroll_v(-2, 0, 4, 4, 4);
    EXPECT_EQ(picture(0, 4, 4, 4), ".F..\n..F.\n2222\n2222\n");
    sf_scroll_h(1, 0, 4, 4, 2);
    // Sideways, a positive count moves pixels right and a negative one left, again filling with 2.
    EXPECT_EQ(picture(0, 4, 4, 2), "2.F.\n2..F\n");
    sf_scroll_h(-3, 0, 4, 4, 1);
    EXPECT_EQ(picture(0, 4, 4, 1), ".222\n");
}

// Saving, clearing and restoring gives back the exact pixels, in every graphics variant.
TEST_F(Draw, SaveAndRestoreEveryGraphicsVariant) {
    struct Case {
        const char* profile;
        bool mono_save;
    };
    for (const Case& c :
         {Case{"vga", false}, Case{"vga", true}, Case{"ega", false}, Case{"cga", false},
          Case{"hercules", false}, Case{"toshiba-t3100", false}}) {
        ASSERT_TRUE(open(c.profile)) << c.profile;
        if (c.mono_save) sf_set_flags(SF_FLAG_SAVE_MONO);
        // Colours 15 and 0 have the same bit in all four planes, so the one-plane form loses
        // nothing here.
        sf_colors_set(0xF, 0, -1);
        sf_goto(1, 1);
        sf_puts("Save me");
        const std::uint8_t g[] = {0xAA, 0x55, 0xFF};
        sf_blit(13, 3, g, 8, 3, 0x0F, 0);
        const std::string before = picture(0, 0, 60, 20);
        std::vector<std::uint8_t> buffer(sf_save_size(37, 15));
        sf_save_rect(5, 2, 37, 15, buffer.data());
        sf_rect_clear(0, 0, 100, 40);
        // Shows that the clear took effect; otherwise the comparison after restoring could pass
        // with nothing restored.
        EXPECT_NE(picture(0, 0, 60, 20), before) << c.profile;
        sf_restore_rect(buffer.data(), 5, 2, 0);
        const std::string after = picture(0, 0, 60, 20);
        // Only the saved rectangle comes back; the rest stays cleared. The four-plane form
        // keeps whole bytes on the left (the rectangle starts inside byte 0).
        const std::string profile = c.profile;
        const bool planes = !c.mono_save && (profile == "vga" || profile == "ega");
        std::string expected = before;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 60; ++x) {
                // The saved rectangle spans x 5 to 41 and y 2 to 16. With four planes its left
                // edge moves back to x = 0, so columns 0 to 4 return as well.
                const bool inside = x >= (planes ? 0 : 5) && x < 42 && y >= 2 && y < 17;
                // A picture row is 60 digits and a newline, hence the step of 61.
                if (!inside) expected[static_cast<std::size_t>(y * 61 + x)] = '.';
            }
        }
        EXPECT_EQ(after, expected) << c.profile << (c.mono_save ? " one plane" : "");
        if (c.mono_save) sf_clear_flags(SF_FLAG_SAVE_MONO);
        sf_close();
    }
}

TEST_F(Draw, SaveSizes) {
    ASSERT_TRUE(open("cga"));
    // 17 pixels round up to 3 bytes a row; 3 rows and a 4-byte header make 13.
    EXPECT_EQ(sf_save_size(17, 3), 3u * 3 + 4);
    sf_close();
    ASSERT_TRUE(open("vga"));
    EXPECT_GE(sf_save_size(17, 3), 3u * 3 * 4 + 5);
    sf_set_flags(SF_FLAG_SAVE_MONO);
    EXPECT_EQ(sf_save_size(17, 3), 3u * 3 + 4);
    sf_close();
    ASSERT_TRUE(open("mda"));
    // Text mode stores two bytes a cell, character and attribute: 40 bytes and the header.
    EXPECT_EQ(sf_save_size(10, 2), 2u * 10 * 2 + 4);
}

TEST_F(Draw, TextModeRectangles) {
    ASSERT_TRUE(open("mda"));
    sf_colors_set(7, 0, -1);
    sf_goto(1, 1);
    sf_puts("abcdef");
    sf_goto(1, 2);
    sf_puts("ghijkl");
    std::vector<std::uint8_t> buffer(sf_save_size(4, 2));
    sf_save_rect(1, 0, 4, 2, buffer.data());
    // The header gives the rows first, then the columns.
    EXPECT_EQ(sf::detail::get16(buffer.data()), 2u);
    EXPECT_EQ(sf::detail::get16(buffer.data() + 2), 4u);
    const pc::TextScreen before = text_screen();
    // Exclusive or twice leaves the screen as it was.
    sf_restore_rect(buffer.data(), 1, 0, 1);
    // A cell combined with its own copy gives 0, attribute included; combining that 0 with the
    // copy again brings the cell back.
    EXPECT_EQ(cell(text_screen(), 1, 0), 0u);
    sf_restore_rect(buffer.data(), 1, 0, 1);
    EXPECT_EQ(text_screen().cells, before.cells);
    sf_rect_invert(0, 0, 2, 1);
    // Inverting swaps the halves of the attribute, 07 to 70, and leaves the character alone.
    EXPECT_EQ(cell(text_screen(), 0, 0), 'a' | 0x7000);
    sf_rect_clear(0, 0, 3, 1);
    EXPECT_EQ(cell(text_screen(), 2, 0), ' ' | 0x0700);
    sf_scroll_v(1, 0, 0, 6, 2);
    // Row 0 held three blanks and "def" after the clear, so its d moves down to column 3 of row 1,
    // replacing the second line of text.
    EXPECT_EQ(cell(text_screen(), 3, 1), 'd' | 0x0700);
    EXPECT_EQ(cell(text_screen(), 3, 0), ' ' | 0x0700);
    sf_scroll_h(-2, 0, 1, 6, 1);
    EXPECT_EQ(cell(text_screen(), 1, 1), 'd' | 0x0700);
    EXPECT_EQ(cell(text_screen(), 5, 1), ' ' | 0x0700);
}

TEST_F(Draw, SymbolsAndSecondSet) {
    ASSERT_TRUE(open("vga"));
    sf_colors_set(0xF, 0, -1);
    sf_symbols("\x16\x17\x18", 0, 0, 0); // menu top row: corner, edge, corner
    const std::vector<std::uint8_t> art = sf_read_symbols(kCharsets.c_str(), 16);
    const pc::Frame f = pc::decode_frame(false);
    for (int i = 0; i < 3; ++i) {
        for (int r = 0; r < 16; ++r) {
            for (int b = 0; b < 8; ++b) {
                // The string's bytes are symbol indices, 0x16 being 22, so the art starts at glyph
                // 22; the mask walks each row from the left.
                const bool set = art[static_cast<std::size_t>((22 + i) * 16 + r)] & (0x80 >> b);
                ASSERT_EQ(pixel(f, i * 8 + b, r) != 0, set) << i << " " << r << " " << b;
            }
        }
    }
    sf_symbol(200, 0, 0, 0); // out of range: symbol 0, a blank
    std::string blank;
    for (int r = 0; r < 16; ++r)
        blank += "........\n";
    // The menu corner was drawn in this cell before, so a blank picture proves that symbol 0 was
    // painted over it, not that the call did nothing.
    EXPECT_EQ(picture(0, 0, 8, 16), blank);
    sf_close();

    ASSERT_TRUE(open("mda"));
    sf_colors_set(7, 1, -1);
    EXPECT_EQ(sf_symbols("\x16\x17", 3, 2, 0), 2);
    // In text mode the index is turned into a box character, and background 1 with foreground 7
    // gives attribute 0x17.
    EXPECT_EQ(cell(text_screen(), 3, 2), 218 | 0x1700);
    EXPECT_EQ(cell(text_screen(), 4, 2), 196 | 0x1700);
    EXPECT_EQ(sf_chars_at("Hi", 10, 24, SF_ATTR_INVERSE), 2);
    EXPECT_EQ(cell(text_screen(), 10, 24), 'H' | 0x7100);
}

} // namespace
