// ORVA in a window of a virtual X server, as a user with a display starts it: the machine it
// shows when YX_MACHINE is unset, a menu command typed into the window, and closing the window
// as the Exit command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/x_display.h"

namespace {

using yxtest::Shot;
using yxtest::Xvfb;

class OrvaWindow : public ::testing::Test {
protected:
    void SetUp() override {
        YX_REQUIRE_TOOL("Xvfb");
        YX_REQUIRE_TOOL("xdotool");
        YX_REQUIRE_TOOL("xwd");
        ASSERT_TRUE(x_.start()) << x_.log();
        dir_.copy_in(std::string(YX_SOURCE_DIR) + "/examples/hdi.ans", "hdi.ans");
    }

    // ORVA on the example answer file, with YX_DISPLAY and YX_MACHINE unset: a window on a VGA.
    test_support::Program orva() const {
        return {.argv = {YX_ORVA, "hdi.ans"},
                .env = x_.env({"YX_DISPLAY=", "YX_MACHINE=", yxtest::asan_without_leak_checks()}),
                .cwd = dir_.path(),
                .merge_error = true};
    }

    // Waits until the window is the 640 x 480 picture at the default scale of 2 and its top
    // row (the menu bar) is drawn in another colour than the desktop below the windows.
    bool shows_the_screen(const std::string& window) {
        return yxtest::wait_for(
            [&] {
                return yxtest::take_shot(x_, window, dir_ / "shot.xwd", shot_) &&
                       shot_.width == 1280 && shot_.height == 960 &&
                       shot_.at(1200, 8) != shot_.at(1200, 900);
            },
            20);
    }

    // The File menu is open: its first item's highlight bar runs, in one colour, across the
    // row below the menu bar where the program window had other colours before.
    static bool opened_below_title(const Shot& before, const Shot& now) {
        const uint32_t bar = now.at(120, 68);
        if (bar == before.at(120, 68)) return false;
        for (int x = 120; x <= 280; x += 16)
            if (now.at(x, 68) != bar) return false;
        return true;
    }

    test_support::ScratchDir dir_;
    Xvfb x_{dir_};
    Shot shot_;
};

TEST_F(OrvaWindow, TheFileMenusExitEndsTheProgram) {
    test_support::Child o(orva());
    ASSERT_TRUE(o.started());
    const std::string window = x_.window("orva");
    ASSERT_FALSE(window.empty()) << o.out_so_far();
    ASSERT_TRUE(shows_the_screen(window)) << shot_.width << " x " << shot_.height << "\n"
                                          << o.out_so_far();
    x_.tool({"xdotool", "windowfocus", "--sync", window});
    // Alt+F opens the File menu below its title (the picture changes there); x is its Exit.
    const Shot before = shot_;
    x_.tool({"xdotool", "key", "alt+f"});
    ASSERT_TRUE(yxtest::wait_for(
        [&] {
            return yxtest::take_shot(x_, window, dir_ / "shot.xwd", shot_) &&
                   shot_.rgb.size() == before.rgb.size() && opened_below_title(before, shot_);
        },
        20))
        << o.out_so_far();
    x_.tool({"xdotool", "key", "x"});
    const test_support::Outcome end = o.finish(30);
    EXPECT_EQ(end.status, 0) << end.out;
    EXPECT_EQ(test_support::read_file(dir_ / "hdi.ans"),
              test_support::read_file(std::string(YX_SOURCE_DIR) + "/examples/hdi.ans"));
}

TEST_F(OrvaWindow, ClosingTheWindowIsTheExitCommand) {
    test_support::Child o(orva());
    ASSERT_TRUE(o.started());
    const std::string window = x_.window("orva");
    ASSERT_FALSE(window.empty()) << o.out_so_far();
    ASSERT_TRUE(shows_the_screen(window)) << o.out_so_far();
    test_support::run({.argv = {X_CLOSE_WINDOW, window}, .env = x_.env()});
    const test_support::Outcome end = o.finish(30);
    EXPECT_EQ(end.status, 0) << end.out; // nothing changed: no question, no exit report
}

} // namespace
