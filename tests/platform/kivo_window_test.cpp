// KIVO's screen in a window of a virtual X server: the machine it shows when YX_MACHINE is
// unset, the window's size on every kind of display, and what closing the window does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "screenfont/screenfont.h"
#include "x_display.h"

namespace {

using yxtest::Shot;
using yxtest::Xvfb;

const std::string kBin = YX_BIN_DIR;

// One record whose reversal shows the eng (ŋ, not in code page 437) in row 3, column 6.
constexpr const char* kRecord = "\\lx \xC5\x8B"
                                "a\r\n\\ps n\r\n\\ge word\r\n\\dn mot\r\n";

class KivoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        YX_REQUIRE_TOOL("Xvfb");
        YX_REQUIRE_TOOL("xdotool");
        YX_REQUIRE_TOOL("xwd");
        ASSERT_TRUE(x_.start()) << x_.log();
        dir_.write("eng.sfm", kRecord);
    }

    // KIVO reversing the record onto the screen, in a window; `env` adds to the display.
    test_support::Program kivo(const std::string& font, std::vector<std::string> env) const {
        env.push_back(yxtest::asan_without_leak_checks());
        return {.argv = {YX_KIVO, "-s", "-a", std::string(YX_SOURCE_DIR) + "/examples/hdi.ans",
                         "-f", kBin + "/" + font, "eng.sfm"},
                .env = x_.env(env),
                .cwd = dir_.path(),
                .merge_error = true};
    }

    // Waits until the window's screenshot is `width` x `height` and `shows` holds for it.
    bool window_shows(const std::string& window, int width, int height,
                      const std::function<bool(const Shot&)>& shows = {}) {
        return yxtest::wait_for(
            [&] {
                return yxtest::take_shot(x_, window, dir_ / "shot.xwd", shot_) &&
                       shot_.width == width && shot_.height == height && (!shows || shows(shot_));
            },
            20);
    }

    void press_enter(const std::string& window) {
        x_.tool({"xdotool", "windowfocus", "--sync", window});
        x_.tool({"xdotool", "key", "Return"});
    }

    // Runs KIVO until its window is `width` x `height` and `shows` holds, then answers its
    // closing question: it ends with status 0.
    void expect_closing_screen(const test_support::Program& program, int width, int height,
                               const std::function<bool(const Shot&)>& shows = {}) {
        test_support::Child k(program);
        ASSERT_TRUE(k.started());
        const std::string window = x_.window("kivo");
        ASSERT_FALSE(window.empty()) << k.out_so_far();
        EXPECT_TRUE(window_shows(window, width, height, shows))
            << shot_.width << " x " << shot_.height << "\n"
            << k.out_so_far();
        press_enter(window);
        const test_support::Outcome end = k.finish(30);
        EXPECT_EQ(end.status, 0) << end.out;
    }

    test_support::ScratchDir dir_;
    Xvfb x_{dir_};
    Shot shot_;
};

// The eng's bitmap in the UTF-8 font of 16 rows, one byte a row.
std::string eng_bitmap() {
    const std::string font = kBin + "/UTF8-16.CHR";
    if (sf_load_font(nullptr, font.c_str()) != 1) return "";
    const std::uint8_t* e = sf_find_entry("\xC5\x8B", 1);
    std::string rows;
    if (e && e[4 + e[3]] == SF_CODE_GLYPH)
        rows.assign(reinterpret_cast<const char*>(e) + 4 + e[3] + 4, 16);
    sf_unload_font();
    return rows;
}

TEST_F(KivoWindow, WithoutYxMachineTheWindowIsAVgaShowingTheUtf8Font) {
    const std::string eng = eng_bitmap();
    ASSERT_EQ(eng.size(), 16u);
    // The eng's cell: column 6, row 3 of 8 x 16 cells, each pixel 2 x 2 in the window.
    auto shows_eng = [&eng](const Shot& s) {
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 8; ++c) {
                const bool ink =
                    static_cast<unsigned char>(eng[static_cast<size_t>(r)]) & (0x80 >> c);
                if ((s.at(80 + 2 * c, 64 + 2 * r) != 0) != ink) return false;
            }
        return true;
    };
    // As scripts/run starts it (YX_DISPLAY=sdl), and with no YX_DISPLAY either.
    for (const char* display : {"YX_DISPLAY=sdl", "YX_DISPLAY="}) {
        SCOPED_TRACE(display);
        expect_closing_screen(kivo("UTF8-16.CHR", {display}), 1280, 960, shows_eng);
    }
}

TEST_F(KivoWindow, TheWindowHasTheSizeOfThePictureTheAdapterShows) {
    struct Case {
        const char* profile;
        const char* font;
        int width, height; // the picture at the default scale of 2
    };
    const Case cases[] = {
        {"vga", "UTF8-16.CHR", 1280, 960},
        {"ega", "UTF8-14.CHR", 1280, 700},
        {"cga", "UTF8-8.CHR", 1280, 800}, // 200 rows shown twice
        {"mcga", "UTF8-8.CHR", 1280, 800},
        {"hercules", "UTF8-14.CHR", 1440, 696},
        {"cga+hercules", "UTF8-14.CHR", 1440, 696}, // the Hercules card is the one used
        {"toshiba-t3100", "UTF8-16.CHR", 1280, 800},
        {"mda", "UTF8-16.CHR", 1440, 700}, // text mode, 9 x 14 cells
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        expect_closing_screen(
            kivo(c.font, {"YX_DISPLAY=sdl", std::string("YX_MACHINE=") + c.profile}), c.width,
            c.height);
    }
}

// Closing the window is one request to end (Ctrl-Break for KIVO: status 1), however many
// events the window system sends for it; only a second close ends a program that does not
// listen (status 3).
TEST_F(KivoWindow, OneCloseIsOneRequestToEnd) {
    test_support::Child k(kivo("UTF8-16.CHR", {"YX_DISPLAY=sdl", "YX_MACHINE=vga"}));
    ASSERT_TRUE(k.started());
    const std::string window = x_.window("kivo");
    ASSERT_FALSE(window.empty()) << k.out_so_far();
    ASSERT_TRUE(window_shows(window, 1280, 960)) << k.out_so_far();
    test_support::run({.argv = {X_CLOSE_WINDOW, window}, .env = x_.env()});
    const test_support::Outcome end = k.finish(30);
    EXPECT_EQ(end.status, 1) << end.out;

    test_support::Child stubborn(
        {.argv = {YX_SCREEN_DEMO, "stubborn"},
         .env = x_.env({"YX_DISPLAY=sdl", "YX_MACHINE=mda", yxtest::asan_without_leak_checks()}),
         .merge_error = true});
    const std::string demo = x_.window("yx_screen_demo");
    ASSERT_FALSE(demo.empty()) << stubborn.out_so_far();
    ASSERT_TRUE(window_shows(demo, 1440, 700)) << stubborn.out_so_far(); // text on an MDA
    test_support::run({.argv = {X_CLOSE_WINDOW, demo}, .env = x_.env()});
    EXPECT_FALSE(yxtest::wait_for([&] { return !stubborn.running(); }, 2))
        << "the first close ended the program";
    test_support::run({.argv = {X_CLOSE_WINDOW, demo}, .env = x_.env()});
    const test_support::Outcome gone = stubborn.finish(30);
    EXPECT_EQ(gone.status, 3) << gone.out;
}

} // namespace
