// tk_init on the emulated VGA with the real display library: its error codes and the screen
// port it sets up.
#include "toolkit/colours.h"
#include "toolkit/events.h"
#include "toolkit/startup.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include "core_test_util.h"

#include "platform/pc/bios.h"
#include "platform/pc/pc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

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
    void TearDown() override {
        ev_close();
        tk_close();
        str_close();
        ::unsetenv("YX_FAULT");
    }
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
        for (int i = 1000; n < 55; ++i, ++n)
            file += std::to_string(i) + ": \"x\"\r\n";
        ASSERT_EQ(str_open(dir_.write("ORVA.STR", file).c_str()), 0);
    }
    ScratchDir dir_;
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

TEST_F(StartupTest, AScreenFontThatCannotBeOpenedStopsStartUp) {
    open_strings();
    // A directory of that name exists but cannot be read as a file.
    std::string font = dir_.write("FONTDIR.CHR/keep", "");
    font = dir_.path() + "/FONTDIR.CHR";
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
    for (const Case& c : cases) {
        if (c.error == 102) {
            entries_[2] = dir_.path() + "/NOSUCH.COL";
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

TEST_F(StartupTest, CharsetFileNotFound) {
    entries_[3] = dir_.path() + "/NOSUCH.RSC";
    open_strings();
    EXPECT_EQ(tk_init(nullptr, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(tk_error(), 100);
    tk_set_error(0);
    EXPECT_EQ(tk_init((dir_.path() + "/OTHER.RSC").c_str(), 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(tk_error(), 100);
}

TEST_F(StartupTest, AMissingScreenFontIsTolerated) {
    open_strings();
    tk_set_error(0);
    EXPECT_NE(tk_init(nullptr, 0, (dir_.path() + "/NOFONT.CHR").c_str(), 0, 0, 0), nullptr);
    EXPECT_EQ(tk_error(), 6) << "the display library's code shows through";
}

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

} // namespace
