// Detection of every machine profile, and the geometry and modes the screen opens in.
#include "platform/pc/bios.h"
#include "screen_test_util.h"

using namespace sftest;

namespace {

// Runs each machine profile through detection alone. Selecting the machine has to come first,
// since sf_init looks at the selected one, and the adapter can be read from sf_info without
// opening a screen.
TEST(Detect, EveryProfile) {
    struct Case {
        const char* profile;
        int type;
    };
    // In the profiles with two adapters only one type is reported. A Hercules card gives way to a
    // VGA (5) but is chosen over a CGA (6).
    const Case cases[] = {
        {"vga", 5},
        {"mcga", 2},
        {"ega", 3},
        {"ega-colour", 3},
        {"ega-mono", 3},
        {"cga", 2},
        {"mda", 1},
        {"hercules", 6},
        {"toshiba-t1000se", 10},
        {"toshiba-t1000xe", 10},
        {"toshiba-t1000le", 10},
        {"toshiba-t1200xe", 10},
        {"toshiba-t3100", 10},
        {"vga+mda", 5},
        {"vga+hercules", 5},
        {"ega+mda", 3},
        {"cga+mda", 2},
        {"cga+hercules", 6},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(pc::select_machine(c.profile)) << c.profile;
        EXPECT_EQ(sf_init(0, kCharsets.c_str()), 1) << c.profile;
        SfInfo i;
        sf_info(&i);
        EXPECT_EQ(i.adapter, c.type) << c.profile;
    }
}

TEST(Detect, SharpRefused) {
    for (const auto& [profile, error] :
         {std::pair{"sharp-lcd", SF_ERR_SHARP_LCD}, std::pair{"sharp-crt", SF_ERR_SHARP_CRT}}) {
        ASSERT_TRUE(pc::select_machine(profile));
        // The refusal comes from sf_init, before any screen is opened, and each of the two
        // displays has its own error code.
        EXPECT_EQ(sf_init(0, kCharsets.c_str()), 0) << profile;
        EXPECT_EQ(sf_error(), error) << profile;
    }
    EXPECT_STREQ(sf_error_text(SF_ERR_SHARP_CRT),
                 "Sorry, this version does not support screen output to\nthe Sharp external CRT");
}

TEST(Detect, ActiveAdapterFollowsTheVideoMode) {
    // Both a colour and a monochrome adapter: the one matching the start-up mode is primary.
    // With a Hercules card the display the BIOS reports active decides.
    struct Case {
        const char* profile;
        const char* mode;
        int type;
    };
    for (const Case& c :
         {Case{"cga+mda", "7", SF_ADAPTER_MDA}, Case{"cga+mda", "3", SF_ADAPTER_CGA},
          Case{"vga+mda", "7", SF_ADAPTER_MDA}, Case{"vga+mda", "3", SF_ADAPTER_VGA},
          Case{"vga+hercules", "7", SF_ADAPTER_HERCULES},
          Case{"vga+hercules", "3", SF_ADAPTER_VGA}}) {
        // The mode has to be in the environment before the machine is selected, because it is the
        // mode that machine starts in. The same profile then gives two different adapters.
        setenv("YX_INITIAL_MODE", c.mode, 1);
        ASSERT_TRUE(pc::select_machine(c.profile));
        EXPECT_EQ(sf_init(0, kCharsets.c_str()), 1);
        SfInfo i;
        sf_info(&i);
        EXPECT_EQ(i.adapter, c.type) << c.profile << " mode " << c.mode;
    }
    // Later tests expect each machine to start in its own mode.
    unsetenv("YX_INITIAL_MODE");
}

// Adds nothing to Screen but a suite name of its own. The inherited TearDown closes the screen, so
// a test may end with it open.
class Modes : public Screen {};

TEST_F(Modes, DefaultGeometryPerAdapter) {
    struct Case {
        const char* profile;
        int width, height, cell_height, rows, mode;
    };
    // Rows are normally height divided by cell height, as in 480 / 16 = 30. The Hercules is the
    // exception: 25 rows of 14 lines need 350, two more than its 348, and 25 are still reported.
    // Its mode is -1 because its graphics are not reached through a BIOS mode number.
    const Case cases[] = {
        {"vga", 640, 480, 16, 30, 0x12},
        {"ega", 640, 350, 14, 25, 0x10},
        {"cga", 640, 200, 8, 25, 6},
        {"mcga", 640, 200, 8, 25, 6},
        {"toshiba-t3100", 640, 400, 16, 25, 0x74},
        {"hercules", 720, 348, 14, 25, -1},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(open(c.profile)) << c.profile;
        const SfInfo i = info();
        EXPECT_EQ(i.graphics, 1) << c.profile;
        EXPECT_EQ(i.screen_width, c.width) << c.profile;
        EXPECT_EQ(i.screen_height, c.height) << c.profile;
        EXPECT_EQ(i.cell_width, 8) << c.profile;
        EXPECT_EQ(i.cell_height, c.cell_height) << c.profile;
        EXPECT_EQ(i.rows, c.rows) << c.profile;
        EXPECT_EQ(i.columns, c.width / 8) << c.profile;
        EXPECT_EQ(i.symbol_advance, 8) << c.profile;
        if (c.mode >= 0) {
            EXPECT_EQ(bios::get_video_mode().mode, c.mode) << c.profile;
        }
        EXPECT_TRUE(sf_test_flags(SF_FLAG_OPEN));
        sf_close();
        EXPECT_FALSE(sf_test_flags(SF_FLAG_OPEN));
        // Closing must leave the graphics mode again, not just clear the flag.
        EXPECT_NE(bios::get_video_mode().mode, c.mode) << c.profile;
    }
}

TEST_F(Modes, TextModes) {
    ASSERT_TRUE(open("mda"));
    SfInfo i = info();
    EXPECT_EQ(i.graphics, 0);
    EXPECT_EQ(i.columns, 80);
    EXPECT_EQ(i.rows, 25);
    // In text mode sizes are counted in character cells, so the screen is 80 wide and a cell is 1
    // by 1.
    EXPECT_EQ(i.screen_width, 80);
    EXPECT_EQ(i.cell_width, 1);
    EXPECT_EQ(i.symbol_advance, 1);
    EXPECT_EQ(i.symbol_height, 1);
    EXPECT_EQ(bios::get_video_mode().mode, 7);
    sf_close();
    // A forced type without a graphics mode opens in text mode, on a VGA too.
    ASSERT_TRUE(open("vga", 1, 0, 0, 0, 0, 1, SF_ADAPTER_MDA));
    EXPECT_EQ(info().graphics, 0);
    sf_close();
    // Without graphics a VGA opens in mode 2, while the MDA above uses mode 7.
    ASSERT_TRUE(open("vga", 0));
    EXPECT_EQ(info().graphics, 0);
    EXPECT_EQ(info().rows, 25);
    EXPECT_EQ(bios::get_video_mode().mode, 2);
}

TEST_F(Modes, ForcedToshibaAnywhere) {
    // The forced type overrides detection: the machine is a VGA but gets the 640 by 400 mode of
    // the Toshiba.
    ASSERT_TRUE(open("vga", 1, 0, 0, 0, 0, 1, SF_ADAPTER_TOSHIBA));
    EXPECT_EQ(bios::get_video_mode().mode, 0x74);
    EXPECT_EQ(info().screen_width, 640);
    EXPECT_EQ(info().screen_height, 400);
}

TEST_F(Modes, CellSizesAreClamped) {
    // Each side of a cell is held between 8 and 32, and rows and columns follow from the clamped
    // size: 480 / 32 = 15 here, and 640 / 32 = 20 for the wide cell below.
    ASSERT_TRUE(open("vga", 1, 4, 40));
    EXPECT_EQ(info().cell_width, 8);
    EXPECT_EQ(info().cell_height, 32);
    EXPECT_EQ(info().rows, 15);
    sf_close();
    ASSERT_TRUE(open("vga", 1, 40, 4));
    EXPECT_EQ(info().cell_width, 32);
    EXPECT_EQ(info().cell_height, 8);
    EXPECT_EQ(info().columns, 20);
}

TEST_F(Modes, LoadedFontSetsTheCellAndSelectsGraphics) {
    test_support::ScratchDir dir;
    const std::string font =
        dir.write("TALL.CHR", cat({{253, 20, 254}, text("x"), {253}, text("X")}));
    // The open() helper runs sf_init and sf_open back to back. The font has to be loaded between
    // them, so the steps are written out.
    ASSERT_TRUE(pc::select_machine("vga"));
    ASSERT_EQ(sf_init(0, kCharsets.c_str()), 1);
    ASSERT_EQ(sf_load_font(nullptr, font.c_str()), 1);
    // Graphics and all sizes are passed as 0, so both the graphics mode and the height of 20 must
    // come from the font. The base set is separate and stays at 16.
    ASSERT_EQ(sf_open(0, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(info().graphics, 1);
    EXPECT_EQ(info().cell_height, 20);
    EXPECT_EQ(info().font_height, 20);
    EXPECT_EQ(info().base_height, 16);
    EXPECT_STREQ(info().font_path, font.c_str());
}

TEST_F(Modes, MissingCharsetFile) {
    // A CGA has no ROM sets: they must come from the file.
    ASSERT_TRUE(pc::select_machine("cga"));
    // A missing file is no error yet at this point. It counts only when sf_open needs something
    // from it.
    ASSERT_EQ(sf_init(0, "/nonexistent/CHARS.RSC"), 1);
    EXPECT_EQ(sf_open(1, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(sf_error(), SF_ERR_BASE_SETS);
    sf_close();
    // A VGA takes its sets from the ROM; only the symbols are missing.
    ASSERT_TRUE(pc::select_machine("vga"));
    ASSERT_EQ(sf_init(0, "/nonexistent/CHARS.RSC"), 1);
    EXPECT_EQ(sf_open(1, 0, 0, 0, 0, 1), 0);
    EXPECT_EQ(sf_error(), SF_ERR_SYMBOLS);
    sf_close();
    // The same machine and file as before, but no symbols are asked for, so the open succeeds and
    // the old error is cleared.
    ASSERT_EQ(sf_open(1, 0, 0, 0, 0, 0), 1);
    EXPECT_EQ(sf_error(), 0);
}

TEST_F(Modes, BaseSetHeights) {
    struct Case {
        int text_height;
        int base_height;
    };
    // The base set is the tallest of 8, 10, 14 and 16 that does not exceed the text height: 13
    // gives 10, 15 gives 14, and 30 stops at 16.
    for (const Case& c : {Case{9, 8}, Case{10, 10}, Case{13, 10}, Case{14, 14}, Case{15, 14},
                          Case{16, 16}, Case{30, 16}}) {
        ASSERT_TRUE(open("cga", 1, 0, 0, c.text_height));
        EXPECT_EQ(info().base_height, c.base_height) << c.text_height;
        sf_close();
    }
}

TEST_F(Modes, FlagsAndVersion) {
    ASSERT_TRUE(open("vga"));
    sf_set_flags(SF_FLAG_CONTROLS | SF_FLAG_CODES);
    // The result is the set bits within the mask, not just true or false. SF_FLAG_OPEN was set by
    // the open and survives the calls that change other flags.
    EXPECT_EQ(sf_test_flags(0xFF), SF_FLAG_OPEN | SF_FLAG_CONTROLS | SF_FLAG_CODES);
    sf_clear_flags(SF_FLAG_CODES);
    EXPECT_EQ(sf_test_flags(SF_FLAG_CODES), 0u);
    EXPECT_STREQ(sf_version(), "2.2b, 24-Jan-91");
}

} // namespace
