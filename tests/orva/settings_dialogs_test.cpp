// The input and output dialogs on the stand-in machine, run from their menu items over the
// program window: what each stores in the document and writes in the answer file, the values
// they refuse with an alert and without a change, and their help topics.
#include "orva/run.h"
#include "tests/orva/orva_fixture.h"

namespace {

using namespace orva_test;

// The environment is registered while static objects are built, before the tests run, and
// googletest takes ownership of the pointer, so nothing here deletes it.
const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

const fs::path kAnsqCases = fs::path(YX_SOURCE_DIR) / "tests/ansq/cases";

// A test loads an answer file, plays a key script that begins at a menu item, and then looks at
// the_doc, at the text from written(), or at the alerts and topics the fixture has collected.
class DialogsTest : public WindowsTest {
protected:
    // The document of an answer file that ansq wrote, in the window of `type`.
    void load(const char* file, int type) {
        // As read at start-up: ansq names no program type.
        the_doc.program_type = 0;
        // ASSERT_TRUE returns from the function it stands in, which is why load has to be void.
        // The file is read before the window is opened, so the window comes up over the loaded
        // document.
        ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / file).string()));
        open_window(type);
    }
    // The newline added to the search pins the end of the line: "\sort 0 0 66" is not found in a
    // line "\sort 0 0 660". The start is not pinned. A missing line is a non-fatal failure, so the
    // other lines of a case are still checked.
    bool writes(const std::string& line) {
        std::string text = written();
        bool found = text.find(line + "\n") != std::string::npos;
        if (!found) ADD_FAILURE() << "no line " << line << " in\n" << text;
        return found;
    }
};

struct Case {
    const char* what;
    const char* file;
    int type;
    // Steps separated by blanks: menu:4.1 runs a menu item, alt+p presses a letter with Alt, clear
    // empties a field before new text, and a quoted part is typed with its blanks.
    const char* keys;
    std::vector<std::string> lines; // lines the answer file then holds
};

// googletest finds PrintTo through the namespace of its argument, so it has to stay beside Case.
// Without it a failing case would be shown as raw bytes instead of its title.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class DialogCases : public DialogsTest, public testing::WithParamInterface<Case> {};

// Holds values the dialogs accept. A refused value raises an alert, which fails the check at the
// end, so such values belong in BadValues.
TEST_P(DialogCases, StoreWhatTheyShow) {
    const Case& c = GetParam();
    load(c.file, c.type);
    keys(c.keys);
    for (const std::string& line : c.lines)
        writes(line);
    EXPECT_TRUE(alerts.empty());
    EXPECT_EQ(app_error, 0);
}

// In \inp the three levels follow 2048 as pairs of kind and text: the dictionary preset gives 1
// \w, 3 \p, 3 \d, and an emptied third level is written as 6 0. In the case with a kind the script
// types \lx and \sn into the first two levels, and the third stays 2 \v.
INSTANTIATE_TEST_SUITE_P(
    Input, DialogCases,
    testing::Values(
        Case{"plain text",
             "sort_format_defaults.ans",
             1,
             "menu:4.1 alt+p enter",
             {"\\inp 2048 6 10 6 0 6 0", "\\out 0 SCREEN: \\w \\c \\r 79 0 0 0 0"}},
        Case{"dictionary preset",
             "concordance_defaults.ans",
             2,
             "menu:4.1 alt+d enter",
             {"\\inp 2048 1 \\w 3 \\p 3 \\d"}},
        Case{"scripture for QEL without formatting: standard format",
             "word_list_plain_text.ans",
             1,
             "menu:4.1 alt+s enter",
             {"\\inp 2048 1 \\id 2 \\c 2 \\v", "\\out 1 list.txt \\w \\c \\r 60 3 0 0 0"}},
        Case{"an emptied third level is unused",
             "reversal_defaults.ans",
             5,
             "menu:4.1 alt+t clear enter",
             {"\\inp 2048 3 \\w 6 0 6 0"}},
        Case{"level markers and a kind",
             "concordance_defaults.ans",
             2,
             "menu:4.1 alt+r clear \"\\lx\" tab tab tab space alt+l clear \"\\sn\" enter",
             {"\\inp 2048 1 \\lx 3 \\sn 2 \\v"}},
        Case{"a list file",
             "reversal_defaults.ans",
             5,
             "menu:4.2 alt+l tab clear \"d.lst\" enter",
             {"\\inp 2048 3 \\w 6 0 6 0"}},
        Case{"input files listed",
             "reversal_defaults.ans",
             5,
             "menu:4.2 alt+b alt+f \"one.sfm\" down \"two.sfm\" enter",
             {"\\ifil one.sfm two.sfm"}}));

// After its three markers an \out line holds width, columns, page length and blank lines. An
// emptied width becomes 79 and an emptied page length 60. A spacing of 2 is written as 1 blank
// line, but for QEL records the number goes to the end of \sort and is held between 1 and 66: 70
// gives 66 and -5 gives 1.
INSTANTIATE_TEST_SUITE_P(
    Output, DialogCases,
    testing::Values(Case{"empty width and page length",
                         "word_list_defaults.ans",
                         3,
                         "menu:5.1 alt+w clear alt+l clear enter",
                         {"\\out 0 SCREEN: \\w \\c \\r 79 0 60 0 0"}},
                    Case{"QEL records 70 lines apart: 66",
                         "sort_format_defaults.ans",
                         1,
                         "menu:5.1 alt+b clear \"70\" enter",
                         {"\\sort 0 0 66"}},
                    Case{"QEL records -5 lines apart: 1",
                         "reversal_selection_range_sorting.ans",
                         1,
                         "menu:5.1 alt+b clear \"-5\" enter",
                         {"\\sort 0 45 1"}},
                    Case{"double spacing of paged output",
                         "word_list_defaults.ans",
                         3,
                         "menu:5.1 alt+s clear \"2\" enter",
                         {"\\out 0 SCREEN: \\w \\c \\r 79 0 60 1 0"}},
                    Case{"a device as the output file",
                         "word_list_defaults.ans",
                         3,
                         "menu:5.1 alt+f alt+d tab \"lpt1:\" enter enter",
                         {"\\out 0 LPT1: \\w \\c \\r 79 0 60 0 0"}},
                    Case{"a file, columns, a header and sheets",
                         "word_list_defaults.ans",
                         3,
                         "menu:5.1 alt+f alt+f tab \"Words.txt\" enter alt+u clear \"4\" alt+n "
                         "alt+h \"Words\" enter \"of a list\" alt+w clear \"72\" alt+o",
                         {"\\out 0 Words.txt \\w \\c \\r 72 4 60 0 1", "\\h Words", "of a list"}},
                    Case{"standard format for ZAM asks for the word-list markers",
                         "word_list_defaults.ans",
                         3,
                         "menu:5.1 alt+d alt+w clear \"\\lx\" alt+r clear \"\\rf\" enter enter",
                         {"\\out 1 SCREEN: \\lx \\c \\rf 79 0 60 0 0"}},
                    Case{"a second output",
                         "word_list_defaults.ans",
                         3,
                         "menu:5.2 alt+p alt+o alt+y",
                         {"\\out 0 SCREEN: \\w \\c \\r 79 0 60 0 0",
                          "\\out 0 SCREEN: \\w \\c \\r 79 0 60 0 0"}},
                    Case{"the field order",
                         "sort_format_defaults.ans",
                         1,
                         "menu:5.3 alt+d \"\\lx\" down \"\\ps\" alt+k enter",
                         {"\\ford \\lx \\ps"}},
                    Case{"the temporary files",
                         "sort_format_defaults.ans",
                         1,
                         "menu:5.4 alt+f clear \"Sort1.tmp\" alt+s clear \" kept\" enter",
                         {"\\tidx -1 Sort1.tmp QEL1.X"}}));

TEST_F(DialogsTest, TheQelWindowShowsPlainTextAfterTheInputMarkersDialog) {
    load("sort_format_defaults.ans", 1);
    // The dialog runs over the open program window, which has to show the new input format once
    // the dialog closes. The screen is therefore tested as well as the answer text.
    keys("menu:4.1 alt+p enter");
    EXPECT_TRUE(on_screen("(@ Plain text lines"));
    EXPECT_EQ(written().find("\\rkey"), std::string::npos);
}

TEST_F(DialogsTest, AListFileLeftEmptyIsNotHandedToTheProgram) {
    load("reversal_defaults.ans", 5);
    // A name stored beforehand lets the test see that the cleared field removes it; with
    // input_file already empty the check below would prove nothing.
    the_doc.input_file = "OLD.LST";
    keys("menu:4.2 alt+l tab clear enter");
    EXPECT_EQ(the_doc.input_mode, 2);
    EXPECT_FALSE(the_doc.input_file.has_value());
    // Mode 2 without a name gives no -i, so the arguments end with the destination. A stored name
    // adds two more, -i and the name.
    EXPECT_EQ(run_arguments(the_doc, "T.ANS"),
              (std::vector<std::string>{"KIVO", "-a", "T.ANS", "-o", "screen:"}));
    keys("menu:4.2 alt+l tab clear \"d.lst\" enter");
    EXPECT_EQ(run_arguments(the_doc, "T.ANS"),
              (std::vector<std::string>{"KIVO", "-a", "T.ANS", "-o", "screen:", "-i", "d.lst"}));
    // The list file stays stored in mode 1, and is not handed over.
    keys("menu:4.2 alt+a enter");
    EXPECT_EQ(the_doc.input_file, "d.lst");
    // Five arguments are the program, -a, the answer file, -o and the destination; with the pair
    // -i d.lst there would be seven.
    EXPECT_EQ(run_arguments(the_doc, "T.ANS").size(), 5u);
}

TEST_F(DialogsTest, TheRunDestinationChangesTwiceAndTheOutputFileStays) {
    load("word_list_defaults.ans", 3);
    // The first enter closes the file dialog that alt+f opened. The alt+m after it is pressed in
    // the output dialog again, and the last enter stores both names.
    keys("menu:5.1 alt+f alt+f tab \"list.txt\" enter alt+m tab clear \"run.txt\" enter");
    EXPECT_EQ(the_doc.outputs[0].file, "list.txt");
    // Index 4 is the value after -o, counted as in the argument lists of the test above.
    EXPECT_EQ(run_arguments(the_doc, "T.ANS")[4], "run.txt");
    keys("menu:5.1 alt+r enter");
    EXPECT_EQ(run_arguments(the_doc, "T.ANS")[4], "SCREEN:");
    EXPECT_EQ(the_doc.outputs[0].file, "list.txt");
    writes("\\out 0 list.txt \\w \\c \\r 79 0 60 0 0");
}

TEST_F(DialogsTest, ASecondOutputTurnedOffStaysStoredButIsNotWritten) {
    load("two_outputs.ans", 3);
    ASSERT_TRUE(the_doc.second_output_on);
    // alt+o confirms the dialog and alt+n answers the question that follows, which decides
    // second_output_on. The fields are stored whatever the answer is, so the width of 60 stays in
    // the document.
    keys("menu:5.2 alt+w clear \"60\" alt+o alt+n");
    EXPECT_FALSE(the_doc.second_output_on);
    EXPECT_EQ(the_doc.outputs[1].width, 60);
    std::string text = written();
    // When the first and the last find give the same position, there is no second \out line.
    EXPECT_EQ(text.find("\\out"), text.rfind("\\out")) << text;
    // Enter in the header field begins a line of the header; OK is Alt+O there.
    keys("menu:5.2 alt+o alt+y");
    EXPECT_NE(written().find(" 60 "), std::string::npos);
}

TEST_F(DialogsTest, CancelKeepsTheOutputAndQelsFormatting) {
    load("sort_format_formatted.ans", 1);
    ASSERT_TRUE(the_doc.ffrm_on);
    const Document before = the_doc;
    // Choosing standard format for QEL also means giving up ffrm_on. Both changes wait for OK, so
    // esc has to leave the flag and the outputs as loaded.
    keys("menu:5.1 alt+d alt+w clear \"100\" esc");
    EXPECT_TRUE(the_doc.outputs == before.outputs);
    EXPECT_TRUE(the_doc.ffrm_on);
    // One enter is enough with type 1. With type 3, alt+d opens the markers dialog in between, and
    // that dialog takes an enter of its own.
    keys("menu:5.1 alt+d enter");
    EXPECT_FALSE(the_doc.ffrm_on);
    EXPECT_TRUE(the_doc.outputs[0].std_format);
}

TEST_F(DialogsTest, TheWordListMarkersStandWhenTheOutputDialogIsCancelled) {
    load("word_list_defaults.ans", 3);
    // The enter confirms the inner markers dialog and esc cancels the output dialog around it. The
    // markers reach the document at the inner OK, while the choice of standard format is dropped
    // with the outer dialog.
    keys("menu:5.1 alt+d alt+w clear \"\\lx\" enter esc");
    EXPECT_EQ(the_doc.outputs[0].word_marker, "\\lx");
    EXPECT_FALSE(the_doc.outputs[0].std_format);
}

// Each bad value: the alert and its text, then the dialog stays until it is cancelled, and the
// document is as it was.
struct BadCase {
    const char* what;
    const char* file;
    int type;
    // A backslash is no escape inside a quoted part: the script text "\" types a lone backslash
    // and the part ends at the next quote. The esc steps at the end match the dialogs still open
    // at the refusal, two when the refusing dialog was opened from the output dialog.
    const char* keys;
    // The alert's number and its texts. Alert 288 carries no text; the others used here carry the
    // refused value as it was typed.
    Alert alert;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

class BadValues : public DialogsTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadValues, GetTheirAlertAndChangeNothing) {
    const BadCase& c = GetParam();
    load(c.file, c.type);
    // Taken after load, so whatever the reading and the opening of the window did is already part
    // of the state compared below. The changed flag is likewise compared with its earlier value,
    // not with false.
    const std::string before = written();
    const bool changed = the_doc.doc_changed;
    keys(c.keys);
    // The whole list is compared, so a second alert, for example while esc closes the dialog,
    // fails the test too.
    EXPECT_EQ(alerts, std::vector<Alert>{c.alert});
    EXPECT_EQ(written(), before);
    EXPECT_EQ(the_doc.doc_changed, changed);
    EXPECT_EQ(app_error, 0);
}

// 288 stands for a record marker that is empty or a lone backslash, 280 for a marker with a blank
// inside, 286 for a file name with a blank, and 284 for a width that is no number or lies outside
// 16 to 999.
INSTANTIATE_TEST_SUITE_P(
    Refused, BadValues,
    testing::Values(BadCase{"an empty record marker",
                            "reversal_defaults.ans",
                            5,
                            "menu:4.1 alt+r clear enter esc",
                            {288, "", ""}},
                    BadCase{"a record marker that is a lone backslash",
                            "reversal_defaults.ans",
                            5,
                            "menu:4.1 alt+r clear \"\\\" enter esc",
                            {288, "", ""}},
                    BadCase{"a marker of two words",
                            "reversal_defaults.ans",
                            5,
                            "menu:4.1 alt+r clear \"\\a b\" enter esc",
                            {280, "\\a b", ""}},
                    BadCase{"an input file name with a blank",
                            "reversal_defaults.ans",
                            5,
                            "menu:4.2 alt+b alt+f \"my dict.sfm\" enter esc",
                            {286, "my dict.sfm", ""}},
                    BadCase{"a line width below 16",
                            "word_list_defaults.ans",
                            3,
                            "menu:5.1 alt+w clear \"10\" enter esc",
                            {284, "10", ""}},
                    BadCase{"a line width above 999",
                            "word_list_defaults.ans",
                            3,
                            "menu:5.1 alt+w clear \"1000\" enter esc",
                            {284, "1000", ""}},
                    BadCase{"a line width that is no number",
                            "word_list_defaults.ans",
                            3,
                            "menu:5.1 alt+w clear \"wide\" enter esc",
                            {284, "wide", ""}},
                    BadCase{"an output file name with a blank",
                            "word_list_defaults.ans",
                            3,
                            "menu:5.1 alt+f alt+f tab \"my list.txt\" enter enter esc",
                            {286, "my list.txt", ""}},
                    BadCase{"a word-list marker of two words",
                            "word_list_defaults.ans",
                            3,
                            "menu:5.1 alt+d alt+f clear \"\\c n\" enter esc esc",
                            {280, "\\c n", ""}},
                    BadCase{"a field order marker of two words",
                            "sort_format_defaults.ans",
                            1,
                            "menu:5.3 alt+d \"\\lx \\ps\" enter esc",
                            {280, "\\lx \\ps", ""}},
                    BadCase{"a temporary file name with a blank",
                            "sort_format_defaults.ans",
                            1,
                            "menu:5.4 alt+f clear \"sort 1.tmp\" enter esc",
                            {286, "sort 1.tmp", ""}}));

TEST_F(DialogsTest, CodeKindsStayAsTheyAre) {
    // The file gives 81 and a bare w, which are written back as 2048 and \w. Kinds 4 and 5 hold
    // codes instead of markers, so 10 and 0 must not get a backslash, neither here nor when the
    // dialog is confirmed.
    dir_.write("codes.ans", "\\id &&5&&\n\\inp 81 3 w 4 10 5 0\n");
    ASSERT_TRUE(ans_read(the_doc, dir_.file("codes.ans")));
    open_window(5);
    writes("\\inp 2048 3 \\w 4 10 5 0");
    keys("menu:4.1 alt+r clear \"\\lx\" enter");
    writes("\\inp 2048 3 \\lx 4 10 5 0");
}

TEST_F(DialogsTest, HelpTopicsOfTheDialogs) {
    load("word_list_defaults.ans", 3);
    // F1 on the item that has the focus, and the help buttons.
    keys("menu:4.1 f1 alt+d f1 alt+h esc");
    keys("menu:4.2 f1 esc");
    // alt+f opens the file dialog, so the f1 and alt+h after it ask for that dialog's topic, A007
    // both times, and two esc are needed to leave.
    keys("menu:5.1 f1 alt+w f1 alt+s f1 alt+f f1 alt+h esc esc");
    keys("menu:5.3 f1 esc");
    keys("menu:5.4 f1 esc");
    // The topics stand in the order asked: three from item 4.1, one from 4.2, five from 5.1 and
    // one each from 5.3 and 5.4. In 5.1 the first field and the width share A111, while the
    // spacing has A137.
    EXPECT_EQ(topics, (std::vector<std::string>{"A108", "A079", "A006", "A110", "A111", "A111",
                                                "A137", "A007", "A007", "A084", "A085"}));
}

} // namespace
