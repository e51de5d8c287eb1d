// The file commands in scripted sessions of the orva program: Open, Save and Save as with the
// description dialog, Exit with unsaved changes answered each way, New with and without a
// template, Save as template, the read-only alert, the not-an-answer-file question, About and
// the command-processor item. Every answer file written is compared byte for byte.
#include "tests/orva/orva_program_util.h"

#include <sys/stat.h>

namespace {

using namespace orva_test;
using test_support::read_file;

const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/orva/golden/sessions";
const fs::path kExample = fs::path(YX_SOURCE_DIR) / "examples/hdi.ans";

// A File menu command by its hot key, and time for its dialog to come up.
std::string file_menu(char key) {
    return std::string("key alt+f\nwait 2\nkey ") + key + "\nwait 20\n";
}
// A name typed into the file dialog and taken; the dialog closes.
std::string file_name(const std::string& name) {
    return "type \"" + name + "\"\nkey enter\nwait 30\n";
}
// The description dialog: the text typed at the end of the description, then OK.
std::string describe(const std::string& more) {
    return "key end\ntype \"" + more + "\"\nkey enter\nwait 30\n";
}
constexpr const char* kOk = "key enter\nwait 30\n";
// Open DICT.ANS, and change its description in the dialog that follows.
const std::string kOpenAndEdit = file_menu('o') + file_name("DICT.ANS") + describe(" (edited)");

class FileCommands : public OrvaRun {
protected:
    void SetUp() override { dir_.write("DICT.ANS", read_file(kExample)); }
    // ORVA in the scratch directory as drive D:, so that the names it shows are the same in
    // every run (D:\DICT.ANS).
    Session session(const std::vector<std::string>& args, const std::string& script,
                    std::vector<std::string> env = {}) {
        env.push_back("YX_DRIVES=D=" + dir_.path().string());
        return run(args, script, env);
    }
    void expect_file(const char* name, const char* golden) {
        test_support::expect_golden_file(dir_ / name, kGolden / golden);
    }
    void expect_unchanged(const char* name) {
        EXPECT_EQ(read_file(dir_ / name), read_file(kExample)) << name << " was written";
    }
};

TEST_F(FileCommands, OpenSaveAndSaveAs) {
    Session s = session({}, "wait 5\n" + kOpenAndEdit + file_menu('s') + kOk + file_menu('a') +
                                file_name("Copy") +
                                "key home\ntype \"Copy: \"\nkey enter\nwait 30\n" + "snap end\n");
    EXPECT_EQ(s.status, 0) << s.err;
    expect_file("DICT.ANS", "dict_edited.ans");
    expect_file("Copy.ANS", "copy.ans");
    // The program window shows the new name.
    test_support::expect_golden_picture(snap("end.png"), kGolden / "saved_as.png");
}

struct ExitCase {
    const char* what;
    std::string script;
    int status;
    const char* golden; // DICT.ANS afterwards; null: as it was
};

TEST_F(FileCommands, ExitWithUnsavedChangesAnsweredEachWay) {
    const std::string exit = file_menu('x');
    const ExitCase cases[] = {
        {"yes: saved, then ORVA ends", kOpenAndEdit + exit + kOk + kOk, 0, "dict_edited.ans"},
        {"no: ORVA ends", kOpenAndEdit + exit + "key alt+n\nwait 10\n", 0, nullptr},
        // ORVA stays with the changes: a Save afterwards writes them.
        {"cancel", kOpenAndEdit + exit + "key esc\nwait 20\n" + file_menu('s') + kOk, 0,
         "dict_edited.ans"},
        {"yes, then Cancel in the description",
         kOpenAndEdit + exit + kOk + "key esc\nwait 20\n" + exit + "key alt+n\nwait 10\n", 0,
         nullptr},
        // The window closed (the used-up script) with unsaved changes: ORVA asks first.
        {"the exit request", kOpenAndEdit, 3, nullptr},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.write("DICT.ANS", read_file(kExample));
        Session s = session({}, "wait 5\n" + c.script);
        EXPECT_EQ(s.status, c.status) << s.err;
        if (c.golden) {
            expect_file("DICT.ANS", c.golden);
        } else {
            expect_unchanged("DICT.ANS");
        }
    }
    // An untitled document: yes, then the file dialog cancelled; ORVA stays.
    Session s = session({}, "wait 5\n" + file_menu('n') + describe("new words") + exit + kOk +
                                "key esc\nwait 30\nsnap stayed\n" + exit + "key alt+n\nwait 10\n");
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("stayed.png"), kGolden / "menu_bar.png");
}

TEST_F(FileCommands, NewWithAndWithoutATemplate) {
    // Without one here, ORVA's own ORVA.ANT: the defaults, for QEL (the type ORVA starts with).
    Session s = session({}, "wait 5\n" + file_menu('n') + kOk + file_menu('a') +
                                file_name("DEFAULTS") + kOk);
    EXPECT_EQ(s.status, 0) << s.err;
    expect_file("DEFAULTS.ANS", "new_defaults.ans");
    // A template without a program type keeps the word-list type of the document before, which
    // gets the scripture markers; its description comes with it.
    dir_.write("ORVA.ANT", "\\id Word list of a text\r\n\\cseq 1 0\r\n\\m a b c d\r\n");
    dir_.write("WORDS.ANS", "\\id &&3&& Words\r\n");
    s = session({"WORDS.ANS"}, "wait 5\n" + file_menu('n') + describe(", second part") +
                                   file_menu('a') + file_name("FRESH") + kOk);
    EXPECT_EQ(s.status, 0) << s.err;
    expect_file("FRESH.ANS", "new_from_template.ans");
    EXPECT_EQ(read_file(dir_ / "WORDS.ANS"), "\\id &&3&& Words\r\n");
}

TEST_F(FileCommands, SaveAsTemplateWritesEveryField) {
    // The question says whether there is a template here; Write writes it, and the document
    // stays unchanged (Save stays greyed).
    Session s =
        session({"DICT.ANS"}, "wait 5\n" + file_menu('t') + "snap question\nkey alt+w\nwait 30\n" +
                                  "key alt+f\nwait 5\nsnap file\nkey esc\nwait 5\n");
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("question.png"), kGolden / "template_question.png");
    test_support::expect_golden_picture(snap("file.png"), kGolden / "file_menu_unchanged.png");
    expect_file("ORVA.ANT", "template_of_dict.ant");
    expect_unchanged("DICT.ANS");
    // Cancel leaves it.
    dir_.write("ORVA.ANT", "\\id old\r\n");
    s = session({"DICT.ANS"}, "wait 5\n" + file_menu('t') + "key esc\nwait 20\n");
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(read_file(dir_ / "ORVA.ANT"), "\\id old\r\n");
}

TEST_F(FileCommands, AReadOnlyFileIsNotWrittenOver) {
    ::chmod(dir_.file("DICT.ANS").c_str(), 0444);
    Session s = session({}, "wait 5\n" + kOpenAndEdit + file_menu('s') + "snap alert\n" + kOk +
                                file_menu('x') + "key alt+n\nwait 10\n");
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("alert.png"), kGolden / "read_only_alert.png");
    expect_unchanged("DICT.ANS");
    // The template too.
    dir_.write("ORVA.ANT", "\\id old\r\n");
    ::chmod(dir_.file("ORVA.ANT").c_str(), 0444);
    s = session({"DICT.ANS"},
                "wait 5\n" + file_menu('t') + "key alt+w\nwait 20\nsnap alert\n" + kOk);
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("alert.png"), kGolden / "read_only_template.png");
    EXPECT_EQ(read_file(dir_ / "ORVA.ANT"), "\\id old\r\n");
}

TEST_F(FileCommands, ANameWithoutAnsIsOpenedOnlyWhenConfirmed) {
    dir_.write("NOTES.TXT", "\\id &&5&& Notes kept as an answer file\r\n");
    // First not opened, then opened anyway, described and saved.
    Session s = session({}, "wait 5\n" + file_menu('o') + file_name("NOTES.TXT") +
                                "snap question\nkey enter\nwait 20\n" + file_menu('o') +
                                file_name("NOTES.TXT") + "key alt+o\nwait 30\n" + describe(".") +
                                file_menu('s') + kOk);
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("question.png"), kGolden / "not_an_answer_file.png");
    expect_file("NOTES.TXT", "notes.txt");
}

TEST_F(FileCommands, AFailedOpenLeavesTheDocumentAsItWas) {
    // The changed DICT.ANS stays the document, with its name and its changes, when the file
    // opened after it (its changes let go) cannot be read: Save writes DICT.ANS as edited.
    dir_.write("LOCKED.ANS", "\\id &&3&& Another\r\n");
    Session s = session({},
                        "wait 5\n" + kOpenAndEdit + file_menu('o') + file_name("LOCKED.ANS") +
                            "key alt+n\nwait 20\nsnap alert\n" + kOk + file_menu('s') + kOk,
                        {"YX_FAULT=openfail:LOCKED.ANS"});
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("alert.png"), kGolden / "cannot_open_locked.png");
    expect_file("DICT.ANS", "dict_edited.ans");
}

TEST_F(FileCommands, AnAnswerFileThatCannotBeOpenedEndsTheStart) {
    Session s = session({"MISSING.ANS"}, "wait 10\nsnap alert\nkey enter\nwait 5\n");
    EXPECT_EQ(s.status, 1) << s.err;
    test_support::expect_golden_picture(snap("alert.png"), kGolden / "cannot_open.png");
}

TEST_F(FileCommands, AboutAndItsSecondBox) {
    Session s =
        session({}, "wait 5\nkey alt+h\nwait 2\nkey b\nwait 20\nsnap about\nkey alt+m\nwait "
                    "20\nsnap more\nkey enter\nwait 20\nkey enter\nwait 20\n");
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("about.png"), kGolden / "about.png");
    test_support::expect_golden_picture(snap("more.png"), kGolden / "about_more.png");
}

TEST_F(FileCommands, RunACommandStartsTheCommandProcessor) {
    // The command processor (COMSPEC) is a stand-in that notes it ran. With unsaved changes
    // the dialog says so.
    dir_.write("shell", "#!/bin/sh\necho shell ran > shell.ran\n");
    fs::permissions(dir_ / "shell", fs::perms::owner_all);
    Session s = session({},
                        "wait 5\n" + kOpenAndEdit + file_menu('c') + "snap question\n" + kOk +
                            file_menu('x') + "key alt+n\nwait 10\n",
                        {"COMSPEC=" + dir_.file("shell")});
    EXPECT_EQ(s.status, 0) << s.err;
    test_support::expect_golden_picture(snap("question.png"), kGolden / "shell_question.png");
    EXPECT_EQ(read_file(dir_ / "shell.ran"), "shell ran\n");
    EXPECT_NE(s.out.find("ORVA waits behind this shell. Type exit to come back to it.\n"),
              std::string::npos)
        << s.out;
    // Cancel starts nothing.
    fs::remove(dir_ / "shell.ran");
    s = session({}, "wait 5\n" + file_menu('c') + "key esc\nwait 20\n",
                {"COMSPEC=" + dir_.file("shell")});
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_FALSE(dir_.exists("shell.ran"));
}

} // namespace
