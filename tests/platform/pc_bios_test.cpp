// The video BIOS answers and the BIOS data area.
#include <gtest/gtest.h>

#include <cstring>

#include "data/basefont/basefont.h"
#include "platform/pc/bios.h"
#include "platform/pc/pc.h"

namespace {

// Each test selects a machine profile, calls the BIOS functions and checks their answers against
// expected values, the bytes at segment 40h, the font tables or registers read through ports.
// Selecting a profile starts it in a mode of its own, and a refused mode set leaves the current
// mode standing, so the order of calls within a test matters.
TEST(VideoBios, ModeSetKeepsTheDataAreaInStep) {
    ASSERT_TRUE(pc::select_machine("vga"));
    EXPECT_EQ(bios::get_video_mode().mode, 3);
    EXPECT_EQ(bios::get_video_mode().columns, 80);
    EXPECT_EQ(pc::peek16(0x40, 0x63), 0x3D4);
    bios::set_video_mode(0x12);
    EXPECT_EQ(pc::peek8(0x40, 0x49), 0x12);
    EXPECT_EQ(pc::peek16(0x40, 0x85), 16);
    bios::set_video_mode(0x55); // unknown: ignored
    EXPECT_EQ(bios::get_video_mode().mode, 0x12);

    ASSERT_TRUE(pc::select_machine("ega"));
    bios::set_video_mode(0x12); // an EGA has no mode 12h
    EXPECT_EQ(bios::get_video_mode().mode, 3);
    bios::set_video_mode(0x10);
    // Mode 10h has 350 lines, and 350 / 14 gives 25 rows, hence 24 below.
    EXPECT_EQ(bios::font_info(1).bytes_per_char, 14);
    EXPECT_EQ(bios::font_info(1).rows_minus_1, 24);

    ASSERT_TRUE(pc::select_machine("mda"));
    EXPECT_EQ(pc::peek16(0x40, 0x63), 0x3B4);
    bios::set_video_mode(6); // no colour adapter
    EXPECT_EQ(bios::get_video_mode().mode, 7);
}

TEST(VideoBios, FontInformationPointsAtTheRomFonts) {
    ASSERT_TRUE(pc::select_machine("vga"));
    struct {
        uint8_t bh;
        int height;
        const uint8_t* rows;
    } cases[] = {{1, 16, basefont::kRows16},
                 {2, 14, basefont::kRows14},
                 {3, 8, basefont::kRows8},
                 {6, 16, basefont::kRows16}};
    for (const auto& c : cases) {
        auto fi = bios::font_info(c.bh);
        const uint8_t* rom = pc::far_ptr(fi.seg, fi.off, static_cast<size_t>(256 * c.height));
        // A null pointer must end the test here, since memcmp would read through it.
        ASSERT_NE(rom, nullptr) << int(c.bh);
        EXPECT_EQ(std::memcmp(rom, c.rows, static_cast<size_t>(256 * c.height)), 0) << int(c.bh);
        // The same font is read through peek8 as well: for 16 rows, 'A' * 16 + 3 is offset 1043,
        // the fourth row of the letter.
        EXPECT_EQ(pc::peek8(fi.seg, static_cast<uint16_t>(fi.off + 'A' * c.height + 3)),
                  c.rows['A' * c.height + 3]);
    }
    EXPECT_EQ(bios::font_info(1).bytes_per_char, 16);
    EXPECT_EQ(bios::font_info(1).rows_minus_1, 24);
    ASSERT_TRUE(pc::select_machine("cga"));
    EXPECT_EQ(bios::font_info(3).seg, 0);
}

TEST(VideoBios, BlinkAndOverscanOnEgaClass) {
    ASSERT_TRUE(pc::select_machine("vga"));
    pc::inp(0x3DA); // attribute controller to index
    // Port 3C0h takes index and data in turn, so the read of 3DAh must come first. 30h is index
    // 10h with bit 5 set, which keeps the display on.
    pc::outp(0x3C0, 0x30);
    uint8_t mode_control = pc::inp(0x3C1);
    EXPECT_TRUE(mode_control & 0x08);
    bios::set_blink(false);
    pc::inp(0x3DA);
    pc::outp(0x3C0, 0x30);
    EXPECT_FALSE(pc::inp(0x3C1) & 0x08);
    bios::set_overscan(0x3F);
    pc::inp(0x3DA);
    pc::outp(0x3C0, 0x31);
    EXPECT_EQ(pc::inp(0x3C1), 0x3F);
}

TEST(VideoBios, EgaInformationAndDisplayCombination) {
    struct {
        const char* profile;
        uint8_t bl, cl, al, active, inactive;
    } cases[] = {
        {"vga", 0x03, 0x09, 0x1A, 0x08, 0x00},      {"vga+mda", 0x03, 0x09, 0x1A, 0x08, 0x01},
        {"mcga", 0x10, 0x00, 0x1A, 0x0C, 0x00},     {"ega", 0x03, 0x09, 0x00, 0x00, 0x00},
        {"ega-mono", 0x03, 0x0B, 0x00, 0x00, 0x00}, {"cga", 0x10, 0x00, 0x00, 0x00, 0x00},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(pc::select_machine(c.profile));
        auto e = bios::ega_info();
        EXPECT_EQ(e.bl, c.bl) << c.profile;
        // BL = 10h means that no EGA information came back, so CL is compared only for the other
        // profiles.
        if (c.bl != 0x10) {
            EXPECT_EQ(e.cl, c.cl) << c.profile;
        }
        auto d = bios::display_combination();
        EXPECT_EQ(d.al, c.al) << c.profile;
        EXPECT_EQ(d.active, c.active) << c.profile;
        EXPECT_EQ(d.inactive, c.inactive) << c.profile;
    }
}

} // namespace
