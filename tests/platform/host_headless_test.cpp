// The headless presenter: the script format, key names, and whole runs of a small program
// with snapshots compared.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host_test_util.h"
#include "platform/host/internal/headless.h"
#include "platform/host/internal/keys.h"
#include "platform/pc/bios.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"

namespace fs = std::filesystem;

namespace {

TEST(Script, RejectsWhatItCannotRunWithTheLine) {
    struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"key f1\nkey hyper+x\n", "2: unknown key \"hyper+x\""},
        {"\n\njump 3\n", "3: unknown step \"jump\""},
        {"type \"abc\n", "1: unclosed quote"},
        {"move 10\n", "1: move needs x y"},
        {"batch { key a ; wait 3 }\n", "1: a batch holds keys, mouse steps and snaps only"},
        {"snap ../x\n", "1: snap needs a plain name"},
        {"@poll 0 key a\n", "1: \"@poll N\" needs a count and a step"},
        {"@wait\n", "1: \"@wait\" needs a step"},
        {"batch { @wait key a }\n", "1: a batch holds keys, mouse steps and snaps only"},
    };
    for (const auto& c : cases) {
        std::vector<host::Step> steps;
        std::string error;
        EXPECT_FALSE(host::parse_script(c.text, steps, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::vector<host::Step> steps;
    std::string error;
    ASSERT_TRUE(
        host::parse_script("# comment\n\nkey enter  # trailing\ntype \"a \\\"b\\\"\"\n"
                           "@poll 40 key ctrl+s\nbatch { click right 10 10 ; click left 20 20 }\n",
                           steps, error))
        << error;
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[1].text, "a \"b\"");
    EXPECT_EQ(steps[2].at_poll, 40);
    EXPECT_EQ(steps[3].steps.size(), 2u);
}

TEST(Keys, NamesGiveBiosKeyWords) {
    struct {
        const char* name;
        uint16_t word;
        uint8_t shift;
    } cases[] = {
        {"enter", 0x1C0D, 0},      {"esc", 0x011B, 0},          {"f1", 0x3B00, 0},
        {"f10", 0x4400, 0},        {"shift+tab", 0x0F00, 0x02}, {"alt+f", 0x2100, 0x08},
        {"ctrl+c", 0x2E03, 0x04},  {"ctrl+s", 0x1F13, 0x04},    {"alt+1", 0x7800, 0x08},
        {"alt+0", 0x8100, 0x08},   {"ctrl+left", 0x7300, 0x04}, {"a", 0x1E61, 0},
        {"shift+a", 0x1E41, 0x02}, {"0x4B00", 0x4B00, 0},       {"ctrl+backspace", 0x0E7F, 0x04},
        {"space", 0x3920, 0},      {"delete", 0x5300, 0},       {"shift+f2", 0x5500, 0x02},
    };
    for (const auto& c : cases) {
        host::NamedKey k;
        ASSERT_TRUE(host::key_by_name(c.name, k)) << c.name;
        EXPECT_EQ(k.word, c.word) << c.name;
        EXPECT_EQ(k.shift, c.shift) << c.name;
    }
    host::NamedKey k;
    EXPECT_TRUE(host::key_by_name("ctrl+break", k));
    EXPECT_TRUE(k.ctrl_break);
    EXPECT_FALSE(host::key_by_name("f13", k));
    EXPECT_FALSE(host::key_by_name("ctrl+1", k));
    EXPECT_EQ(host::scan_of('A'), 30);
    EXPECT_EQ(host::scan_of('0'), 11);
    EXPECT_EQ(host::scan_of('-'), 0);
}

TEST(Headless, BatchDeliversClicksTogetherAndWaitPassesTicks) {
    ASSERT_TRUE(pc::select_machine("vga"));
    bios::set_video_mode(0x12);
    mouse::reset();
    std::vector<host::Step> steps;
    std::string error;
    ASSERT_TRUE(host::parse_script(
        "batch { click right 10 10 ; click left 20 30 }\nwait 12\nkey a\n", steps, error));
    auto p = host::make_headless(std::move(steps));
    pc::set_presenter(p.get());
    pc::use_virtual_clock(0);
    auto right = mouse::press_info(1); // idle: the batch arrives
    auto left = mouse::press_info(0);
    EXPECT_EQ(right.count, 1);
    EXPECT_EQ(right.x, 10);
    EXPECT_EQ(left.count, 1);
    EXPECT_EQ(left.y, 30);
    uint32_t before = bios::ticks();
    EXPECT_EQ(bios::key_read(), 0x1E61); // waits through the 12 ticks
    EXPECT_GE(bios::ticks() - before, 12u);
    pc::set_presenter(nullptr);
}

TEST(Headless, AWaitStepIsHeldBackWhileTheProgramOnlyPolls) {
    ASSERT_TRUE(pc::select_machine("vga"));
    std::vector<host::Step> steps;
    std::string error;
    ASSERT_TRUE(host::parse_script("@wait key a\nkey b\n", steps, error)) << error;
    auto p = host::make_headless(std::move(steps));
    pc::set_presenter(p.get());
    pc::use_virtual_clock(0);
    for (int i = 0; i < 500; ++i)
        ASSERT_FALSE(bios::key_ready()) << "poll " << i; // not delivered, nor the exit request
    EXPECT_EQ(bios::key_read(), 0x1E61);                 // the first blocking read gets it
    EXPECT_EQ(bios::key_read(), 0x3062);
    pc::set_presenter(nullptr);
}

struct DemoRun {
    int status = -1;
    std::unique_ptr<yxtest::TempDir> temp;
    fs::path dir;
};

DemoRun run_demo(const std::string& name, const char* machine, const char* mode,
                 const std::string& script) {
    DemoRun r;
    r.temp = std::make_unique<yxtest::TempDir>("headless_" + name);
    r.dir = r.temp->path();
    std::ofstream(r.dir / "script") << script;
    std::string cmd = "YX_DISPLAY=headless YX_MACHINE=" + std::string(machine) + " YX_SCRIPT='" +
                      (r.dir / "script").string() + "' YX_SNAPSHOT='" + r.dir.string() + "' '" +
                      YX_SCREEN_DEMO + "' " + mode + " 2>'" + (r.dir / "stderr").string() + "'";
    int s = std::system(cmd.c_str());
    r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return r;
}

std::vector<std::string> lines_of(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

TEST(Headless, ScriptedKeysReachTheProgramAndTextSnapshotsShowThem) {
    DemoRun r = run_demo("text", "vga", "text", "type \"Hi\"\nkey enter\nkey f1\nsnap one\n");
    EXPECT_EQ(r.status, 0); // the exit request after the script ends the demo
    auto one = lines_of(r.dir / "one.txt");
    ASSERT_EQ(one.size(), 51u);
    EXPECT_EQ(one[0], "YX screen demo");
    EXPECT_EQ(one[2], "Hi");
    EXPECT_EQ(one[3], "<3B>");
    EXPECT_EQ(one[26 + 2].substr(0, 4), "0E07"); // 'H' typed with Shift held
    EXPECT_TRUE(fs::exists(r.dir / "one.png"));
    EXPECT_TRUE(fs::exists(r.dir / "yx_screen_demo-final.png"));
}

// Pixels and palette of a PNG.
bool read_png(const fs::path& p, int& w, int& h, std::vector<uint8_t>& rgb) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, p.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(img));
    w = static_cast<int>(img.width);
    h = static_cast<int>(img.height);
    bool ok = png_image_finish_read(&img, nullptr, rgb.data(), 0, nullptr);
    png_image_free(&img);
    return ok;
}

TEST(Headless, DefaultWithoutDisplayOrTerminalIsHeadlessOnTheTextOnlyMachine) {
    yxtest::TempDir dir("headless_default");
    std::ofstream(dir / "script") << "snap m\n";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u YX_DISPLAY -u "
                      "YX_MACHINE YX_SCRIPT='" +
                      (dir / "script").string() + "' YX_SNAPSHOT='" + dir.path().string() + "' '" +
                      YX_SCREEN_DEMO + "' machine </dev/null >/dev/null 2>'" +
                      (dir / "stderr").string() + "'";
    int s = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(s) ? WEXITSTATUS(s) : -1, 0) << yxtest::read_file(dir / "stderr");
    auto m = lines_of(dir / "m.txt");
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[1], "mda headless");
}

TEST(Headless, MonochromeMachineShowsModeSeven) {
    DemoRun r = run_demo("mono", "mda", "text", "type \"ok\"\nkey f1\nsnap m\n");
    EXPECT_EQ(r.status, 0);
    auto m = lines_of(r.dir / "m.txt");
    ASSERT_GE(m.size(), 3u);
    EXPECT_EQ(m[2], "ok<3B>");
    // 9 x 14 cells, MDA attributes, the underline cursor: compared with the fixture.
    int w = 0, h = 0, fw = 0, fh = 0;
    std::vector<uint8_t> got, want;
    ASSERT_TRUE(read_png(r.dir / "m.png", w, h, got));
    ASSERT_TRUE(
        read_png(fs::path(YX_SOURCE_DIR) / "tests/platform/fixtures/demo_mono.png", fw, fh, want));
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 350);
    EXPECT_TRUE(got == want);
}

TEST(Headless, ProgramThatWaitsAgainAfterTheExitRequestEndsWithStatus3) {
    DemoRun r = run_demo("stubborn", "vga", "stubborn", "key a\n");
    EXPECT_EQ(r.status, 3);
    auto final_text = lines_of(r.dir / "yx_screen_demo-final.txt");
    ASSERT_GE(final_text.size(), 3u);
    EXPECT_EQ(final_text[2], "a");
}

TEST(Headless, BrokenScriptIsRefusedBeforeTheProgramRuns) {
    DemoRun r = run_demo("broken", "vga", "text", "key nosuchkey\n");
    EXPECT_EQ(r.status, 2);
    std::ifstream err(r.dir / "stderr");
    std::stringstream ss;
    ss << err.rdbuf();
    EXPECT_NE(ss.str().find("1: unknown key \"nosuchkey\""), std::string::npos) << ss.str();
}

TEST(Headless, GraphicsSnapshotMatchesTheFixture) {
    DemoRun r = run_demo("graphics", "vga", "graphics", "type \"abcdefghijklmnop\"\nsnap g\n");
    EXPECT_EQ(r.status, 0);
    int w = 0, h = 0, fw = 0, fh = 0;
    std::vector<uint8_t> got, want;
    ASSERT_TRUE(read_png(r.dir / "g.png", w, h, got));
    ASSERT_TRUE(read_png(fs::path(YX_SOURCE_DIR) / "tests/platform/fixtures/demo_graphics.png", fw,
                         fh, want));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(got == want);
}

} // namespace
