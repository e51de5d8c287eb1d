// The window presenter under a virtual X server of its own: the demo program's window is
// found, a key is typed into it, and screenshots of the window show the picture change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "x_display.h"

namespace {

using yxtest::read_file;
using yxtest::Shot;
using yxtest::Xvfb;

constexpr uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                               0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                               0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(SdlPresenter, WindowShowsTheVgaPictureAndTakesKeys) {
    YX_REQUIRE_TOOL("Xvfb");
    YX_REQUIRE_TOOL("xdotool");
    YX_REQUIRE_TOOL("xwd");
    test_support::ScratchDir dir;
    Xvfb x(dir);
    ASSERT_TRUE(x.start()) << x.log();
    // The demo with YX_MACHINE and YX_DISPLAY unset: a display opens, so a window on a VGA.
    // Leak checking is off for it: the X and SDL libraries keep memory to the end.
    test_support::Child demo({.argv = {YX_SCREEN_DEMO, "graphics"},
                              .env = x.env({"YX_DISPLAY=", yxtest::asan_without_leak_checks()}),
                              .merge_error = true});
    ASSERT_TRUE(demo.started());
    int status = -1;
    std::string found = yxtest::output_of({"env", "DISPLAY=" + x.display(), "xdotool", "search",
                                           "--sync", "--onlyvisible", "--name", "yx_screen_demo"},
                                          &status, 30);
    ASSERT_EQ(status, 0) << demo.out_so_far();
    std::string window = found.substr(0, found.find('\n'));
    // The window is the 640 x 480 picture at the default scale of 2; the demo's first row
    // shows the 16 colours in 16-pixel blocks.
    Shot shot;
    auto shows = [&](int x0, int y0, uint32_t rgb) {
        return take_shot(x, window, dir / "shot.xwd", shot) && shot.at(x0, y0) == rgb;
    };
    ASSERT_TRUE(yxtest::wait_for([&] { return shows(15 * 32 + 16, 16, kVga[15]); }))
        << demo.out_so_far();
    EXPECT_EQ(shot.width, 1280);
    EXPECT_EQ(shot.height, 960);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(shot.at(c * 32 + 16, 16), kVga[c]) << "colour " << c;
    EXPECT_EQ(shot.at(16, 80), 0u); // nothing typed yet
    // A key typed into the window: 'c' (63h) draws a block of colour 3 below the first row.
    yxtest::output_of(
        {"env", "DISPLAY=" + x.display(), "xdotool", "windowfocus", "--sync", window});
    yxtest::output_of({"env", "DISPLAY=" + x.display(), "xdotool", "key", "c"});
    EXPECT_TRUE(yxtest::wait_for([&] { return shows(16, 80, kVga[3]); }))
        << std::hex << shot.at(16, 80);
    // The mouse: a left click at window (200, 300) is driver position (100, 150); Tab then
    // draws a yellow block at (96, 144), and the pointer lies over it (its arrow's first
    // white pixel at (101, 151)).
    yxtest::output_of({"env", "DISPLAY=" + x.display(), "xdotool", "mousemove", "--window", window,
                       "200", "300", "click", "1"});
    yxtest::output_of({"env", "DISPLAY=" + x.display(), "xdotool", "key", "Tab"});
    EXPECT_TRUE(yxtest::wait_for([&] { return shows(194, 290, kVga[14]); }))
        << std::hex << shot.at(194, 290);
    EXPECT_EQ(shot.at(203, 303), kVga[15]);
    EXPECT_EQ(shot.at(200, 300), kVga[0]);
    // Esc ends the demo, which restores its start-up mode and closes the window.
    yxtest::output_of({"env", "DISPLAY=" + x.display(), "xdotool", "key", "Escape"});
    const test_support::Outcome end = demo.finish(30);
    EXPECT_EQ(end.status, 0) << end.out;
}

} // namespace
