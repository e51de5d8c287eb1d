// The five program windows on the stand-in machine: each item acted on changes the answer
// file ORVA writes as its golden table says; the set-up shows the document; the menu items,
// the markers question, the help topics and the KIVO window's marker names and pairs.
#include "tests/orva/windows_fixture.h"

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
