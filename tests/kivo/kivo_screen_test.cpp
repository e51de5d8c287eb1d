// End-to-end runs of kivo with output 1 on the emulated screen, through the headless
// presenter: the pictures and text screens it shows on several machines, with and without a
// screen font, messages and replies on the screen, and Ctrl-S, Ctrl-C and Ctrl-Break.
//
// Snapshots are compared with the expected ones in tests/kivo/data/screen (pictures pixel by
// pixel, text screens as text); YX_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using test_support::PictureMatch;
using test_support::read_file;

const fs::path kExpected = fs::path(YX_SOURCE_DIR) / "tests/kivo/data/screen";

// A picture snapshot compared with the expected one; with `shape_only`, only which pixels are
// lit counts (another adapter of the same resolution may draw in other colours).
void expect_same_picture(const fs::path& got, const std::string& expected_name,
                         bool shape_only = false) {
    test_support::expect_golden_picture(got, kExpected / expected_name,
                                        shape_only ? PictureMatch::shape : PictureMatch::exact);
}

// A text snapshot (characters, then attributes) compared with the expected one.
void expect_same_text(const fs::path& got, const std::string& expected_name) {
    test_support::expect_golden_file(got, kExpected / expected_name);
}

// The characters of a text snapshot, without the attribute rows that follow them.
std::string screen_text(const fs::path& snapshot) {
    std::string all = read_file(snapshot);
    std::size_t attributes = all.find("\n\n0");
    return attributes == std::string::npos ? all : all.substr(0, attributes + 1);
}

class KivoScreen : public testing::Test {
protected:
    void SetUp() override { dir_.copy_in(fs::path(YX_SOURCE_DIR) / "tests/kivo/data/small.sfm"); }

    // Runs kivo on `machine` with the key script `script`; snapshots land in the test's
    // directory.
    test_support::Outcome run(const std::string& machine, const std::string& script,
                              const std::vector<std::string>& args) {
        dir_.write("keys.txt", script);
        test_support::Program p{.argv = {YX_BIN_DIR "/kivo"},
                                .env = {"YX_DISPLAY=headless", "YX_MACHINE=" + machine,
                                        "YX_SCRIPT=keys.txt", "YX_SNAPSHOT=."},
                                .cwd = dir_.path()};
        p.argv.insert(p.argv.end(), args.begin(), args.end());
        return test_support::run(p);
    }
    fs::path at(const std::string& name) const { return dir_ / name; }
    void put(const std::string& name, const std::string& text) { dir_.write(name, text); }

    test_support::ScratchDir dir_;
};

// The snapshot is taken at the closing "Press <ENTER> to clear screen and exit: ".
const char* const kSnapAtTheEnd = "snap screen\nkey enter\n";

TEST_F(KivoScreen, ReversedRecordsOnEveryKindOfDisplay) {
    struct Case {
        const char* machine;
        const char* expected;
        bool shape_only; // the same picture as another machine's, perhaps in other colours
    };
    const Case cases[] = {
        {"vga", "vga.png", false},
        {"ega", "ega.png", false},
        {"cga", "cga.png", false},
        {"hercules", "hercules.png", false},
        {"toshiba-t3100", "t3100.png", false},
        {"mcga", "cga.png", true}, // driven as a CGA
        {"vga+mda", "vga.png", true},
        {"ega-colour", "ega.png", true},
        {"ega-mono", "ega.png", true},
        {"cga+hercules", "hercules.png", true},
        {"toshiba-t1000se", "t3100.png", true},
        {"toshiba-t1000xe", "t3100.png", true},
        {"toshiba-t1000le", "t3100.png", true},
        {"toshiba-t1200xe", "t3100.png", true},
        {"mda", "mda.txt", false}, // last: its text screen is looked at below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        fs::remove(at("screen.png"));
        fs::remove(at("screen.txt"));
        test_support::Outcome r = run(c.machine, kSnapAtTheEnd, {"-s", "small.sfm"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");
        if (std::string(c.expected).ends_with(".txt"))
            expect_same_text(at("screen.txt"), c.expected);
        else
            expect_same_picture(at("screen.png"), c.expected, c.shape_only);
    }
    // The text screen holds the records, the summary and the closing question.
    EXPECT_TRUE(screen_text(at("screen.txt"))
                    .starts_with("\\w fruit; tree;wood\n\\d apple\n\n\\w noise of a dog\n"
                                 "\\d bark\n\n\\w cover of a tree\n\\d bark\n\n\\w animal\n"
                                 "\\d cat\n\n\\w animal\n\\d dog\n\n"
                                 "Press <ENTER> to clear screen and exit:\n"));
}

TEST_F(KivoScreen, ScreenFontOnTheGraphicsScreenAndInTextMode) {
    // Two records of the phonetic example: "e=" is a schwa, "n=" an eng, "``" a grave accent.
    put("ph.sfm", "\\lx be=``rzla``\n\\ge run\n\n\\lx de=``n=\n\\ge stick used for defense\n");
    put("ph.ans", "\\mcng \\lx \\ge \\ge \\lx\n\\drev \\lx 0\n\\b \\ge\n"
                  "\\inp 81 3 \\lx 3 \\ge 3 \\p\n\\fnt PHONETIC.CHR\n");
    test_support::Outcome vga = run("vga", kSnapAtTheEnd, {"-a", "ph.ans", "ph.sfm"});
    EXPECT_EQ(vga.status, 0) << vga.err;
    // The banner comes before the screen is shown; the summary lines go to the screen.
    EXPECT_TRUE(vga.err.ends_with("Loading font " YX_BIN_DIR "/PHONETIC.CHR\r\n")) << vga.err;
    EXPECT_EQ(vga.err.find("Records"), std::string::npos);
    expect_same_picture(at("screen.png"), "vga-phonetic.png");

    // In text mode the glyphs that are code page 437 characters show as those characters.
    test_support::Outcome mda = run("mda", kSnapAtTheEnd, {"-s", "-a", "ph.ans", "ph.sfm"});
    EXPECT_EQ(mda.status, 0) << mda.err;
    expect_same_text(at("screen.txt"), "mda-phonetic.txt");
}

TEST_F(KivoScreen, MessagesAndRepliesAreEditedOnTheScreen) {
    // Output 2 cannot be opened; the message and the question for another name are drawn on
    // the screen, and the reply is typed there: Escape clears it, Backspace takes back one
    // character. Then the replace question for an existing file, answered on the screen.
    put("two.txt", "old\n");
    put("t.ans", "\\out 1 screen: \\w \\c \\r 79 0 0 0 0\n"
                 "\\out 1 nodir/two.txt \\w \\c \\r 79 0 0 0 0\n\\rsel\n\\s 0 \\w cat\n");
    test_support::Outcome r =
        run("vga",
            "type \"wrong\"\nkey esc\ntype \"two.txx\"\nkey backspace\ntype \"t\"\n"
            "key enter\ntype \"maybe\"\nkey enter\ntype \"y\"\nkey enter\n"
            "snap screen\nkey enter\n",
            {"-s", "-a", "t.ans", "small.sfm"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(at("two.txt")), "\\w animal\r\n\\d cat\r\n\r\n");
    expect_same_picture(at("screen.png"), "vga-replies.png");
}

TEST_F(KivoScreen, CtrlSPausesAndCtrlCOrCtrlBreakEndTheRun) {
    // Enough records for the keyboard to be polled during the output.
    std::string many;
    for (int i = 1; i <= 60; ++i)
        many += "\\w w" + std::to_string(i) + "\n\\d d" + std::to_string(i) + "\n\n";
    put("many.sfm", many);

    // Ctrl-S at the first poll: the output stops until the next key. The snapshot taken while
    // it waits shows only the first records; the run then goes to its end.
    test_support::Outcome paused =
        run("mda", "key ctrl+s\nsnap paused\nkey x\nwait 10000\n" + std::string(kSnapAtTheEnd),
            {"-s", "many.sfm"});
    EXPECT_EQ(paused.status, 0) << paused.err;
    std::string during = screen_text(at("paused.txt"));
    std::string after = screen_text(at("screen.txt"));
    EXPECT_NE(during.find("\\w d"), std::string::npos) << during;
    EXPECT_EQ(during.find("\\w d60\n"), std::string::npos) << during;
    EXPECT_EQ(during.find("Press <ENTER>"), std::string::npos) << during;
    EXPECT_NE(after.find("\\w d60\n\\d w60\n"), std::string::npos) << after;

    // Ctrl-C and Ctrl-Break end the run at once with status 1, without the summary.
    for (const char* key : {"ctrl+c", "ctrl+break"}) {
        SCOPED_TRACE(key);
        fs::remove(at("kivo-final.txt"));
        test_support::Outcome stopped = run("mda", std::string("key ") + key + "\n", {"many.sfm"});
        EXPECT_EQ(stopped.status, 1);
        EXPECT_EQ(stopped.err.find("Records"), std::string::npos) << stopped.err;
    }

    // Ctrl-C while output 2 replaces a file (the question answered on the screen): the old
    // file stays as it was.
    put("copy.txt", "old\n");
    put("t.ans",
        "\\out 1 screen: \\w \\c \\r 79 0 0 0 0\n\\out 1 copy.txt \\w \\c \\r 79 0 0 0 0\n");
    test_support::Outcome replacing =
        run("mda", "type \"y\"\nkey enter\nkey ctrl+c\n", {"-s", "-a", "t.ans", "many.sfm"});
    EXPECT_EQ(replacing.status, 1);
    EXPECT_EQ(read_file(at("copy.txt")), "old\n");
}

TEST_F(KivoScreen, UnsupportedDisplaysAreReported) {
    test_support::Outcome lcd = run("sharp-lcd", "", {"-s", "small.sfm"});
    EXPECT_EQ(lcd.status, 1);
    EXPECT_EQ(lcd.err, "Sorry, this version does not support screen output to\r\n"
                       "the Sharp PC-5000 LCD\r\n");
    test_support::Outcome crt = run("sharp-crt", "", {"-s", "small.sfm"});
    EXPECT_EQ(crt.status, 1);
    EXPECT_EQ(crt.err, "Sorry, this version does not support screen output to\r\n"
                       "the Sharp external CRT\r\n");
}

} // namespace
