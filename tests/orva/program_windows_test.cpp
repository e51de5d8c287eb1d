// The five program windows on the stand-in machine: each item acted on changes the answer
// file ORVA writes as its golden table says; the set-up shows the document; the menu items,
// the markers question, the help topics and the KIVO window's marker names and pairs.
#include "tests/orva/orva_fixture.h"

namespace {

using namespace orva_test;

const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

const fs::path kAnsqCases = fs::path(YX_SOURCE_DIR) / "tests/ansq/cases";
const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/orva/golden/windows";

// The lines of `after` that `before` lacks ("+ ") and the other way round ("- ").
std::string changes(const std::string& before, const std::string& after) {
    auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    };
    std::vector<std::string> a = lines(before), b = lines(after);
    std::string out;
    for (const std::string& line : a)
        if (std::find(b.begin(), b.end(), line) == b.end()) out += "- " + line + "\n";
    for (const std::string& line : b)
        if (std::find(a.begin(), a.end(), line) == a.end()) out += "+ " + line + "\n";
    return out;
}

struct Row {
    const char* what;
    const char* keys;
};

struct WindowTable {
    int type;
    const char* file; // an answer file that ansq wrote
    std::vector<Row> rows;
};

void PrintTo(const WindowTable& t, std::ostream* os) {
    *os << "type " << t.type << " with " << t.file;
}

class WindowTables : public WindowsTest, public testing::WithParamInterface<WindowTable> {};

// Each row starts from the file as read, acts on the window and records what the answer file
// gains and loses.
TEST_P(WindowTables, EachActionChangesTheAnswerFileAsTheTableSays) {
    const WindowTable& table = GetParam();
    std::string got;
    for (const Row& row : table.rows) {
        the_doc = Document{};
        doc_reset(the_doc);
        ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / table.file).string()));
        open_window(table.type);
        const std::string before = written();
        keys(row.keys);
        got += "== " + std::string(row.what) + "\n" + changes(before, written());
        EXPECT_EQ(app_error, 0) << row.what;
        EXPECT_TRUE(close_program_window());
    }
    EXPECT_TRUE(alerts.empty());
    test_support::expect_golden(got, kGolden / ("type" + std::to_string(table.type) + ".txt"));
}

std::string table_name(const testing::TestParamInfo<WindowTable>& info) {
    static const char* const kNames[] = {"", "Qel", "Uv", "Zam", "Jo", "Kivo"};
    return kNames[info.param.type];
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WindowTables,
    testing::Values(
        WindowTable{1,
                    "sort_format_defaults.ans",
                    {
                        {"first key", "alt+y clear \"\\lx\""},
                        {"a lone backslash: no keys", "alt+y clear \"\\\""},
                        {"second and other keys", "alt+d \"\\ps\" alt+k \"\\ge \\de\""},
                        {"two keys in the first field", "alt+y clear \"\\lx \\ps\""},
                        {"sorted", "alt+b"},
                        {"formatting on", "alt+l"},
                        {"formatting on and off again", "alt+l alt+g"},
                        {"selected records", "alt+t"},
                        {"selected fields", "alt+e"},
                        {"sort key after a character", "alt+w tab space"},
                        {"sort key after #", "alt+w tab space alt+u btab btab clear \"#\""},
                    }},
        WindowTable{2,
                    "concordance_changes.ans",
                    {
                        {"no segment list", "alt+l"},
                        {"another segment", "alt+g down \"*ing\""},
                        {"the segment column is held to the line width", "alt+m clear \"40\""},
                        {"every field", "alt+v"},
                        {"all words", "alt+w"},
                        {"count each word", "alt+t"},
                        {"whole words only", "alt+y"},
                    }},
        WindowTable{3,
                    "word_list_defaults.ans",
                    {
                        {"the first five references", "alt+j"},
                        {"the first twelve references", "alt+j alt+m clear \"12\""},
                        {"every reference", "alt+y"},
                        {"three columns", "alt+u clear \"3\""},
                        {"no counts", "alt+n"},
                        {"selected words", "alt+d"},
                    }},
        WindowTable{4,
                    "word_segments_standard.ans",
                    {
                        {"no segment list", "alt+l"},
                        {"another segment", "alt+g down \"ing#\""},
                        {"mark character", "alt+m clear \"-\""},
                        {"text to output 2", "alt+x"},
                        {"no counts to output 1", "alt+n"},
                        {"counts to output 2", "alt+2"},
                        {"every field", "alt+v"},
                    }},
        WindowTable{5,
                    "reversal_divider_fields_order.ans",
                    {
                        {"whole field", "alt+w"},
                        {"divided at a comma", "alt+d tab clear \",\""},
                        {"field to reverse", "alt+v clear \"\\ge\""},
                        {"a field before", "alt+b down down \"\\cf\""},
                        {"a marker change", "alt+m down down \"\\ge\" alt+t down down \"\\gn\""},
                        {"selected records", "alt+l"},
                        {"usual field order", "alt+u"},
                    }}),
    table_name);

} // namespace

namespace {

// Screen rows and columns of the windows' items on the stand-in machine (content at row 2,
// column 1).
constexpr int kKivoReverseRow = 3, kKivoReverseColumn = 20;
constexpr int kQelSortStartRow = 16, kQelSortStartColumn = 59;
constexpr int kQelSecondKeyRow = 6;

std::string text_at(const FakeMachine& m, int row, int column, std::size_t length) {
    return m.row(row).substr(static_cast<std::size_t>(column), length);
}

TEST_F(WindowsTest, SwitchingBetweenScriptureAndDictionaryTypesAsksAboutTheMarkers) {
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        the_doc = Document{};
        doc_reset(the_doc);
        ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / "concordance_defaults.ans").string()));
        open_window(2);
        alerts.clear();
        answers = {answer};
        open_window(5);
        EXPECT_EQ(alerts,
                  (std::vector<Alert>{{108, "KIVO", "the dictionary markers \\w, \\d and \\p"}}));
        std::string text = written();
        EXPECT_NE(text.find(answer == 1 ? "\\inp 2048 3 \\w 3 \\d 3 \\p\n"
                                        : "\\inp 2048 1 \\id 2 \\c 2 \\v\n"),
                  std::string::npos)
            << text;
        // And back: the scripture markers are offered.
        alerts.clear();
        answers = {2};
        open_window(3);
        EXPECT_EQ(alerts,
                  (std::vector<Alert>{{108, "ZAM", "the scripture markers \\id, \\c and \\v"}}));
    }
    // Between two dictionary types nothing is asked.
    open_window(1);
    alerts.clear();
    open_window(5);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WindowsTest, TheTypeChangesTheDocumentWhenItHasANameOrChangesAlready) {
    struct Case {
        const char* name;
        bool changed;
        int type;
        bool after;
    };
    const Case cases[] = {
        {"Untitled", false, 1, false}, // the window of the current type again
        {"Untitled", false, 5, false}, {"Untitled", true, 5, true},
        {"DICT.ANS", false, 1, false}, {"DICT.ANS", false, 5, true},
    };
    for (const Case& c : cases) {
        the_doc = Document{};
        the_doc.program_type = 1;
        doc_reset(the_doc);
        open_window(1);
        the_doc.doc_name = c.name;
        the_doc.doc_changed = c.changed;
        open_window(c.type);
        EXPECT_EQ(the_doc.doc_changed, c.after) << c.name << " " << c.changed << " " << c.type;
        EXPECT_EQ(the_doc.program_type, c.type);
    }
}

TEST_F(WindowsTest, QelALoneBackslashClearsTheKeysAndDisablesTheOtherKeyFields) {
    ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / "sort_format_defaults.ans").string()));
    the_doc.record_keys = {"\\w", "\\ps", "\\ge"};
    open_window(1);
    EXPECT_EQ(machine_.attr_at(kQelSecondKeyRow, 2) & 64, 0u);
    keys("alt+y clear \"\\\"");
    EXPECT_TRUE(the_doc.record_keys.empty());
    EXPECT_EQ(written().find("\\rkey"), std::string::npos);
    EXPECT_NE(machine_.attr_at(kQelSecondKeyRow, 2) & 64, 0u) << "the second key's label is dimmed";
    // A key again brings the other fields back, with what they hold.
    keys("\"lx\"");
    EXPECT_EQ(the_doc.record_keys, (WordList{"\\lx", "\\ps", "\\ge"}));
    EXPECT_EQ(machine_.attr_at(kQelSecondKeyRow, 2) & 64, 0u);
}

TEST_F(WindowsTest, QelShowsThePlainTextSortColumnOneHigherThanTheFile) {
    dir_.write("p.ans", "\\id &&1&&\n\\inp 2048 6 10 6 0 6 0\n\\sort 0 4 1\n");
    ASSERT_TRUE(ans_read(the_doc, dir_.file("p.ans")));
    open_window(1);
    EXPECT_EQ(text_at(machine_, kQelSortStartRow, kQelSortStartColumn, 1), "5");
    EXPECT_TRUE(on_screen("Key from column:"));
    EXPECT_NE(written().find("\\sort 0 4 1\n"), std::string::npos);
    // Reopening the window shows the same column.
    open_window(1);
    EXPECT_EQ(text_at(machine_, kQelSortStartRow, kQelSortStartColumn, 1), "5");
    EXPECT_NE(written().find("\\sort 0 4 1\n"), std::string::npos);
}

TEST_F(WindowsTest, KivoShowsTheReversedFieldByItsNameInTheInput) {
    the_doc.program_type = 5;
    the_doc.marker_changes = {"\\d", "\\w", "\\w", "\\d"};
    the_doc.drev_marker = "\\w";
    open_window(5);
    EXPECT_EQ(text_at(machine_, kKivoReverseRow, kKivoReverseColumn, 2), "\\d");
    // Written fields show the new names, and follow the window's lists.
    keys("alt+v clear \"\\ge\"");
    EXPECT_TRUE(on_screen("\\ge"));
    EXPECT_NE(written().find("\\drev \\ge 0\n"), std::string::npos);
}

TEST_F(WindowsTest, KivoMarkerChangesWithoutAPartnerAreReportedAndLeftOut) {
    ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / "reversal_defaults.ans").string()));
    open_window(5);
    keys("alt+m down down \"\\ge\"");
    std::string text = written();
    EXPECT_EQ(alerts, (std::vector<Alert>{{282, "\\ge", ""}}));
    EXPECT_NE(text.find("\\mcng \\d \\w \\w \\d\n"), std::string::npos) << text;
    // The partner typed: the pair goes in.
    alerts.clear();
    keys("alt+t down down \"\\gn\"");
    EXPECT_NE(written().find("\\mcng \\d \\w \\w \\d \\ge \\gn\n"), std::string::npos);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(WindowsTest, KivoMarkerWithABlankKeepsTheWindowAndTheOldFile) {
    ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / "reversal_defaults.ans").string()));
    open_window(5);
    const std::string before = written();
    dir_.write("out.ans", before);
    keys("alt+v clear \"\\d \\x\"");
    EXPECT_FALSE(ans_write(the_doc, dir_.file("out.ans"), false));
    EXPECT_EQ(alerts, (std::vector<Alert>{{280, "\\d \\x", ""}}));
    EXPECT_EQ(strip_cr(dir_.read("out.ans")), before);
    EXPECT_FALSE(close_program_window()) << "the window stays";
    EXPECT_TRUE(program_window_open);
    // Mended, the window closes with the marker in the document.
    keys("clear \"\\x\"");
    EXPECT_TRUE(close_program_window());
    EXPECT_EQ(the_doc.drev_marker, "\\x");
}

TEST_F(WindowsTest, HelpTopicsOfTheItems) {
    const char* const expected[6] = {
        "",
        "A013 A013 A013 A011 A012 A008 A008 A008 A008 A009 A009 A009 A010 A010 A011 A011",
        "A014 A018 A014 A014 A015 A015 A128 A128 A016 A016 A017 A017",
        "A022 A021 A019 A019 A020 A020 A021 A021 A022 A022 A022",
        "A023 A027 A023 A023 A024 A024 A025 A025 A026 A026",
        "A072 A029 A029 A029 A031 A031 A030 A030 A028 A028 A131 A131 A131",
    };
    for (int type = 1; type <= 5; ++type) {
        open_window(type);
        topics.clear();
        for (int item = 0; item <= 17; ++item)
            program_window_help(item);
        std::string got;
        for (const std::string& t : topics)
            got += (got.empty() ? "" : " ") + t;
        EXPECT_EQ(got, expected[type]) << type;
    }
    // F1 on the focused item asks the same.
    open_window(5);
    topics.clear();
    keys("alt+b f1");
    EXPECT_EQ(topics, std::vector<std::string>{"A031"});
}

TEST_F(WindowsTest, QelRecordMarkerOpensTheInputMarkersDialog) {
    ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / "sort_format_defaults.ans").string()));
    open_window(1);
    keys("alt+m alt+r clear \"\\lx\" enter");
    EXPECT_EQ(the_doc.input_levels[0].marker, "\\lx");
    EXPECT_TRUE(on_screen("Record marker:;\\lx"));
    // Cancelled, nothing changes and the field shows the marker again.
    keys("alt+m esc");
    EXPECT_EQ(the_doc.input_levels[0].marker, "\\lx");
    EXPECT_TRUE(on_screen("Record marker:;\\lx"));
}

TEST_F(WindowsTest, QelPlainTextLinesNeedPlainTextInput) {
    ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / "sort_format_defaults.ans").string()));
    open_window(1);
    // The input markers dialog comes up; cancelled, the records stay all records.
    keys("alt+n esc");
    EXPECT_EQ(the_doc.input_kind, 1);
    EXPECT_TRUE(on_screen("(@ All records"));
    // Plain text chosen there: plain-text lines, no keys.
    keys("alt+n alt+p enter");
    EXPECT_EQ(the_doc.input_kind, 3);
    EXPECT_TRUE(on_screen("(@ Plain text lines"));
    std::string text = written();
    EXPECT_NE(text.find("\\inp 2048 6 10 6 0 6 0\n"), std::string::npos);
    EXPECT_EQ(text.find("\\rkey"), std::string::npos);
    // And back to records with markers.
    keys("alt+a alt+d enter");
    EXPECT_EQ(the_doc.input_kind, 1);
    EXPECT_TRUE(on_screen("(@ All records"));
    EXPECT_TRUE(on_screen("Record marker:;\\w"));
}

TEST_F(WindowsTest, QelShowsFormattingOffAfterTheOutputDialogChoseStandardFormat) {
    ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / "sort_format_defaults.ans").string()));
    open_window(1);
    auto format_menu_dimmed = [&] {
        const std::size_t c = machine_.row(0).find("Format");
        return c != std::string::npos && (machine_.attr_at(0, static_cast<int>(c)) & 64) != 0;
    };
    keys("alt+l");
    ASSERT_TRUE(the_doc.ffrm_on);
    ASSERT_TRUE(on_screen("(@ Formatted layout"));
    ASSERT_FALSE(format_menu_dimmed());
    // The first output's standard format, confirmed: formatting is off, in the window and in
    // the menus too.
    keys("menu:5.1 alt+d enter");
    EXPECT_FALSE(the_doc.ffrm_on);
    EXPECT_TRUE(on_screen("(@ No formatting")) << machine_.screen();
    EXPECT_TRUE(format_menu_dimmed());
}

} // namespace

namespace {

// The menu bar (its dimmed titles marked '-' below it) and the entries of the pulled-down
// menu (between its frame's sides, drawn '?' on the stand-in machine), each marked when it is
// dimmed.
std::string menu_snapshot(const FakeMachine& m) {
    std::string dim;
    for (int c = 0; c < FakeMachine::kColumns; ++c)
        dim += (m.attr_at(0, c) & 64) ? '-' : ' ';
    while (!dim.empty() && dim.back() == ' ')
        dim.pop_back();
    std::string out = m.row(0) + "\n" + dim + "\n";
    for (int r = 1; r < FakeMachine::kRows; ++r) {
        const std::string row = m.row(r);
        const std::size_t left = row.find('?');
        const std::size_t right = left == std::string::npos ? left : row.find('?', left + 1);
        if (right == std::string::npos || right - left < 3) continue;
        std::string entry = row.substr(left + 1, right - left - 1);
        const std::size_t first = entry.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        const bool dimmed = m.attr_at(r, static_cast<int>(left + 1 + first)) & 64;
        while (entry.back() == ' ')
            entry.pop_back();
        out += "  " + entry.substr(1) + (dimmed ? "  (dimmed)" : "") + "\n";
    }
    return out;
}

TEST_F(WindowsTest, EachProgramTypeEnablesItsMenuItems) {
    struct Case {
        const char* file;
        const char* keys; // the window's settings that switch menu items
    };
    const Case cases[6] = {{"", ""},
                           {"sort_format_defaults.ans", "alt+t alt+e alt+l"},
                           {"concordance_defaults.ans", "alt+e alt+d"},
                           {"word_list_defaults.ans", "alt+e alt+d"},
                           {"word_segments_defaults.ans", "alt+e"},
                           {"reversal_defaults.ans", "alt+l alt+g"}};
    for (int type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        the_doc = Document{};
        doc_reset(the_doc);
        ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / cases[type].file).string()));
        open_window(type);
        std::string got;
        // The Characters, Output, Selection and Format menus pulled down by Alt with their
        // letters, seen while they wait for a key, then closed again: as the window opened,
        // and after the keys.
        for (const char* keys_given : {"", cases[type].keys}) {
            if (*keys_given) {
                keys(keys_given);
                got += std::string("== after ") + keys_given + "\n";
            }
            for (char letter : {'c', 'o', 's', 'r'}) {
                with_menu_pulled_down(letter, [&] {
                    got += std::string("== Alt+") + letter + "\n" + menu_snapshot(machine_);
                });
            }
        }
        test_support::expect_golden(got, kGolden / ("menus_type" + std::to_string(type) + ".txt"));
        EXPECT_TRUE(close_program_window());
    }
}

} // namespace

namespace {

TEST_F(WindowsTest, KivoShowsTheFieldOrderGivenInTheOutputMenu) {
    ASSERT_TRUE(ans_read(the_doc, (kAnsqCases / "reversal_divider_fields_order.ans").string()));
    open_window(5);
    EXPECT_TRUE(on_screen("the field order of the Output menu"));
    // The field order dialog, then what the main loop does when the order changed.
    keys("menu:5.3 alt+d down down down down \"\\zz\" enter");
    ASSERT_TRUE(the_doc.field_order_changed);
    EXPECT_FALSE(on_screen("\\zz"));
    refresh_kivo_fields();
    EXPECT_TRUE(on_screen("\\zz"));
    // The usual order: the reversed field and the fields before and after it, by new names.
    keys("alt+u");
    EXPECT_FALSE(on_screen("\\zz"));
    EXPECT_TRUE(on_screen("The reversed field is written first"));
}

} // namespace
