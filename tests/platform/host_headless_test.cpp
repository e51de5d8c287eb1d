// The headless presenter: the script format, key names, and whole runs of a small program
// with snapshots compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host_test_util.h"
#include "platform/host/internal/headless.h"
#include "platform/host/internal/keys.h"
#include "platform/pc/bios.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"

namespace fs = std::filesystem;

namespace {

// Follows scripted input from text to effect: parse_script turns a script into steps, key_by_name
// turns key names into BIOS key words, and a headless presenter plays the steps to whoever asks
// for input. Two tests do this in process: they select a machine, install the presenter and start
// a virtual clock at 0, then make BIOS or mouse calls that draw the steps out. The presenter is
// shared by the whole process, so these tests uninstall it before it is destroyed. The remaining
// runs start the demo as a child through run_demo and judge it by its exit status, standard error
// and snapshot files.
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
    // Comments and blank lines give no step and a batch counts as one, so these six lines make
    // four steps. ASSERT, since the checks below index into the vector.
    ASSERT_TRUE(
        host::parse_script("# comment\n\nkey enter  # trailing\ntype \"a \\\"b\\\"\"\n"
                           "@poll 40 key ctrl+s\nbatch { click right 10 10 ; click left 20 20 }\n",
                           steps, error))
        << error;
    ASSERT_EQ(steps.size(), 4u);
    // The parser receives a \"b\" between the outer quotes and drops the backslashes.
    EXPECT_EQ(steps[1].text, "a \"b\"");
    // "@poll 40" is not a step of its own: the number is kept on the key step it precedes.
    EXPECT_EQ(steps[2].at_poll, 40);
    EXPECT_EQ(steps[3].steps.size(), 2u);
}

TEST(Keys, NamesGiveBiosKeyWords) {
    struct {
        const char* name;
        // High byte scan code, low byte character: Enter is 1Ch and 0Dh. Shift changes only the
        // character (1E61h to 1E41h), while function keys have a zero low byte.
        uint16_t word;
        // BIOS shift flags: 02h Shift, 04h Ctrl, 08h Alt.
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
    // A known key may still be refused with a modifier: alt+1 has a word above, ctrl+1 has none.
    EXPECT_FALSE(host::key_by_name("ctrl+1", k));
    // 30 is 1Eh, the high byte of the words for "a" and "shift+a". A character without an answer
    // gives 0, as '-' does.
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
    // Only a raw pointer is handed over, so p must stay alive until set_presenter(nullptr) at the
    // end.
    pc::set_presenter(p.get());
    pc::use_virtual_clock(0);
    auto right = mouse::press_info(1); // idle: the batch arrives
    auto left = mouse::press_info(0);
    EXPECT_EQ(right.count, 1);
    EXPECT_EQ(right.x, 10);
    EXPECT_EQ(left.count, 1);
    EXPECT_EQ(left.y, 30);
    // Read before the blocking call, because the script's "wait 12" stands between the batch and
    // the key and has to pass inside key_read.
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
    // key_ready asks without blocking, so no number of polls may release the @wait step. "key b"
    // has no prefix, but must not overtake it either.
    for (int i = 0; i < 500; ++i)
        ASSERT_FALSE(bios::key_ready()) << "poll " << i; // not delivered, nor the exit request
    EXPECT_EQ(bios::key_read(), 0x1E61);                 // the first blocking read gets it
    EXPECT_EQ(bios::key_read(), 0x3062);
    pc::set_presenter(nullptr);
}

struct DemoRun {
    int status = -1;
    std::string err;
    // Owns the directory, so the snapshots outlive run_demo and can be read as long as the DemoRun
    // exists.
    std::unique_ptr<test_support::ScratchDir> temp;
    fs::path dir;
};

// The demo in `mode` on `machine` with the key script `script`, its snapshots in a scratch
// directory; `env` adds or removes settings.
DemoRun run_demo(const char* machine, const char* mode, const std::string& script,
                 std::vector<std::string> env = {}) {
    DemoRun r;
    r.temp = std::make_unique<test_support::ScratchDir>();
    r.dir = r.temp->path();
    r.temp->write("script", script);
    test_support::Program p{.argv = {YX_SCREEN_DEMO, mode},
                            .env = {"YX_DISPLAY=headless",
                                    "YX_SCRIPT=" + (r.dir / "script").string(),
                                    "YX_SNAPSHOT=" + r.dir.string()}};
    // With a null machine YX_MACHINE is not set here, and the demo falls back on its default.
    if (machine) p.env.push_back(std::string("YX_MACHINE=") + machine);
    // Appended last so that a caller can undo a setting made above: the bare name "YX_DISPLAY"
    // removes it.
    p.env.insert(p.env.end(), env.begin(), env.end());
    const test_support::Outcome o = test_support::run(p);
    r.status = o.status;
    r.err = o.err;
    return r;
}

std::vector<std::string> lines_of(const fs::path& p) {
    return yxtest::lines_of(yxtest::read_file(p));
}

TEST(Headless, ScriptedKeysReachTheProgramAndTextSnapshotsShowThem) {
    DemoRun r = run_demo("vga", "text", "type \"Hi\"\nkey enter\nkey f1\nsnap one\n");
    EXPECT_EQ(r.status, 0); // the exit request after the script ends the demo
    auto one = lines_of(r.dir / "one.txt");
    // Two blocks of 25 screen rows with one line between them: 25 + 1 + 25 = 51. The second block
    // starts at index 26.
    ASSERT_EQ(one.size(), 51u);
    EXPECT_EQ(one[0], "YX screen demo");
    EXPECT_EQ(one[2], "Hi");
    // F1 is 3B00h: with no character to print, the demo shows the scan code.
    EXPECT_EQ(one[3], "<3B>");
    // Row 2 of the second block, the attributes of "Hi" at two hex digits a cell: 0E for the H, 07
    // for the i.
    EXPECT_EQ(one[26 + 2].substr(0, 4), "0E07"); // 'H' typed with Shift held
    EXPECT_TRUE(fs::exists(r.dir / "one.png"));
    // The script asks only for "one"; this picture is made when the run ends.
    EXPECT_TRUE(fs::exists(r.dir / "yx_screen_demo-final.png"));
}

// The script and snapshot settings stay in place, so "snap m" works although YX_DISPLAY is taken
// out again.
TEST(Headless, DefaultWithoutDisplayOrTerminalIsHeadlessOnTheTextOnlyMachine) {
    // YX_DISPLAY and YX_MACHINE unset, no display: the headless presenter on the text-only
    // machine.
    DemoRun r = run_demo(nullptr, "machine", "snap m\n",
                         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "YX_DISPLAY"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto m = lines_of(r.dir / "m.txt");
    ASSERT_GE(m.size(), 2u);
    EXPECT_EQ(m[1], "mda headless");
}

// The pictures of a text mode (9 x 14 cells, MDA attributes, the underline cursor) and of a
// graphics mode, compared with the fixtures.
TEST(Headless, SnapshotsMatchTheFixtures) {
    struct Case {
        const char* machine;
        const char* mode;
        const char* script;
        const char* snap;
        const char* fixture;
        // In pixels: 80 columns of 9 by 25 rows of 14 give 720 x 350 for the MDA text screen.
        unsigned width, height;
        const char* third_row; // of the text snapshot, when there is one
    } cases[] = {
        {"mda", "text", "type \"ok\"\nkey f1\nsnap m\n", "m", "demo_mono.png", 720, 350, "ok<3B>"},
        {"vga", "graphics", "type \"abcdefghijklmnop\"\nsnap g\n", "g", "demo_graphics.png", 640,
         480, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        DemoRun r = run_demo(c.machine, c.mode, c.script);
        EXPECT_EQ(r.status, 0) << r.err;
        const fs::path snap = r.dir / (std::string(c.snap) + ".png");
        const test_support::Picture got = test_support::read_png(snap);
        EXPECT_EQ(got.width, c.width);
        EXPECT_EQ(got.height, c.height);
        test_support::expect_golden_picture(snap, fs::path(YX_SOURCE_DIR) /
                                                      "tests/platform/fixtures" / c.fixture);
        // Null for the graphics case, which has no text snapshot to read.
        if (c.third_row) {
            auto text = lines_of(r.dir / (std::string(c.snap) + ".txt"));
            ASSERT_GE(text.size(), 3u);
            EXPECT_EQ(text[2], c.third_row);
        }
    }
}

TEST(Headless, ProgramThatWaitsAgainAfterTheExitRequestEndsWithStatus3) {
    DemoRun r = run_demo("vga", "stubborn", "key a\n");
    EXPECT_EQ(r.status, 3);
    // The final snapshot is written even when the run is cut short, and its row 2 shows that the
    // scripted "a" arrived first.
    auto final_text = lines_of(r.dir / "yx_screen_demo-final.txt");
    ASSERT_GE(final_text.size(), 3u);
    EXPECT_EQ(final_text[2], "a");
}

TEST(Headless, BrokenScriptIsRefusedBeforeTheProgramRuns) {
    DemoRun r = run_demo("vga", "text", "key nosuchkey\n");
    // Status 2 tells a refused script from the 3 of a program that goes on waiting.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("1: unknown key \"nosuchkey\""), std::string::npos) << r.err;
}

} // namespace
