// tk_init on the emulated VGA with the real display library: its error codes and the screen
// port it sets up.
#include "toolkit/colours.h"
#include "toolkit/startup.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include "core_test_util.h"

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
                    {4, "Press a key"}};
    }
    void TearDown() override {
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
    Port* screen = tk_init(nullptr, 0, nullptr, 0, 0, 0);
    ASSERT_NE(screen, nullptr) << tk_error();
    EXPECT_EQ(screen->bounds.bottom, 480);
    EXPECT_EQ(screen->bounds.right, 640);
    EXPECT_EQ(screen->text_mode, 1);
    EXPECT_EQ(colour_pair(19).fg, 38 % 16);
    EXPECT_EQ(cell_height(), 16);
    EXPECT_EQ(cell_width(), 8);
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

} // namespace
