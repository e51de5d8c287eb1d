// The toolkit on the real display stack: the demonstration program run on the emulated PC
// through the headless presenter, with scripted keys and clicks, its event log (-v) and its
// snapshots compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

const char* const kStartLines = "status n: new window, Esc: close it, s: save a file, c: run a "
                                "command, q: end\n"
                                "update Notes\n"
                                "update Tools\n"
                                "update Dialog\n"
                                "on Dialog\n";

using test_support::Picture;
using test_support::read_file;
using test_support::read_png;

using test_support::same_below;

// An expected picture; a failure when it cannot be read.
Picture fixture(const char* name) {
    Picture p = read_png(fs::path(YX_SOURCE_DIR) / "tests/toolkit/fixtures" / name);
    EXPECT_TRUE(p.ok) << "no fixture " << name;
    return p;
}

class DemoTest : public ::testing::Test {
protected:
    struct Run {
        int status = -1;
        std::string out; // the event log
    };
    // Runs the demonstration in the scratch directory with `script`; `env` holds further
    // settings ("YX_FAULT=...").
    Run run(const std::string& script, const std::vector<std::string>& env = {},
            const char* machine = "vga") {
        dir_.write("script", script);
        test_support::Program p{.argv = {TKDEMO, "-v"},
                                .env = {"YX_DISPLAY=headless", std::string("YX_MACHINE=") + machine,
                                        "YX_SCRIPT=script", "YX_SNAPSHOT=."},
                                .cwd = dir_.path()};
        p.env.insert(p.env.end(), env.begin(), env.end());
        const test_support::Outcome o = test_support::run(p);
        // Text mode streams write CR LF.
        return {o.status, test_support::strip_cr(o.out)};
    }
    // A snapshot of the run; a failure when it was not taken.
    Picture snap(const char* name) const {
        Picture p = read_png(dir_ / name);
        EXPECT_TRUE(p.ok) << "no snapshot " << name;
        return p;
    }
    bool exists(const char* name) const { return dir_.exists(name); }
    test_support::ScratchDir dir_;
};

TEST_F(DemoTest, WindowsStackRedrawAndCloseOnTheEmulatedDisplay) {
    Run r = run("wait 30\nsnap three\nkey n\nwait 20\nsnap four\nkey esc\nwait 10\n"
                "snap restored\nkey esc\nwait 20\nsnap two\nkey q\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kStartLines) +
                         "key 316E 00\n"
                         "off Dialog\n"
                         "update Window 1.\n"
                         "on Window 1.\n"
                         "key 011B 00\n" // closed from its saved image: no update
                         "on Dialog\n"
                         "key 011B 00\n"
                         "on Tools\n"
                         "key 1071 00\n");
    Picture three = snap("three.png");
    EXPECT_EQ(three.width, 640u);
    EXPECT_EQ(three.height, 480u);
    EXPECT_TRUE(same_below(three, fixture("demo_three_windows.png"), 0));
    EXPECT_FALSE(same_below(snap("four.png"), three, 0));
    EXPECT_TRUE(same_below(snap("restored.png"), three, 0)) << "the exact pixels come back";
    EXPECT_TRUE(same_below(snap("two.png"), fixture("demo_two_windows.png"), 0));
}

TEST_F(DemoTest, TheTwoColourDisplayShowsThePictureToo) {
    Run r = run("wait 30\nsnap three\n", {}, "cga");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kStartLines);
    EXPECT_TRUE(same_below(snap("three.png"), fixture("demo_three_windows_cga.png"), 0));
}

TEST_F(DemoTest, OnATextOnlyDisplayTheWindowsAreCharacterCells) {
    // The display library falls back to the text mode; clicks are told in character cells.
    Run r = run("wait 30\nsnap three\nclick left 80 40\nwait 3\n", {}, "mda");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kStartLines) + "left 10 5\n"
                                                "status Left click at 10, 5 in Notes, content\n");
    EXPECT_EQ(
        read_file(dir_ / "three.txt"),
        read_file(fs::path(YX_SOURCE_DIR) / "tests/toolkit/fixtures/demo_three_windows_mda.txt"));
}

TEST_F(DemoTest, KeysAndClicksArriveAsEvents) {
    Run r =
        run("wait 30\nkey x\nkey alt+f\nwait 2\nclick left 100 100\nwait 2\nclick right 300 200\n"
            "wait 2\nclick left 30 40\nwait 2\nclick left 600 450\nwait 2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kStartLines) +
                         "key 2D78 00\n"
                         "status Key 2D78 (character 120, scan code 45), shift 00\n"
                         "key 2100 08\n"
                         "status Key 2100 (character 0, scan code 33), shift 08\n"
                         "left 100 100\n"
                         "status Left click at 100, 100 in Notes, content\n"
                         "right 300 200\n"
                         "status Right click at 300, 200 in Tools, content\n"
                         "left 30 40\n"
                         "status Left click at 30, 40 in Notes, close box\n"
                         "left 600 450\n"
                         "status Left click at 600, 450 on the desktop\n");
}

TEST_F(DemoTest, WithoutAUsableMouseDriverClicksAreNotEvents) {
    struct Case {
        const char* mouse;
        const char* machine;
        bool clicks;
    } cases[] = {{"present", "vga", true},      {"none", "vga", false},
                 {"zero-offset", "vga", false}, {"zero-segment", "vga", false},
                 {"iret", "vga", false},        {"reset-fails", "vga", false},
                 {"present", "hercules", false}};
    for (const Case& c : cases) {
        Run r = run("wait 30\nclick left 100 100\nwait 3\nkey x\nwait 3\n",
                    {std::string("YX_MOUSE=") + c.mouse}, c.machine);
        EXPECT_EQ(r.status, 0) << c.mouse << " " << c.machine;
        EXPECT_EQ(r.out.find("left 100 100") != std::string::npos, c.clicks)
            << c.mouse << " " << c.machine;
        EXPECT_NE(r.out.find("key 2D78 00"), std::string::npos) << "keys work all the same";
    }
}

TEST_F(DemoTest, TheDiskErrorPromptIsDrawnOverTheScreenAndAnsweredWithItsLetters) {
    struct Case {
        const char* what;
        const char* fault;
        const char* answers; // script steps
        const char* result;  // the top row's text afterwards
        int status;
    } cases[] = {
        {"retry, then the write works", "count=1:allow=rfi", "key r\n", "TKDEMO.TXT written", 0},
        {"fail", "allow=rfi", "key f\n", "TKDEMO.TXT could not be written", 0},
        {"ignore counts as fail", "allow=rfi", "key i\n", "TKDEMO.TXT could not be written", 0},
        {"Esc is ignore when allowed", "allow=rfi", "key esc\n", "TKDEMO.TXT could not be written",
         0},
        {"Esc and other keys do nothing else", "allow=rf", "key esc\nkey x\nsnap still\nkey F\n",
         "TKDEMO.TXT could not be written", 0},
        {"retry not allowed: its letter does nothing", "allow=f", "key r\nsnap still\nkey f\n",
         "TKDEMO.TXT could not be written", 0},
        {"abort ends the program", "allow=rfi", "key a\n", nullptr, 1},
    };
    for (const Case& c : cases) {
        fs::remove(dir_ / "TKDEMO.TXT");
        fs::remove(dir_ / "still.png");
        Run r = run(std::string("wait 30\nsnap before\nkey s\nwait 2\nsnap prompt\n") + c.answers +
                        "wait 3\nsnap after\n",
                    {std::string("YX_FAULT=write:TKDEMO.TXT:") + c.fault});
        EXPECT_EQ(r.status, c.status) << c.what;
        Picture before = snap("before.png");
        Picture prompt = snap("prompt.png");
        EXPECT_FALSE(same_below(prompt, before, 0)) << c.what << ": the prompt is shown";
        if (exists("still.png")) {
            EXPECT_TRUE(same_below(snap("still.png"), prompt, 0)) << c.what;
        }
        if (!c.result) {
            EXPECT_EQ(r.out.find("status TKDEMO.TXT"), std::string::npos) << c.what;
            continue;
        }
        EXPECT_NE(r.out.find(std::string("status ") + c.result), std::string::npos)
            << c.what << "\n"
            << r.out;
        EXPECT_EQ(exists("TKDEMO.TXT") &&
                      read_file(dir_ / "TKDEMO.TXT") == "Written by the toolkit demonstration.\r\n",
                  c.status == 0 && std::string(c.result) == "TKDEMO.TXT written")
            << c.what;
        // The screen under the box is put back; only the top row tells the result.
        EXPECT_TRUE(same_below(snap("after.png"), before, 16)) << c.what;
    }
}

TEST_F(DemoTest, ACommandRunsInTextModeAndTheScreenComesBack) {
    Run r = run("wait 30\nsnap three\nkey c\nwait 3\nsnap shell\nkey enter\nwait 30\nsnap back\n",
                {"YX_EXEC=log", "YX_EXEC_LOG=exec.log"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir_ / "exec.log"), "echo 'Hello from the toolkit demonstration'\n");
    EXPECT_EQ(r.out, std::string(kStartLines) + "key 2E63 00\n"
                                                "The toolkit demonstration runs a command:\n"
                                                "Press any key to return to ORVA.\n"
                                                "update Notes\n"
                                                "update Tools\n"
                                                "update Dialog\n");
    EXPECT_TRUE(exists("shell.txt")) << "the command runs with the screen in text mode";
    Picture back = snap("back.png");
    EXPECT_TRUE(same_below(back, snap("three.png"), 16)) << "the windows are painted again";
    EXPECT_FALSE(same_below(back, snap("three.png"), 0)) << "the top row was redrawn anew";
}

} // namespace
