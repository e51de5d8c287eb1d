// Video memory and registers of the emulated adapters, seen through the frame decoder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/basefont/basefont.h"
#include "platform/pc/bios.h"
#include "platform/pc/frame.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"

namespace {

int pixel(const pc::Frame& f, int x, int y) {
    return f.pixels[static_cast<size_t>(y * f.width + x)];
}

std::vector<int> row_pixels(int y, int from, int count) {
    pc::Frame f = pc::decode_frame(false);
    std::vector<int> v;
    for (int x = from; x < from + count; ++x)
        v.push_back(pixel(f, x, y));
    return v;
}

void gc(uint8_t index, uint8_t value) {
    pc::outpw(0x3CE, static_cast<uint16_t>(value << 8 | index));
}

class Vga : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pc::select_machine("vga"));
        bios::set_video_mode(0x12);
        // Byte 0 of row 0 in colour 1 (plane 0 only), through the default write mode 0.
        pc::outpw(0x3C4, 0x0102);
        pc::poke8(0xA000, 0, 0xFF);
        pc::outpw(0x3C4, 0x0F02);
    }
};

TEST_F(Vga, WriteMode2StoresTheColourWhereTheBitMaskIsSet) {
    gc(5, 0x02);
    gc(8, 0xF0);
    (void)pc::peek8(0xA000, 0); // load the latches
    pc::poke8(0xA000, 0, 0x0C);
    EXPECT_EQ(row_pixels(0, 0, 8), (std::vector<int>{12, 12, 12, 12, 1, 1, 1, 1}));
}

TEST_F(Vga, FunctionSelectXorCombinesWithTheLatches) {
    gc(5, 0x02);
    gc(3, 0x18);
    gc(8, 0x0F);
    (void)pc::peek8(0xA000, 0);
    pc::poke8(0xA000, 0, 0x0F);
    EXPECT_EQ(row_pixels(0, 0, 8), (std::vector<int>{1, 1, 1, 1, 14, 14, 14, 14}));
}

TEST_F(Vga, WriteWithoutLatchLoadUsesTheLatchesOfTheLastRead) {
    gc(5, 0x02);
    gc(8, 0x80);
    (void)pc::peek8(0xA000, 1); // latches from an empty byte
    pc::poke8(0xA000, 0, 0x04);
    // The unmasked bits come from the latches (byte 1: colour 0), not from byte 0.
    EXPECT_EQ(row_pixels(0, 0, 4), (std::vector<int>{4, 0, 0, 0}));
}

TEST_F(Vga, ColourCompareReadSetsTheBitsOfMatchingPixels) {
    gc(5, 0x02);
    gc(8, 0x3C);
    (void)pc::peek8(0xA000, 0);
    pc::poke8(0xA000, 0, 0x0C); // pixels 2-5 colour 12, the rest colour 1
    gc(8, 0xFF);
    gc(5, 0x08); // read mode 1
    gc(2, 0x0C);
    gc(7, 0x0F);
    EXPECT_EQ(pc::peek8(0xA000, 0), 0x3C);
    gc(2, 0x01);
    EXPECT_EQ(pc::peek8(0xA000, 0), 0xC3);
    gc(7, 0x04); // only plane 2 counts: colour 12 has it, colour 1 has not
    gc(2, 0x04);
    EXPECT_EQ(pc::peek8(0xA000, 0), 0x3C);
}

TEST_F(Vga, ReadMapSelectReadsOnePlane) {
    gc(5, 0x02);
    (void)pc::peek8(0xA000, 0);
    gc(8, 0xF0);
    pc::poke8(0xA000, 0, 0x08); // plane 3 in the high nibble, plane 0 (colour 1) in the low
    gc(8, 0xFF);
    gc(5, 0x00);
    gc(4, 3);
    EXPECT_EQ(pc::peek8(0xA000, 0), 0xF0);
    gc(4, 0);
    EXPECT_EQ(pc::peek8(0xA000, 0), 0x0F);
}

TEST_F(Vga, MapMaskLimitsTheWrittenPlanes) {
    pc::outpw(0x3C4, 0x0402);
    pc::poke8(0xA000, 80, 0xAA); // row 1
    EXPECT_EQ(row_pixels(1, 0, 4), (std::vector<int>{4, 0, 4, 0}));
}

TEST(Cga, Mode6InterleavesOddRowsAt2000h) {
    ASSERT_TRUE(pc::select_machine("cga"));
    bios::set_video_mode(6);
    pc::poke8(0xB800, 0x2000, 0x80); // row 1
    pc::poke8(0xB800, 80, 0x01);     // row 2, pixel 7
    pc::Frame f = pc::decode_frame(false);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 200);
    EXPECT_EQ(pixel(f, 0, 1), 1);
    EXPECT_EQ(pixel(f, 0, 0), 0);
    EXPECT_EQ(pixel(f, 7, 2), 1);
    // The foreground of mode 6 is the colour select register (INT 10h AH=0Bh).
    bios::set_color(0, 4);
    EXPECT_EQ(pc::decode_frame(false).palette[1], 0xAA0000u);
}

TEST(Toshiba, Mode74hHasFourBanks) {
    ASSERT_TRUE(pc::select_machine("toshiba-t1200xe"));
    bios::set_video_mode(0x74);
    EXPECT_EQ(bios::get_video_mode().mode, 0x74);
    pc::poke8(0xB800, 3 * 0x2000 + 80, 0x80); // y = 7: bank 3, line 1
    pc::Frame f = pc::decode_frame(false);
    ASSERT_EQ(f.height, 400);
    EXPECT_EQ(pixel(f, 0, 7), 1);
    EXPECT_EQ(pixel(f, 0, 3), 0);
}

void hercules_registers(const uint8_t (&table)[12]) {
    for (uint8_t r = 0; r < 18; ++r)
        pc::outpw(0x3B4, static_cast<uint16_t>((r < 12 ? table[r] : 0) << 8 | r));
}

TEST(Hercules, GraphicsPageOneFollowsTheCrtcTable) {
    ASSERT_TRUE(pc::select_machine("hercules"));
    const uint8_t graphics[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                  0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
    pc::outp(0x3BF, 3);
    pc::outp(0x3B8, 2);
    hercules_registers(graphics);
    pc::outp(0x3B8, 0x8A);
    pc::poke8(0xB800, 0x2000 + 90, 0x80); // y = 5: bank 1, line 1 of page 1
    pc::Frame f = pc::decode_frame(false);
    ASSERT_EQ(f.width, 720);
    ASSERT_EQ(f.height, 348);
    EXPECT_EQ(pixel(f, 0, 5), 1);
    // Without the configuration bit for page 1, B800h is not the card's.
    pc::outp(0x3BF, 1);
    EXPECT_EQ(pc::peek8(0xB800, 0x2000 + 90), 0xFF);
    // A wrong register table shows as a wrong picture: 80 bytes a row instead of 90.
    pc::outp(0x3BF, 3);
    pc::outpw(0x3B4, 0x2801);
    EXPECT_EQ(pc::decode_frame(false).width, 640);
}

TEST(TextMode, CharactersAttributesAndCursor) {
    ASSERT_TRUE(pc::select_machine("vga"));
    bios::set_video_mode(3);
    pc::poke16(0xB800, 0, 0x1F48); // 'H' white on blue
    pc::poke16(0xB800, 2, 0x1F69); // 'i'
    pc::poke16(0xB800, 160 + 4, 0x0701);
    pc::outpw(0x3D4, 0x000E);
    pc::outpw(0x3D4, 0x510F); // cursor at row 1, column 1
    pc::TextScreen t;
    ASSERT_TRUE(pc::decode_text(t));
    EXPECT_EQ(t.columns, 80);
    EXPECT_EQ(t.rows, 25);
    EXPECT_EQ(t.cursor_row, 1);
    EXPECT_EQ(t.cursor_column, 1);
    std::string snap = pc::text_snapshot(t);
    // 25 text lines (trailing blanks cut), a blank line, 25 lines of attributes in hex.
    std::vector<std::string> lines;
    for (size_t at = 0, nl; (nl = snap.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(snap.substr(at, nl - at));
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0], "Hi");
    EXPECT_EQ(lines[1], "  \xE2\x98\xBA");
    EXPECT_EQ(lines[25], "");
    EXPECT_EQ(lines[26].substr(0, 6), "1F1F07");
    EXPECT_EQ(lines[27].substr(4, 2), "07");
    // Parked below the last row, the cursor is not shown.
    pc::outpw(0x3D4, 0x070E);
    pc::outpw(0x3D4, 0xD00F);
    ASSERT_TRUE(pc::decode_text(t));
    EXPECT_EQ(t.cursor_row, -1);
    // Pixels: 8 x 16 cells from the ROM font, blue background.
    pc::Frame f = pc::decode_frame(false);
    ASSERT_EQ(f.width, 640);
    ASSERT_EQ(f.height, 400);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(pixel(f, x, y), (basefont::kRows16['H' * 16 + y] & (0x80 >> x)) ? 15 : 1);
}

TEST(TextMode, MonochromeCellsAreNineDotsWide) {
    ASSERT_TRUE(pc::select_machine("mda"));
    EXPECT_EQ(bios::get_video_mode().mode, 7);
    pc::poke16(0xB000, 0, 0x07C4); // a horizontal line joins into the ninth column
    pc::poke16(0xB000, 2, 0x7041); // reverse video
    pc::Frame f = pc::decode_frame(false);
    ASSERT_EQ(f.width, 720);
    ASSERT_EQ(f.height, 350);
    int line_row = -1;
    for (int y = 0; y < 14 && line_row < 0; ++y)
        if (pixel(f, 3, y)) line_row = y;
    ASSERT_GE(line_row, 0);
    EXPECT_EQ(pixel(f, 8, line_row), 1);
    EXPECT_EQ(pixel(f, 9 + 8, 0), 1); // reverse: the ninth column shows the background (normal)
    pc::TextScreen t;
    ASSERT_TRUE(pc::decode_text(t));
    EXPECT_TRUE(t.monochrome);
}

TEST(Memory, UnmappedReadsFFAndRomIgnoresWrites) {
    ASSERT_TRUE(pc::select_machine("cga"));
    EXPECT_EQ(pc::peek8(0xA000, 0), 0xFF);
    pc::poke8(0xA000, 0, 0x12);
    EXPECT_EQ(pc::peek8(0xA000, 0), 0xFF);
    uint8_t rom = pc::peek8(0xF000, 0xFA6E + 8 * 'A');
    pc::poke8(0xF000, 0xFA6E + 8 * 'A', static_cast<uint8_t>(~rom));
    EXPECT_EQ(pc::peek8(0xF000, 0xFA6E + 8 * 'A'), rom);
    pc::poke16(0x2000, 0x10, 0xBEEF);
    EXPECT_EQ(pc::peek16(0x2001, 0), 0xBEEF); // the same linear address
    EXPECT_EQ(pc::far_ptr(0xB800, 0, 16), nullptr);
    ASSERT_NE(pc::far_ptr(0xF000, 0xFA6E, 1024), nullptr);
}

} // namespace

namespace {

TEST(Pointer, DrawnOverThePictureNeverIntoVideoMemory) {
    unsetenv("YX_MOUSE");
    ASSERT_TRUE(pc::select_machine("vga"));
    bios::set_video_mode(0x12);
    ASSERT_EQ(mouse::reset().ax, 0xFFFF);
    // A 4 x 2 block: screen mask clears it, cursor mask sets it (white over any colour);
    // hot spot (1, 1).
    uint16_t masks[32];
    for (int i = 0; i < 16; ++i) {
        masks[i] = i < 2 ? 0x0FFF : 0xFFFF;
        masks[16 + i] = i < 2 ? 0xF000 : 0x0000;
    }
    mouse::set_graphics_cursor(1, 1, masks);
    pc::mouse_move(101, 51);
    EXPECT_EQ(pixel(pc::decode_frame(true), 100, 50), 0); // hidden after reset
    mouse::show();
    pc::Frame f = pc::decode_frame(true);
    EXPECT_EQ(row_pixels(50, 99, 6), (std::vector<int>{0, 0, 0, 0, 0, 0})); // without it
    std::vector<int> with;
    for (int x = 99; x < 105; ++x)
        with.push_back(pixel(f, x, 50));
    EXPECT_EQ(with, (std::vector<int>{0, 15, 15, 15, 15, 0}));
    EXPECT_EQ(pixel(f, 100, 51), 15);
    EXPECT_EQ(pixel(f, 100, 52), 0);
    // Video memory under the pointer is untouched, in every plane.
    for (uint8_t plane = 0; plane < 4; ++plane) {
        gc(4, plane);
        EXPECT_EQ(pc::peek8(0xA000, 50 * 80 + 100 / 8), 0) << int(plane);
    }
    mouse::hide();
    EXPECT_EQ(pixel(pc::decode_frame(true), 100, 50), 0);
}

TEST(Hercules, OnAPairTheCardProgrammedForGraphicsIsShown) {
    ASSERT_TRUE(pc::select_machine("cga+hercules"));
    EXPECT_EQ(bios::get_video_mode().mode, 3);
    const uint8_t graphics[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02,
                                  0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
    pc::outp(0x3BF, 3);
    pc::outp(0x3B8, 2);
    hercules_registers(graphics);
    pc::outp(0x3B8, 0x8A);
    EXPECT_EQ(pc::display_mode(), pc::kHerculesGraphics);
    pc::TextScreen t;
    EXPECT_FALSE(pc::decode_text(t));
    EXPECT_EQ(pc::decode_frame(false).width, 720);
    // Back to text on the card, then the colour card's start-up mode.
    pc::outp(0x3BF, 0);
    pc::outp(0x3B8, 0x08);
    bios::set_video_mode(3);
    EXPECT_EQ(pc::display_mode(), 3);
    ASSERT_TRUE(pc::decode_text(t));
    EXPECT_FALSE(t.monochrome);
}

} // namespace
