// The file selection dialog run in the demonstration program (o: open, w: save) on the
// emulated PC, over a scratch tree mapped as drive C: beside a drive A: without a medium: what
// the lists show, the pattern, directories and the root, drive A: and its retry question, the
// save variant's questions answered both ways, and the current directory put back.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

// Waits long enough for a dialog or an alert to be drawn (drawing polls the mouse).
const char* const kSettle = "wait 100\n";

// Each test has its own scratch tree. run() plays a script in the program and returns the status
// lines; screen() then reads the snapshots the script took, so it is of use only after run().
class FileDialogTest : public ::testing::Test {
protected:
    // The names mix upper and lower case, so a listing that changed case or a pattern that minded
    // it would show. Locked sorts before sub, and the scripts count their "key down" steps by
    // that.
    void SetUp() override {
        dir_.write("C/Dict.ANS", "\\id dictionary\r\n");
        dir_.write("C/notes.txt", "notes");
        dir_.write("C/A long Name with Spaces.ans", "\\id long\r\n");
        ::chmod(dir_.write("C/ReadOnly.ans", "\\id read-only\r\n").c_str(), 0444);
        dir_.write("C/sub/inner.ANS", "\\id inner\r\n");
        dir_.write("C/sub/deeper/x.txt", "");
        dir_.write("C/Locked/y.txt", "");
        // Beside C, not in it, so snapshots never turn up in the listings of the mapped drive.
        fs::create_directories(dir_ / "snaps");
    }
    // Runs the demonstration in C:\ with `script`; gives its status lines.
    std::vector<std::string> run(const std::string& script, const char* machine = "mda",
                                 const std::vector<std::string>& env = {}) {
        // The closing key is added for every script. Each script therefore has to leave its dialog
        // closed, or the dialog would get the key.
        dir_.write("script", script + "key q\n");
        test_support::Program p{.argv = {TKDEMO, "-v"},
                                .env = {"YX_DISPLAY=headless", std::string("YX_MACHINE=") + machine,
                                        "YX_SCRIPT=" + dir_.file("script"),
                                        "YX_SNAPSHOT=" + dir_.file("snaps"),
                                        "YX_DRIVES=A=,notready;C=" + dir_.file("C")},
                                .cwd = dir_ / "C"};
        p.env.insert(p.env.end(), env.begin(), env.end());
        const test_support::Outcome o = test_support::run(p);
        // Not an ASSERT, which can only stand in a function returning void; the lines collected so
        // far are still returned and help to explain a failure.
        EXPECT_EQ(o.status, 0) << o.err;
        std::vector<std::string> statuses;
        for (const std::string& line : test_support::lines_of(test_support::strip_cr(o.out))) {
            // Searching backwards from position 0 can match only at the start of the line. "status
            // " has 7 characters, hence the 7 cut off.
            if (line.rfind("status ", 0) == 0) statuses.push_back(line.substr(7));
        }
        return statuses;
    }
    // The 25 text rows of a snapshot (without its attribute rows).
    std::string screen(const char* name) const {
        std::string text = read_file(dir_ / "snaps" / (std::string(name) + ".txt"));
        // Names the snapshot that is absent, instead of leaving only a failed search in empty
        // text.
        EXPECT_FALSE(text.empty()) << "no snapshot " << name;
        std::string rows;
        std::vector<std::string> lines = test_support::lines_of(text);
        for (std::size_t i = 0; i < lines.size() && i < 25; ++i)
            rows += lines[i] + "\n";
        return rows;
    }
    // An empty list gives an empty string, so a run without status lines fails in the comparison
    // rather than in back().
    static std::string last(const std::vector<std::string>& statuses) {
        return statuses.empty() ? std::string() : statuses.back();
    }
    test_support::ScratchDir dir_;
};

// The same field takes both a pattern and a name: "*.ans" and Enter refill the list and keep the
// dialog open, while a plain name and Enter close it with that file.
TEST_F(FileDialogTest, OpenListsNamesAsOnDiskAndRefillsForAPattern) {
    auto s = run(std::string("wait 10\nkey o\n") + kSettle + "snap open\n" +
                 "type \"*.ans\"\nkey enter\n" + kSettle + "snap pattern\n" +
                 "type \"Dict.ANS\"\nkey enter\n" + kSettle);
    test_support::expect_golden(screen("open"), fs::path(YX_SOURCE_DIR) /
                                                    "tests/toolkit/fixtures/file_open_mda.txt");
    const std::string pattern = screen("pattern");
    // The frame character in front ties the text to the start of the field, so a match elsewhere
    // on the screen does not count.
    EXPECT_NE(pattern.find("Pattern:│*.ans"), std::string::npos) << pattern;
    EXPECT_EQ(pattern.find("notes.txt"), std::string::npos) << "only the matching files";
    // Looks for the first 25 of the name's 27 characters, so the check still holds where the list
    // cuts the name off after them.
    EXPECT_NE(pattern.find("A long Name with Spaces.a"), std::string::npos);
    EXPECT_EQ(last(s), "Open C:\\Dict.ANS (in C:\\)");
}

// The script goes into sub, back up by "..", enters "\" in the root, and goes into sub again to
// choose a file. Each move starts on the first line of the list, so the number of "key down" steps
// gives the line.
TEST_F(FileDialogTest, DirectoriesTheRootAndTheCurrentDirectoryPutBack) {
    // Tab twice to the directories; sub is the third line (after "\" and Locked).
    auto s = run(std::string("wait 10\nkey o\n") + kSettle +
                 "key tab\nkey tab\nkey down\nkey down\nkey enter\n" + kSettle + "snap sub\n" +
                 // ".." is the second line: up again, where the root shows "\".
                 "key down\nkey enter\n" + kSettle + "snap root\n" + "key up\nkey enter\n" +
                 kSettle + "snap still_root\n" + "key down\nkey down\nkey enter\n" + kSettle +
                 // In sub: its one file, chosen by name.
                 "key shift+tab\nkey shift+tab\ntype \"inner.ANS\"\nkey enter\n" + kSettle);
    const std::string sub = screen("sub");
    EXPECT_NE(sub.find("C:\\sub"), std::string::npos) << sub;
    EXPECT_NE(sub.find("│inner.ANS"), std::string::npos);
    EXPECT_NE(sub.find("│.."), std::string::npos);
    EXPECT_NE(sub.find("│deeper"), std::string::npos);
    const std::string root = screen("root");
    EXPECT_NE(root.find("│\\ "), std::string::npos) << "the root shows \\, not ..\n" << root;
    EXPECT_EQ(root.find("│.."), std::string::npos);
    // The whole text screen is compared, so entering "\" may change neither the path nor either
    // list.
    EXPECT_EQ(screen("still_root"), root) << "\\ stays where it is";
    // The file lies in sub, yet the part in brackets names the root: the path is complete and the
    // program is back where it started.
    EXPECT_EQ(last(s), "Open C:\\sub\\inner.ANS (in C:\\)")
        << "whatever was browsed, the current directory is put back";
}

// The first Escape answers the question and returns to the dialog, the second closes the dialog.
// The drive never becomes ready, so Retry must bring the same question again.
TEST_F(FileDialogTest, DriveAWithoutAMediumAsksToRetry) {
    auto s = run(std::string("wait 10\nkey o\n") + kSettle + "type \"A:\"\nkey enter\n" + kSettle +
                 "snap not_ready\n" + "key alt+r\n" + kSettle + "snap retried\n" + "key esc\n" +
                 kSettle + "snap gave_up\nkey esc\n" + kSettle);
    const std::string not_ready = screen("not_ready");
    EXPECT_NE(not_ready.find("Drive A: is not ready."), std::string::npos) << not_ready;
    EXPECT_NE(screen("retried").find("Drive A: is not ready."), std::string::npos)
        << "Retry tests the drive again";
    const std::string gave_up = screen("gave_up");
    EXPECT_EQ(gave_up.find("is not ready"), std::string::npos) << gave_up;
    // The space after the backslash matters: without it a path such as C:\sub would match as well.
    EXPECT_NE(gave_up.find("C:\\ "), std::string::npos) << "still on C:";
    EXPECT_EQ(last(s), "File dialog cancelled (in C:\\)");
}

// Enter only dismisses the message and the dialog stays open, so a separate Escape is needed to
// cancel it.
TEST_F(FileDialogTest, OpenRefusesAFileThatIsNotThere) {
    auto s = run(std::string("wait 10\nkey o\n") + kSettle + "type \"missing.ans\"\nkey enter\n" +
                 kSettle + "snap missing\nkey enter\n" + kSettle + "key esc\n" + kSettle);
    // Only the bare name was typed; the message shows it completed with drive and directory.
    EXPECT_NE(screen("missing").find("C:\\missing.ans"), std::string::npos);
    EXPECT_NE(screen("missing").find("There is no such file:"), std::string::npos);
    EXPECT_EQ(last(s), "File dialog cancelled (in C:\\)");
}

// Goes through the question twice: Enter takes Back, Alt+R replaces.
TEST_F(FileDialogTest, SaveAsksBeforeReplacingAndNeverDeletes) {
    std::string back_keys;
    // "Dict.ANS" has 8 characters. After Back the name is still in the field, and typing without
    // erasing it would add to it.
    for (int i = 0; i < 8; ++i)
        back_keys += "key backspace\n";
    auto s = run(std::string("wait 10\nkey w\n") + kSettle + "type \"Dict.ANS\"\nkey enter\n" +
                 kSettle + "snap replace\n" +
                 // Back: the dialog again, nothing changed on disk.
                 "key enter\n" + kSettle + "snap back\n" + back_keys +
                 "type \"Dict.ANS\"\nkey enter\n" + kSettle + "key alt+r\n" + kSettle);
    const std::string replace = screen("replace");
    EXPECT_NE(replace.find("This file exists already."), std::string::npos) << replace;
    EXPECT_NE(replace.find("C:\\Dict.ANS"), std::string::npos);
    EXPECT_EQ(screen("back").find("exists already"), std::string::npos);
    EXPECT_EQ(last(s), "Save as C:\\Dict.ANS (in C:\\)");
    // Agreeing to replace only returns the name, so the file must still hold the bytes written in
    // SetUp().
    EXPECT_EQ(read_file(dir_ / "C/Dict.ANS"), "\\id dictionary\r\n") << "the dialog only asks";
}

// The question about replacing comes first here too, so the script agrees with Alt+R before the
// read-only message appears. Enter dismisses that message and Escape the dialog.
TEST_F(FileDialogTest, SaveRefusesAReadOnlyFile) {
    auto s = run(std::string("wait 10\nkey w\n") + kSettle + "type \"ReadOnly.ans\"\nkey enter\n" +
                 kSettle + "key alt+r\n" + kSettle + "snap read_only\nkey enter\n" + kSettle +
                 "key esc\n" + kSettle);
    EXPECT_NE(screen("read_only").find("This file is read-only and cannot be replaced:"),
              std::string::npos);
    EXPECT_EQ(last(s), "File dialog cancelled (in C:\\)");
    // The refusal must leave the content as SetUp() wrote it.
    EXPECT_EQ(read_file(dir_ / "C/ReadOnly.ans"), "\\id read-only\r\n");
}

TEST_F(FileDialogTest, ADirectoryThatCannotBeReadIsListedButNotEntered) {
    // The host refuses to list Locked (a test running as root cannot make such a directory);
    // the disk-error question comes first, answered with Fail.
    auto s = run(std::string("wait 10\nkey o\n") + kSettle +
                     "key tab\nkey tab\nkey down\nkey enter\n" + kSettle + "key f\n" + kSettle +
                     "snap locked\nkey enter\n" + kSettle + "snap after\nkey esc\n" + kSettle,
                 "mda", {"YX_FAULT=find:" + dir_.file("C/Locked") + "/*.*:allow=f"});
    EXPECT_NE(screen("locked").find("This directory cannot be opened:"), std::string::npos)
        << screen("locked");
    // After the failed entry the path shows the root again, with the space ruling out C:\Locked.
    EXPECT_NE(screen("after").find("C:\\ "), std::string::npos) << "still in the root";
    EXPECT_EQ(last(s), "File dialog cancelled (in C:\\)");
}

// Compares pixels rather than text, which covers the drawing that the text snapshots leave out.
// The status lines are not needed, so the result of run() is dropped.
TEST_F(FileDialogTest, TheOpenDialogOnVga) {
    run(std::string("wait 10\nkey o\n") + kSettle + "snap open\nkey esc\n" + kSettle, "vga");
    test_support::expect_golden_picture(
        dir_ / "snaps/open.png", fs::path(YX_SOURCE_DIR) / "tests/toolkit/fixtures/file_open.png");
}

} // namespace
