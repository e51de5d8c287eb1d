// The window presenter under a virtual X server of its own: the demo program's window is
// found, a key is typed into it, and screenshots of the window show the picture change.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host_test_util.h"

namespace {

using yxtest::read_file;

// An X server on a free display (-displayfd), ended with the test.
class Xvfb {
public:
    explicit Xvfb(const test_support::ScratchDir& dir) : file_(dir / "display") {}

    bool start() {
        server_.emplace(test_support::Program{
            .argv = {"sh", "-c",
                     "exec Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>\"$0\"",
                     file_.string()},
            .merge_error = true});
        if (!server_->started()) return false;
        return yxtest::wait_for(
            [&] {
                std::string s = read_file(file_);
                if (s.empty() || s.back() != '\n') return false;
                display_ = ":" + s.substr(0, s.size() - 1);
                return true;
            },
            30);
    }
    const std::string& display() const { return display_; }
    std::string log() const { return server_ ? server_->out_so_far() : ""; }

private:
    std::filesystem::path file_;
    std::optional<test_support::Child> server_;
    std::string display_;
};

// A screenshot of one window (xwd's format: a big-endian header, colours, then the pixels).
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const {
        return x < width && y < height ? rgb[static_cast<size_t>(y * width + x)] : 0xFFFFFFFFu;
    }
};

bool take_shot(const std::string& display, const std::string& window,
               const std::filesystem::path& file, Shot& shot) {
    int status = -1;
    yxtest::output_of(
        {"env", "DISPLAY=" + display, "xwd", "-silent", "-id", window, "-out", file.string()},
        &status);
    if (status != 0) return false;
    std::string d = read_file(file);
    auto word = [&d](size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(d.data() + i * 4);
        return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    if (d.size() < 100 || word(1) != 7 || word(11) != 32) return false; // 32 bits a pixel
    uint32_t header = word(0), byte_order = word(7), per_line = word(12), colours = word(19);
    shot.width = static_cast<int>(word(4));
    shot.height = static_cast<int>(word(5));
    size_t at = header + colours * 12;
    if (d.size() < at + per_line * static_cast<size_t>(shot.height)) return false;
    shot.rgb.assign(static_cast<size_t>(shot.width * shot.height), 0);
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const auto* p =
                reinterpret_cast<const unsigned char*>(d.data() + at + y * per_line + x * 4);
            uint32_t v =
                byte_order == 0 ? (p[0] | p[1] << 8 | p[2] << 16) : (p[3] | p[2] << 8 | p[1] << 16);
            shot.rgb[static_cast<size_t>(y * shot.width + x)] = v & 0xFFFFFF;
        }
    return true;
}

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
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string asan_options = std::string(asan ? asan : "") + ":detect_leaks=0";
    test_support::Child demo(
        {.argv = {YX_SCREEN_DEMO, "graphics"},
         .env = {"DISPLAY=" + x.display(), "YX_DISPLAY=", "ASAN_OPTIONS=" + asan_options},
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
        return take_shot(x.display(), window, dir / "shot.xwd", shot) && shot.at(x0, y0) == rgb;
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
