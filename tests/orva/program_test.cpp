// The orva program run headless: its start-up messages and exit statuses, the screen it
// starts with on every machine, the font box, the exit report, and allocation failures at
// every point of a session.
#include "tests/orva/orva_program_util.h"

#include <sys/stat.h>

namespace {

using namespace orva_test;
using test_support::read_file;

const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/orva/golden";

// A session that ends at once: the used-up script is the exit request.
constexpr const char* kQuiet = "wait 5\n";

TEST_F(OrvaRun, StartsInANewDirectoryAndEndsOnTheExitRequest) {
    // The program window is filled and drawn within some twenty polls.
    Session s = run({}, "wait 20\nsnap start\nkey alt+f\nwait 5\nsnap file\nkey esc\nwait 3\n");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out, "ORVA...");
    test_support::expect_golden_picture(snap("start.png"), kGolden / "start_vga.png");
    test_support::expect_golden_picture(snap("file.png"), kGolden / "file_menu_vga.png");
}

TEST_F(OrvaRun, TheMenusOpenByF10AltWithALetterATapOfAltAndAClick) {
    // F10 selects the first title; Down opens its menu as Alt+F does.
    Session f10 = run({}, "wait 5\nkey f10\nwait 2\nkey down\nwait 5\nsnap file\nkey esc\nkey esc\n"
                          "wait 3\n");
    EXPECT_EQ(f10.status, 0) << f10.err;
    test_support::expect_golden_picture(snap("file.png"), kGolden / "file_menu_vga.png");
    // A tap of Alt alone arms the menus only while no program window is open: here one is.
    // (Snapshots compared with the start's are taken at the same tick: the cursor blinks.)
    Session tap = run({}, "wait 12\nhold alt\nwait 2\nrelease alt\nwait 4\nsnap tap\n");
    EXPECT_EQ(tap.status, 0) << tap.err;
    test_support::expect_golden_picture(snap("tap.png"), kGolden / "start_vga.png");
    // A click on a title opens its menu; a click below the bar does not.
    Session s = run({}, "wait 16\nclick left 300 200\nwait 3\nsnap below\nclick left 30 5\nwait 5\n"
                        "snap click\nkey esc\nwait 3\n");
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("below.png"), kGolden / "start_vga.png");
    test_support::expect_golden_picture(snap("click.png"), kGolden / "file_menu_click.png");
}

struct StartCase {
    const char* what;
    std::vector<std::string> env;
    int status;
    const char* out;
};

TEST_F(OrvaRun, StartUpFailuresAreReportedWithTheirCodes) {
    dir_.write("bad/ORVA.STR", "54\r\n");
    const StartCase cases[] = {
        {"too little memory to start",
         {"YX_DOS_MEM=65535"},
         255,
         "ORVA.\nNot enough memory to start ORVA!\nExit from other applications and try again\n"},
        {"a strings file that is not one",
         {"PATH=" + dir_.file("bad") + ":/usr/bin:/bin"},
         107,
         "ORVA..ORVA cannot find/read/decipher its strings file.\nError code = 107\n"},
        {"the Sharp PC-5000 display",
         {"YX_MACHINE=sharp-lcd"},
         3,
         "ORVA...ORVA cannot start its display. Error code 3\n"},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The damaged file is found first along PATH only when none is in the current
        // directory or beside the program: the copy of the program is alone in its directory.
        fs::create_directories(dir_ / "alone");
        fs::copy_file(kOrva, dir_ / "alone/orva", fs::copy_options::overwrite_existing);
        const bool alone = c.status == 107;
        Session s = run({}, kQuiet, c.env, "vga", alone ? dir_.file("alone/orva") : kOrva);
        EXPECT_EQ(s.status, c.status) << s.err;
        EXPECT_EQ(s.out, c.out);
    }
}

TEST_F(OrvaRun, WithoutItsStringsFileOrCharacterSetsOrvaSaysSo) {
    // The program alone: no ORVA.STR beside it, none here, none along PATH.
    fs::create_directories(dir_ / "bin");
    fs::copy_file(kOrva, dir_ / "bin/orva");
    Session s = run({}, kQuiet, {"PATH=/usr/bin:/bin"}, "vga", dir_.file("bin/orva"));
    EXPECT_EQ(s.status, 105);
    EXPECT_EQ(s.out, "ORVA..ORVA cannot find/read/decipher its strings file.\nError code = 105\n");
    // With its strings and colours but no character sets: the toolkit cannot start (100).
    for (const char* f : {"ORVA.STR", "ORVA.COL"})
        fs::copy_file(fs::path(YX_BIN_DIR) / f, dir_ / "bin" / f);
    s = run({}, kQuiet, {"PATH=/usr/bin:/bin"}, "vga", dir_.file("bin/orva"));
    EXPECT_EQ(s.status, 100);
    EXPECT_EQ(s.out, "ORVA...ORVA cannot start its display. Error code 100\n");
}

TEST_F(OrvaRun, WithLittleMemoryRunningProgramsIsOff) {
    // 64 KB to 244 KB: a warning and a key, then ORVA works with Run and the command greyed.
    // The answer file is opened by a name that is the same in every checkout: the window
    // shows it.
    fs::copy_file(YX_SOURCE_DIR "/examples/hdi.ans", dir_ / "hdi.ans");
    Session s = run({"hdi.ans"},
                    "key space\nwait 5\nkey alt+f\nwait 5\nsnap file\nkey r\nwait 3\nkey esc\n"
                    "wait 3\n",
                    {"YX_DOS_MEM=100000", "YX_EXEC=log", "YX_EXEC_LOG=exec.log"});
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out, "ORVA.\nNot enough memory to run YX programs or COMMAND.COM from ORVA,\n"
                     "but all other functions of ORVA should work\n\nPress any key to continue.\n"
                     "..");
    EXPECT_FALSE(dir_.exists("exec.log")) << "nothing was run";
    test_support::expect_golden_picture(snap("file.png"), kGolden / "file_menu_no_run.png");
}

TEST_F(OrvaRun, AFontThatCannotBeLoadedIsShownInABoxAndOrvaGoesOn) {
    // Not found, and found but not a screen font: the box, then the menus as usual.
    dir_.write("BAD.CHR", "this is no screen font\r\n");
    for (const char* font : {"NOFONT", "BAD.CHR"}) {
        SCOPED_TRACE(font);
        Session s = run({"-f", font}, "wait 5\nsnap box\nkey space\nwait 16\nsnap after\n");
        EXPECT_EQ(s.status, 0) << s.err;
        test_support::expect_golden_picture(snap("box.png"),
                                            kGolden / (std::string("font_box_") + font + ".png"));
        test_support::expect_golden_picture(snap("after.png"), kGolden / "start_vga.png");
    }
    // A font that exists but cannot be opened stops the start (the display library's code 1).
    dir_.write("LOCKED.CHR", "x");
    ::chmod(dir_.file("LOCKED.CHR").c_str(), 0);
    if (::access(dir_.file("LOCKED.CHR").c_str(), R_OK) != 0) {
        Session s = run({"-f", "LOCKED.CHR"}, kQuiet);
        EXPECT_EQ(s.status, 1);
        EXPECT_NE(s.out.find("ORVA cannot start its display. Error code 1\n"), std::string::npos);
    }
}

TEST_F(OrvaRun, StartsOnEveryMachine) {
    // Graphics on every adapter; the text-only ones show the same screen in character cells.
    const char* const machines[] = {"vga",
                                    "mcga",
                                    "ega",
                                    "ega-colour",
                                    "ega-mono",
                                    "cga",
                                    "mda",
                                    "hercules",
                                    "toshiba-t1000se",
                                    "toshiba-t1000xe",
                                    "toshiba-t1000le",
                                    "toshiba-t1200xe",
                                    "toshiba-t3100",
                                    "vga+mda",
                                    "cga+hercules"};
    for (const char* m : machines) {
        SCOPED_TRACE(m);
        Session s = run(
            {}, "wait 5\nkey f10\nwait 2\nkey down\nwait 3\nsnap menu\nkey esc\nkey esc\nwait 3\n",
            {}, m);
        EXPECT_EQ(s.status, 0) << s.err;
        EXPECT_TRUE(fs::exists(snap("menu.png")));
        if (std::string(m) == "mda") {
            test_support::expect_golden_file(snap("menu.txt"), kGolden / "file_menu_mda.txt");
        }
        if (std::string(m) == "cga") {
            test_support::expect_golden_picture(snap("menu.png"), kGolden / "file_menu_cga.png");
        }
        fs::remove_all(dir_ / "snaps");
    }
    Session s = run({}, kQuiet, {}, "sharp-crt");
    EXPECT_EQ(s.status, 4);
}

TEST_F(OrvaRun, AnAllocationThatFailsForGoodEndsWithTheExitReport) {
    // Every allocation from the n-th on fails: whatever was being started, ORVA ends with its
    // exit report and status 255 (before the screen: the code of the strings file or the
    // display, 101 or 102), and the answer file is as it was.
    const std::string original = read_file(YX_SOURCE_DIR "/examples/hdi.ans");
    dir_.write("HDI.ANS", original);
    bool reported = false;
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("allocations failing from " + std::to_string(n));
        // The click below the program window ends the report, and does nothing else.
        Session s = run({"HDI.ANS"}, "wait 20\nsnap report\nclick left 300 450\nwait 3\n",
                        {"YX_HEAP_FAIL=" + std::to_string(n) + "-"});
        EXPECT_EQ(read_file(dir_ / "HDI.ANS"), original);
        if (s.status == 0) break;
        EXPECT_TRUE(s.status == 255 || s.status == 101 || s.status == 102) << s.status;
        if (s.status == 255 && !reported) {
            test_support::expect_golden_picture(snap("report.png"), kGolden / "exit_report.png");
            reported = true;
        }
        ASSERT_LT(n, 500) << "start-up never got through";
    }
    EXPECT_TRUE(reported);
    EXPECT_GT(n, 5);
}

TEST_F(OrvaRun, AnAllocationThatFailsWhileFilesAreWrittenDamagesNone) {
    // A session that writes the template and saves the document under a new name, with every
    // allocation from the n-th on failing: each file is either not written or whole, the one
    // read stays as it was, and nothing else is left in the directory.
    const std::string original = read_file(YX_SOURCE_DIR "/examples/hdi.ans");
    const std::string script = "wait 5\nkey alt+f\nwait 2\nkey t\nwait 20\nkey alt+w\nwait 30\n"
                               "key alt+f\nwait 2\nkey a\nwait 20\ntype \"COPY\"\nkey enter\n"
                               "wait 30\nkey enter\nwait 30\n";
    dir_.write("DICT.ANS", original);
    Session whole = run({"DICT.ANS"}, script);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string templ = read_file(dir_ / "ORVA.ANT"), copy = read_file(dir_ / "COPY.ANS");
    ASSERT_FALSE(templ.empty());
    ASSERT_FALSE(copy.empty());
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("allocations failing from " + std::to_string(n));
        fs::remove(dir_ / "ORVA.ANT");
        fs::remove(dir_ / "COPY.ANS");
        Session s = run({"DICT.ANS"}, script, {"YX_HEAP_FAIL=" + std::to_string(n) + "-"});
        EXPECT_EQ(read_file(dir_ / "DICT.ANS"), original);
        if (dir_.exists("ORVA.ANT")) {
            EXPECT_EQ(read_file(dir_ / "ORVA.ANT"), templ);
        }
        if (dir_.exists("COPY.ANS")) {
            EXPECT_EQ(read_file(dir_ / "COPY.ANS"), copy);
        }
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "DICT.ANS" || name == "ORVA.ANT" || name == "COPY.ANS" ||
                        name == "script" || name == "snaps")
                << name << " left behind";
        }
        if (s.status == 0) break;
        EXPECT_EQ(s.status, s.status == 101 || s.status == 102 ? s.status : 255);
        ASSERT_LT(n, 3000) << "the session never got through";
    }
    EXPECT_TRUE(dir_.exists("COPY.ANS"));
}

TEST_F(OrvaRun, AllocationsThatFailAndThenSucceedGoThroughTheLowMemoryStages) {
    // k failures in a row take the retries through low-memory stages 1 to k; the allocation
    // then succeeds and the session is as without failures.
    const std::string script = "wait 5\nkey alt+f\nwait 3\nsnap file\nkey esc\nwait 3\n";
    Session plain = run({YX_SOURCE_DIR "/examples/hdi.ans"}, script);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const std::string expected = read_file(snap("file.png"));
    for (int k : {1, 4, 9}) {
        for (int n = 1; n < 80; n += 3) {
            std::string fail = std::to_string(n);
            for (int i = 1; i < k; ++i)
                fail += "," + std::to_string(n + i);
            SCOPED_TRACE("failing " + fail);
            Session s = run({YX_SOURCE_DIR "/examples/hdi.ans"}, script, {"YX_HEAP_FAIL=" + fail});
            EXPECT_EQ(s.status, 0) << s.err;
            EXPECT_EQ(s.out, plain.out);
            EXPECT_EQ(read_file(snap("file.png")), expected);
        }
    }
}

TEST_F(OrvaRun, InstalledWithItsDataFilesItStartsFromTheShippedTemplate) {
    // The shipped template is ORVA's defaults, written by ORVA's own writer with every field.
    EXPECT_EQ(test_support::strip_cr(read_file(YX_BIN_DIR "/ORVA.ANT")),
              read_file(kGolden / "ORVA.ANT"));
    test_support::Program install{
        .argv = {"cmake", "--install", YX_BIN_DIR "/..", "--prefix", dir_.file("inst")}};
    ASSERT_EQ(test_support::run(install).status, 0);
    for (const char* f : {"orva", "ORVA.STR", "ORVA.HLP", "ORVA.COL", "CHARS.RSC", "ORVA.ANT"})
        EXPECT_TRUE(dir_.exists(std::string("inst/bin/") + f)) << f;
    // In a directory of its own it opens with the shipped defaults, for QEL: Save as writes
    // them at once.
    Session s = run({},
                    "wait 5\nkey alt+f\nwait 2\nkey a\nwait 20\ntype \"DEFAULTS\"\nkey enter\n"
                    "wait 30\nkey enter\nwait 30\n",
                    {"YX_DRIVES=D=" + dir_.path().string(), "PATH=/usr/bin:/bin"}, "vga",
                    dir_.file("inst/bin/orva"));
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_file(dir_ / "DEFAULTS.ANS", kGolden / "sessions/new_defaults.ans");
}

TEST_F(OrvaRun, TheHelpMenuShowsItsTopics) {
    Session s = run({}, "wait 5\nkey alt+h\nwait 2\nkey g\nwait 30\nsnap topic\nkey esc\nwait "
                        "20\nkey alt+h\nwait 2\nkey s\nwait 30\nsnap options\nkey esc\nwait 20\n");
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("topic.png"), kGolden / "help_getting_started.png");
    test_support::expect_golden_picture(snap("options.png"), kGolden / "help_starting_orva.png");
}

TEST_F(OrvaRun, InATerminalOnATextMachine) {
    // The terminal presenter: the menu bar in character cells, Esc and a letter as Alt with it.
    test_support::Child orva({.argv = {kOrva},
                              .env = {"YX_DISPLAY=tty", "YX_MACHINE=mda"},
                              .cwd = dir_.path(),
                              .terminal = test_support::Terminal{}});
    ASSERT_TRUE(orva.started());
    auto shows = [&](const char* text) {
        return orva.wait_until([&] { return orva.shown_so_far().find(text) != std::string::npos; });
    };
    // The hot-key letters are drawn apart (in another attribute): parts of the titles are looked
    // for.
    ASSERT_TRUE(shows("election")) << orva.shown_so_far();
    orva.type("\x1b"
              "f");
    ASSERT_TRUE(shows("emplate")) << orva.shown_so_far();
    orva.type("x");
    EXPECT_EQ(orva.finish().status, 0);
}

} // namespace
