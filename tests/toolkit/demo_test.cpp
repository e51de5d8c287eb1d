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

// True when both pictures have the same size and the same pixels above their last `rows`
// pixel rows (where the demonstration's status row is).
bool same_above(const Picture& a, const Picture& b, int rows) {
    if (a.width != b.width || a.height != b.height || a.rgb.empty()) return false;
    const std::size_t end = static_cast<std::size_t>(a.height - rows) * a.width * 3;
    return std::equal(a.rgb.begin(), a.rgb.begin() + static_cast<std::ptrdiff_t>(end),
                      b.rgb.begin());
}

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

// Keys scripted faster than the program takes them (each n opens and draws a window, looking at
// the mouse many times) all arrive, each with its own shift state: none is lost to a full key
// queue, and the Alt of alt+w is not cleared by the key after it.
TEST_F(DemoTest, ScriptedKeysWaitUntilTheProgramHasTakenTheOneBefore) {
    Run r = run("wait 30\ntype \"nnnnnnnnnnnnnnnnnnnnnnnn\"\nkey alt+w\nkey esc\nkey q\n");
    EXPECT_EQ(r.status, 0);
    std::size_t windows = 0;
    for (std::size_t at = r.out.find("key 316E 00"); at != std::string::npos;
         at = r.out.find("key 316E 00", at + 1))
        ++windows;
    EXPECT_EQ(windows, 24u) << r.out;
    EXPECT_NE(r.out.find("key 1100 08\n"), std::string::npos) << r.out; // Alt held
    EXPECT_TRUE(r.out.ends_with("key 1071 00\n")) << r.out;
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
        run("wait 30\nkey x\nkey ctrl+f\nwait 2\nclick left 100 100\nwait 2\nclick right 300 200\n"
            "wait 2\nclick left 30 40\nwait 2\nclick left 600 450\nwait 2\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kStartLines) +
                         "key 2D78 00\n"
                         "status Key 2D78 (character 120, scan code 45), shift 00\n"
                         "key 2106 04\n"
                         "status Key 2106 (character 6, scan code 33), shift 04\n"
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
        // The screen under the box is put back; only the status row tells the result.
        EXPECT_TRUE(same_above(snap("after.png"), before, 16)) << c.what;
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
    EXPECT_TRUE(same_above(back, snap("three.png"), 16))
        << "the menu bar and the windows are painted again";
    EXPECT_FALSE(same_below(back, snap("three.png"), 0)) << "the status row was redrawn anew";
}

TEST_F(DemoTest, TheMenusAnswerAltLetterF10TheArrowsAndALoneAlt) {
    const std::string script = "wait 30\n"
                               "key alt+w\nwait 3\nsnap windows\n"       // Windows, item 1 current
                               "key right\nwait 3\nsnap tools\n"         // the pull-down follows
                               "key down\nkey down\nkey enter\nwait 3\n" // over the separator
                               "key alt+t\nwait 3\nsnap untick\nkey esc\n"
                               "key f10\nwait 2\nkey left\nkey down\nkey enter\nwait 5\n"
                               "hold alt\nwait 2\nrelease alt\nwait 5\nkey h\nkey enter\n"
                               "wait 2\nkey q\n";
    for (const char* machine : {"mda", "vga"}) {
        Run r = run(script, {}, machine);
        EXPECT_EQ(r.status, 0) << machine;
        EXPECT_EQ(r.out, std::string(kStartLines) +
                             "key 1100 08\n"
                             "menu 2 4\n"
                             "status Menu 2, item 4\n"
                             "key 1400 08\n"
                             "key 4400 00\n"
                             "menu -1 1\n" // Left from the first menu: the right-hand menu
                             "status Menu -1, item 1\n"
                             "status A toolkit demonstration of windows and menus\n"
                             "menu -1 1\n" // Alt alone, then the title's letter
                             "status Menu -1, item 1\n"
                             "status A toolkit demonstration of windows and menus\n"
                             "key 1071 00\n")
            << machine;
    }
    // The last run was on the VGA; the text snapshots are from the text-only display.
    const fs::path fixtures = fs::path(YX_SOURCE_DIR) / "tests/toolkit/fixtures";
    test_support::expect_golden_picture(dir_ / "tools.png", fixtures / "menu_tools.png");
    EXPECT_EQ(run(script, {}, "mda").status, 0);
    test_support::expect_golden_file(dir_ / "windows.txt", fixtures / "menu_windows_mda.txt");
    test_support::expect_golden_file(dir_ / "tools.txt", fixtures / "menu_tools_mda.txt");
    // Choosing the ticked item took its check mark away.
    const std::string tools = read_file(dir_ / "tools.txt");
    const std::string untick = read_file(dir_ / "untick.txt");
    EXPECT_NE(tools, untick);
    EXPECT_NE(tools.substr(0, 500).find("√Ticked item"), std::string::npos);
    EXPECT_NE(untick.substr(0, 500).find(" Ticked item"), std::string::npos);
}

TEST_F(DemoTest, AMouseDragAcrossTheTitlesChoosesWhereTheButtonIsReleased) {
    // Pressed on Windows, dragged to Tools and down to its fourth item, released there.
    Run r = run("wait 30\nmove 16 8\ndown left\nwait 2\nmove 80 8\nwait 2\nmove 80 88\n"
                "wait 2\nsnap drag\nup left\nwait 5\nkey q\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kStartLines) + "left 16 8\n"
                                                "menu 2 4\n"
                                                "status Menu 2, item 4\n"
                                                "key 1071 00\n");
    test_support::expect_golden_picture(
        dir_ / "drag.png", fs::path(YX_SOURCE_DIR) / "tests/toolkit/fixtures" / "menu_drag.png");
}

// The controls window (key k): typing into its text field, a scroll-bar thumb dragged with the
// button held (the move and the release come while the toolkit follows the button), and a
// double click on a list line.
const char* const kControlsOpen = "key 256B 00\n"
                                  "off Dialog\n"
                                  "update Controls\n"
                                  "on Controls\n"
                                  "key 2348 02\n" // H, with Shift
                                  "key 1265 00\n"
                                  "key 266C 00\n"
                                  "key 266C 00\n"
                                  "key 186F 00\n";

TEST_F(DemoTest, TheControlsWindowTakesTypingAThumbDragAndADoubleClick) {
    // The level bar lies at y 208..224 from x 48; its thumb starts at 56..64. The word list's
    // third line is at y 304..320.
    Run r = run("wait 30\nkey k\nwait 10\ntype \"Hello\"\nwait 3\n"
                "move 60 216\ndown left\nmove 160 216\nmove 162 216\nup left\nwait 3\n"
                "click left 100 312\nclick left 100 312\nwait 3\nsnap controls\nkey esc\nwait 10\n"
                "snap closed\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kStartLines) + kControlsOpen +
                         "left 60 216\n"
                         "status Level 36\n" // (24 + 102 - 24) x 100 / 280
                         "left 100 312\n"
                         "status Word: adze\n"
                         "left 100 312\n"
                         "status Word double-clicked: adze\n"
                         "key 011B 00\n"
                         "status Closed: name \"Hello\", bold 0, left, level 36, markers \\lx "
                         "\\ps \\ge\n"
                         "update Notes\n" // too large to keep the screen under it: repainted
                         "update Tools\n"
                         "update Dialog\n"
                         "on Dialog\n");
    test_support::expect_golden_picture(dir_ / "controls.png", fs::path(YX_SOURCE_DIR) /
                                                                   "tests/toolkit/fixtures" /
                                                                   "demo_controls.png");
    // The windows behind come back as they were; the status row tells what was closed.
    EXPECT_TRUE(same_above(snap("closed.png"), fixture("demo_three_windows.png"), 16));
}

TEST_F(DemoTest, OnATextOnlyDisplayTheControlsAreCharacterCells) {
    Run r = run("wait 30\nkey k\nwait 10\ntype \"Hello\"\nwait 3\n"
                "click left 64 152\nclick left 64 152\nwait 3\nsnap controls\n",
                {}, "mda");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kStartLines) + kControlsOpen +
                         "left 8 19\n"
                         "status Word: adze\n"
                         "left 8 19\n"
                         "status Word double-clicked: adze\n"
                         "status Closed: name \"Hello\", bold 0, left, level 0, markers \\lx \\ps "
                         "\\ge\n");
    test_support::expect_golden_file(dir_ / "controls.txt", fs::path(YX_SOURCE_DIR) /
                                                                "tests/toolkit/fixtures" /
                                                                "demo_controls_mda.txt");
}

TEST_F(DemoTest, AnAlertAnswersWithTheButtonChosen) {
    const fs::path fixtures = fs::path(YX_SOURCE_DIR) / "tests/toolkit/fixtures";
    // Help, An alert: Tab moves the focus (and the default) to No, Enter presses it.
    const std::string script = "wait 30\nkey alt+h\nkey down\nkey enter\nwait 20\nsnap alert\n"
                               "key tab\nwait 5\nkey enter\nwait 20\nsnap after\nkey q\n";
    for (const char* machine : {"vga", "mda"}) {
        Run r = run(script, {}, machine);
        EXPECT_EQ(r.status, 0) << machine;
        EXPECT_EQ(r.out, std::string(kStartLines) + "key 2300 08\n"
                                                    "menu -1 2\n"
                                                    "status Menu -1, item 2\n"
                                                    "status Alert answered with item 3\n"
                                                    "on Dialog\n" // the front window again
                                                    "key 1071 00\n")
            << machine;
        if (std::string(machine) == "vga") {
            test_support::expect_golden_picture(dir_ / "alert.png", fixtures / "demo_alert.png");
            // The screen under the alert comes back.
            EXPECT_TRUE(same_above(snap("after.png"), fixture("demo_three_windows.png"), 16));
        }
    }
    test_support::expect_golden_file(dir_ / "alert.txt", fixtures / "demo_alert_mda.txt");
    // Esc presses No too; Alt+Y presses Yes.
    for (const auto& [keys, item] : {std::pair{"key esc\n", "3"}, std::pair{"key alt+y\n", "2"}}) {
        Run r = run(std::string("wait 30\nkey alt+h\nkey down\nkey enter\nwait 20\n") + keys +
                    "wait 20\nkey q\n");
        EXPECT_NE(r.out.find(std::string("status Alert answered with item ") + item),
                  std::string::npos)
            << keys << r.out;
    }
}

TEST_F(DemoTest, WithoutAMouseTheBusySignIsAWindowAndKeysTypedMeanwhileWait) {
    // Tools, Busy for a while: the busy window is up while the program works; the x typed
    // meanwhile is taken afterwards; the windows below are repainted.
    Run r = run("wait 30\nkey alt+t\nwait 3\nkey b\nwait 4\nsnap busy\nkey x\nwait 40\n"
                "snap after\nwait 5\nkey q\n",
                {"YX_MOUSE=none"}, "mda");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(kStartLines) + "key 1400 08\n"
                                                "menu 2 7\n"
                                                "status Menu 2, item 7\n"
                                                "status Busy: done\n"
                                                "update Notes\n"
                                                "update Tools\n"
                                                "on Dialog\n"
                                                "key 2D78 00\n"
                                                "status Key 2D78 (character 120, scan code 45), "
                                                "shift 00\n"
                                                "key 1071 00\n");
    const fs::path fixtures = fs::path(YX_SOURCE_DIR) / "tests/toolkit/fixtures";
    test_support::expect_golden_file(dir_ / "busy.txt", fixtures / "demo_busy_mda.txt");
    const std::string after = read_file(dir_ / "after.txt");
    EXPECT_EQ(after.find("Please wait"), std::string::npos);
    EXPECT_NE(after.find("A plain framed window."), std::string::npos) << "repainted";
}

TEST_F(DemoTest, TheControlsWindowWorksOnEveryDisplay) {
    // Keys only (Hercules has no mouse for the toolkit): a name, Tab to the words, two lines
    // down, Tab to the markers, a line down and a character typed, Esc.
    for (const char* machine : {"mcga", "ega", "ega-mono", "cga", "hercules", "toshiba-t3100",
                                "toshiba-t1000se", "vga+mda"}) {
        Run r = run("wait 30\nkey k\nwait 10\ntype \"Hi\"\nkey tab\nkey down\nkey down\nkey tab\n"
                    "key down\ntype \"x\"\nkey esc\nwait 3\n",
                    {}, machine);
        EXPECT_EQ(r.status, 0) << machine;
        EXPECT_NE(r.out.find("status Word: adze\n"), std::string::npos) << machine << r.out;
        EXPECT_NE(r.out.find("status Closed: name \"Hi\", bold 0, left, level 0, markers \\lx "
                             "x\\ps \\ge\n"),
                  std::string::npos)
            << machine << r.out;
    }
}

TEST_F(DemoTest, MenusAlertsAndTheBusySignWorkOnEveryDisplay) {
    // Keys only: the ticked item by Alt+T and the arrows, an alert answered with Esc, the busy
    // sign (a window where the toolkit has no mouse), a menu given up with Esc.
    for (const char* machine : {"mcga", "ega", "ega-mono", "cga", "hercules", "toshiba-t3100",
                                "toshiba-t1000se", "vga+mda"}) {
        Run r = run("wait 30\nkey alt+t\nwait 3\nkey down\nkey down\nkey enter\nwait 5\n"
                    "key alt+h\nwait 3\nkey e\nwait 20\nkey esc\nwait 20\n"
                    "key alt+t\nwait 3\nkey b\nwait 60\nkey f10\nwait 3\nkey esc\nwait 5\n",
                    {}, machine);
        EXPECT_EQ(r.status, 0) << machine;
        for (const char* line :
             {"menu 2 4\n", "status Alert answered with item 3\n", "status Busy: done\n"}) {
            EXPECT_NE(r.out.find(line), std::string::npos) << machine << ": " << line << r.out;
        }
        EXPECT_EQ(r.out.find("key 011B"), std::string::npos)
            << machine << ": every Esc went to an alert or a menu\n"
            << r.out;
    }
}

} // namespace
