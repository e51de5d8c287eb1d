// tk_init on the emulated VGA with the real display library: its error codes and the screen
// port it sets up.
#include "toolkit/colours.h"
#include "toolkit/events.h"
#include "toolkit/startup.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include "tests/support/support.h"

#include "platform/pc/bios.h"
#include "platform/pc/frame.h"
#include "platform/pc/pc.h"
#include "screenfont/screenfont.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The strings file steers start-up: entry 2 names the colour file, 3 the charset file, 5 gives the
// disk-error box, and 7 and 51 to 55 its texts and answer letters. A test changes entries_ or the
// colour file first and then calls open_strings(), as later changes to the map no longer reach the
// file.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("YX_MACHINE", "vga", 1);
        colours_ = dir_.write("ORVA.COL", colour_lines(40));
        entries_ = {{1, "Loading the screen font"},
                    {2, colours_},
                    {3, YX_BIN_DIR "/CHARS.RSC"},
                    {4, "Press a key"},
                    {5, "12!5!13!75!"},
                    {7, "Disk problem on drive "},
                    {51, "Retry"},
                    {52, "Fail"},
                    {53, "Ignore"},
                    {54, "Abort"},
                    {55, "RFIA"}};
    }
    // These calls also run after tests in which tk_init returned null or which have closed
    // everything themselves. YX_FAULT is cleared so that a refused open can't reach the next test.
    void TearDown() override {
        ev_close();
        tk_close();
        str_close();
        ::unsetenv("YX_FAULT");
    }
    // Line i holds i % 16. negative_at is a 0-based line that gets -1 instead; its default matches
    // no line.
    static std::string colour_lines(int n, int negative_at = -1) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            s += (i == negative_at ? std::string("-1") : std::to_string(i % 16)) + "\n";
        }
        return s;
    }
    // Writes a strings file with the entries set up, padded to 55 entries, and opens it.
    void open_strings() {
        std::string file = "55\r\n";
        int n = 0;
        for (auto& [number, text] : entries_) {
            file += std::to_string(number) + ": \"" + text + "\"\r\n";
            ++n;
        }
        // Fillers are numbered from 1000 so that they don't meet a real entry, and they go on
        // until the file has the 55 entries its first line announces. With the 11 standard entries
        // that makes 44 fillers, with one erased 45.
        for (int i = 1000; n < 55; ++i, ++n)
            file += std::to_string(i) + ": \"x\"\r\n";
        ASSERT_EQ(str_open(dir_.write("ORVA.STR", file).c_str()), 0);
    }
    test_support::ScratchDir dir_;
    std::string colours_;
    std::map<int, std::string> entries_;
};

TEST_F(StartupTest, OpensTheScreenPort) {
    open_strings();
    ASSERT_TRUE(pc::select_machine("vga"));
    const int mode_before = bios::get_video_mode().mode;
    Port* screen = tk_init(nullptr, 0, nullptr, 0, 0, 0);
    ASSERT_NE(screen, nullptr) << tk_error();
    EXPECT_EQ(screen->bounds.bottom, 480);
    EXPECT_EQ(screen->bounds.right, 640);
    EXPECT_EQ(screen->text_mode, 1);
    EXPECT_EQ(colour_pair(19).fg, 38 % 16);
    EXPECT_EQ(cell_height(), 16);
    EXPECT_EQ(cell_width(), 8);
    EXPECT_EQ(bios::get_video_mode().mode, 0x12);
    tk_close();
    EXPECT_EQ(bios::get_video_mode().mode, mode_before) << "the mode found at start comes back";
}

TEST_F(StartupTest, AnUnsupportedDisplayStopsStartUp) {
    open_strings();
    ASSERT_TRUE(pc::select_machine("sharp-lcd"));
    tk_set_error(0);
    EXPECT_EQ(tk_init(nullptr, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(tk_error(), 3) << "the display library's code";
    ASSERT_TRUE(pc::select_machine("vga"));
}

// A font that exists but can't be opened makes tk_init fail, while a font file that isn't there
// only leaves an error code behind, as AMissingScreenFontIsTolerated shows.
TEST_F(StartupTest, AScreenFontThatCannotBeOpenedStopsStartUp) {
    open_strings();
    // The font is there, but its open is refused.
    const std::string font = dir_.write("SHUT.CHR", std::string("\xFEx\xFD"));
    ::setenv("YX_FAULT", "openfail:*.CHR", 1);
    tk_set_error(0);
    EXPECT_EQ(tk_init(nullptr, 0, font.c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(tk_error(), 1);
}

TEST_F(StartupTest, ColourFileErrors) {
    struct Case {
        const char* what;
        std::string bytes;
        int error;
    } cases[] = {{"39 lines", colour_lines(39), 103},
                 {"a negative value", colour_lines(40, 30), 103},
                 {"no such file", "", 102}};
    // The missing file must come last: its branch points entry 2 elsewhere for good, and the other
    // cases need that entry to name the ORVA.COL they rewrite.
    for (const Case& c : cases) {
        if (c.error == 102) {
            entries_[2] = dir_.path().string() + "/NOSUCH.COL";
        } else {
            dir_.write("ORVA.COL", c.bytes);
        }
        open_strings();
        tk_set_error(0);
        EXPECT_EQ(tk_init(nullptr, 0, nullptr, 0, 0, 0), nullptr) << c.what;
        EXPECT_EQ(tk_error(), c.error) << c.what;
        str_close();
    }
}

// A null first argument leaves the charset path to entry 3, and the second call passes a path
// itself. Both files are missing, and the error is cleared between the calls so that the second
// 100 is a new one.
TEST_F(StartupTest, CharsetFileNotFound) {
    entries_[3] = dir_.path().string() + "/NOSUCH.RSC";
    open_strings();
    EXPECT_EQ(tk_init(nullptr, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(tk_error(), 100);
    tk_set_error(0);
    EXPECT_EQ(tk_init((dir_.path().string() + "/OTHER.RSC").c_str(), 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(tk_error(), 100);
}

TEST_F(StartupTest, AMissingScreenFontIsTolerated) {
    open_strings();
    tk_set_error(0);
    EXPECT_NE(tk_init(nullptr, 0, (dir_.path().string() + "/NOFONT.CHR").c_str(), 0, 0, 0),
              nullptr);
    EXPECT_EQ(tk_error(), 6) << "the display library's code shows through";
}

// tk_init succeeds in each case; it is ev_init that refuses. The box is top, left, bottom and
// right in cells, so 0!0!30!80! is the whole 640 by 480 screen, at 4 bits a pixel 153,600 bytes
// and well over the limit.
TEST_F(StartupTest, InputLayerNeedsTheDiskErrorBoxAndItsTexts) {
    const std::map<int, std::string> all = entries_;
    struct Case {
        const char* what;
        int entry;
        const char* text; // null: the entry is left out
        bool ready;
    } cases[] = {{"everything there", 5, "12!5!13!75!", true},
                 {"no box", 5, nullptr, false},
                 {"a box that is not numbers", 5, "12!5!x!75!", false},
                 {"a box whose image exceeds 64 KB", 5, "0!0!30!80!", false},
                 {"no disk-error text", 7, nullptr, false},
                 {"no abort choice", 54, nullptr, false},
                 {"no answer letters", 55, nullptr, false}};
    for (const Case& c : cases) {
        entries_ = all;
        if (c.text) {
            entries_[c.entry] = c.text;
        } else {
            entries_.erase(c.entry);
        }
        open_strings();
        ASSERT_NE(tk_init(nullptr, 0, nullptr, 0, 0, 0), nullptr) << c.what;
        EXPECT_EQ(ev_init(), c.ready) << c.what;
        ev_close();
        tk_close();
        str_close();
    }
}

// Drawing through ports on the real display library: local coordinates, clipping, the pen,
// text widths and the pixel operations.
class DrawingTest : public StartupTest {
protected:
    // The order matters: the base class fills entries_, open_strings() writes them out, and
    // tk_init reads them. Local (0, 0) of the port is then pixel x 80, y 96; its last column is
    // 239 and its last row 191.
    void SetUp() override {
        StartupTest::SetUp();
        open_strings();
        ASSERT_TRUE(pc::select_machine("vga"));
        ASSERT_NE(tk_init(nullptr, 0, nullptr, 0, 0, 0), nullptr) << tk_error();
        port_init(&port_);
        port_set_bounds(Rect{96, 80, 192, 240}); // 6 x 20 cells
    }
    // Decodes the whole frame for one pixel, so a test that looks at many should decode once and
    // index the frame itself, as the glyph row test does. The coordinates are global, x first.
    static int pixel(int x, int y) {
        pc::Frame f = pc::decode_frame(false);
        return f.pixels[static_cast<std::size_t>(y * f.width + x)];
    }
    Port port_;
};

TEST_F(DrawingTest, RectanglesAreLocalAndClippedToThePort) {
    const int desktop = pixel(0, 479);
    colors_set(15, 4);
    rect_clear(Rect{-50, -50, 200, 300}); // larger than the port on every side
    const int red = pixel(80, 96);
    EXPECT_NE(red, desktop);
    EXPECT_EQ(pixel(239, 191), red) << "the port's last pixel";
    EXPECT_EQ(pixel(79, 96), desktop) << "left of the port";
    EXPECT_EQ(pixel(240, 150), desktop) << "right of the port";
    EXPECT_EQ(pixel(100, 192), desktop) << "below the port";
    EXPECT_EQ(pixel(100, 95), desktop) << "above the port";
    int16_t y = 100, x = 90;
    pt_to_local(&y, &x);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(x, 10);
    pt_to_global(&y, &x);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(x, 90);

    // This is one cell, global columns 80 to 87: the bottom and right of a Rect are exclusive, so
    // column 88 keeps its colour.
    rect_invert(Rect{0, 0, 16, 8});
    EXPECT_NE(pixel(80, 96), red);
    EXPECT_EQ(pixel(88, 96), red);
    rect_invert(Rect{0, 0, 16, 8});
    EXPECT_EQ(pixel(80, 96), red) << "inverting twice gives the picture back";
}

TEST_F(DrawingTest, ScrollingMovesTheContents) {
    colors_set(15, 4);
    rect_clear(Rect{0, 0, 96, 160});
    colors_set(15, 2);
    rect_clear(Rect{0, 0, 16, 8});
    const int green = pixel(80, 96);
    // The green cell starts at y 96 and moves by 16 to 112, then by 8 from x 80 to 88. The check
    // at y 128 would catch a scroll of two cells.
    rect_scroll_v(Rect{0, 0, 96, 160}, 16);
    EXPECT_EQ(pixel(80, 112), green) << "one cell down";
    rect_scroll_h(Rect{0, 0, 96, 160}, 8);
    EXPECT_EQ(pixel(88, 112), green) << "one cell right";
    EXPECT_NE(pixel(88, 128), green) << "no further";
}

TEST_F(DrawingTest, ThePenAndTextWidthsInEachTextMode) {
    colors_set(15, 4);
    for (int mode : {kTextSymbols, kTextInterface, kTextConsole}) {
        SCOPED_TRACE(mode);
        text_mode_set(mode);
        pen_move_to(16, 8);
        draw_text("AB");
        int y = 0, x = 0;
        pen_get(&y, &x);
        EXPECT_EQ(y, 16);
        EXPECT_EQ(x, 8 + 2 * cell_width()) << "the pen follows the text";
        EXPECT_EQ(text_width("ABC"), 3 * cell_width());
        EXPECT_EQ(char_length("AB"), 1);
        EXPECT_EQ(char_length(""), 0);
        // char_before_length looks back from its first argument but not past the second, the start
        // of the text: 1 byte before the 'B', 0 at the start itself.
        const char* text = "AB";
        EXPECT_EQ(char_before_length(text + 1, text), 1);
        EXPECT_EQ(char_before_length(text, text), 0);
    }
    // Console text drew something where the pen was.
    EXPECT_NE(pixel(80 + 8, 96 + 16 + 7), pixel(80 + 40, 96 + 16 + 7));
    pen_move_to(0, 0);
    pen_cell_down();
    pen_cell_right();
    int y = 0, x = 0;
    pen_get(&y, &x);
    EXPECT_EQ(y, cell_height());
    EXPECT_EQ(x, cell_width());
}

TEST_F(DrawingTest, ScreenFontTextIsMeasuredAsItIsDrawn) {
    // In the sample font a diacritic typed after its letter is laid over it: one cell.
    ASSERT_EQ(sf_load_font(nullptr, YX_BIN_DIR "/PHONETIC.CHR"), 1);
    colors_set(15, 4);
    text_mode_set(1);
    for (const char* text : {"e`'", "a`-`'n", "e=s", "x"}) {
        SCOPED_TRACE(text);
        pen_move_to(0, 0);
        draw_text(text);
        int y = 0, x = 0;
        pen_get(&y, &x);
        // The pen starts at 0, so its x after drawing is the drawn width, and text_width has to
        // agree with it. The width also depends on the current attribute: after attr_set(4) the
        // same "e`'" measures two cells instead of one.
        EXPECT_EQ(text_width(text), x);
    }
    EXPECT_EQ(text_width("e`'"), cell_width());
    attr_set(4);
    EXPECT_EQ(text_width("e`'"), 2 * cell_width());
    sf_unload_font();
}

TEST_F(DrawingTest, AGlyphRowOfTwoDrawsOnlyItsEnds) {
    colors_set(15, 4);
    rect_clear(Rect{0, 0, 96, 160});
    const int red = pixel(80, 96);
    pen_move_to(0, 0);
    glyph_row(2, 38); // bottom row of a dialog frame: two glyphs, no middle piece
    int y = 0, x = 0;
    pen_get(&y, &x);
    EXPECT_EQ(x, 2 * cell_width());
    bool third_cell_untouched = true;
    const pc::Frame f = pc::decode_frame(false);
    // The third cell covers x 96 to 103 and y 96 to 111: the port's left edge at 80 plus two cells
    // of 8.
    for (int py = 96; py < 112; ++py) {
        for (int px = 96; px < 104; ++px) {
            if (f.pixels[static_cast<std::size_t>(py * f.width + px)] != red) {
                third_cell_untouched = false;
            }
        }
    }
    EXPECT_TRUE(third_cell_untouched);
}

TEST_F(DrawingTest, TheBusyPointerIsTheHourglassOfTheMouseDriver) {
    ASSERT_TRUE(ev_init());
    ASSERT_TRUE(ev_mouse_present());
    auto picture = [] { return pc::decode_frame(true).pixels; };
    // The arrow and the picture without a pointer are taken first as references, because the
    // hourglass has to differ from both. decode_frame(true) includes the pointer.
    ms_set_pointer(0);
    const std::vector<uint8_t> arrow = picture();
    ms_hide();
    const std::vector<uint8_t> hidden = picture();
    ms_show();
    EXPECT_NE(arrow, hidden) << "the pointer is drawn over the picture";
    busy_begin();
    const std::vector<uint8_t> hourglass = picture();
    EXPECT_NE(hourglass, arrow);
    EXPECT_NE(hourglass, hidden);
    busy_begin();
    busy_end(); // one end is enough
    EXPECT_FALSE(busy_active());
    EXPECT_EQ(picture(), arrow);
    ms_set_pointer(3);
    EXPECT_EQ(picture(), hourglass) << "shape 3 is the busy shape";
}

} // namespace
