// The record selection's rows and codes: the connective table cell by cell, the codes and the
// invalid mark of typed rows, rows filled from a file's tests, and the first record key.
#include "orva/internal/entry_text.h"
#include "orva/selection_tests.h"
#include "orva/word_lists.h"
#include "tests/orva/orva_test_util.h"

namespace {

using namespace orva_test;

const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

// The words as the shipped strings file holds them.
SelectionWords shipped_words() {
    SelectionWords w;
    for (int i = 0; i < 6; ++i)
        w[i] = orva_internal::entry_text(kSelectionWordEntries[i]);
    return w;
}

TEST(SelectionWords, ShippedWordsAreUpperCaseDistinctAndAnyIsTheAnywhereWord) {
    SelectionWords w = shipped_words();
    EXPECT_EQ(w[kWordAnywhere], "ANY");
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(w[i].empty());
        EXPECT_EQ(w[i], upper_case(w[i]));
        for (int j = 0; j < i; ++j)
            EXPECT_NE(w[i], w[j]);
    }
}

// Previous code (rows) by this code (columns), as the table of the record selection gives
// them; codes 4 to 7 (the whole record) must give the same words as 0 to 3.
TEST(ConnectiveTable, EveryCellGivesItsWord) {
    const int expected[4][4] = {
        {kWordOr, kWordInvalid, kWordExclude, kWordExclude},
        {kWordInvalid, kWordAnd, kWordExclude, kWordExclude},
        {kWordInclude, kWordInclude, kWordOr, kWordInvalid},
        {kWordInclude, kWordInclude, kWordInvalid, kWordAnd},
    };
    SelectionWords w = shipped_words();
    for (int previous = 0; previous < 8; ++previous) {
        for (int code = 0; code < 8; ++code) {
            const int word = expected[previous & 3][code & 3];
            SCOPED_TRACE(testing::Message() << "previous " << previous << ", this " << code);
            EXPECT_EQ(connective_word(previous, code), word);
            // Filled from a file, the second row shows that word.
            SelectionRows s = rows_from_tests({{static_cast<int16_t>(previous), "\\a", "x"},
                                               {static_cast<int16_t>(code), "\\b", "y"}},
                                              w);
            ASSERT_EQ(s.rows.size(), 2u);
            EXPECT_EQ(s.rows[0].word, w[(previous & 2) ? kWordExclude : kWordInclude]);
            EXPECT_EQ(s.rows[1].word, w[word]);
        }
    }
}

struct TypedCase {
    std::vector<std::string> words; // column 1 of each row
    std::vector<int> codes;         // the codes after revalidation
    int invalid_row;                // the row that gets the invalid mark, 0 for none
    std::string anywhere_row = "";  // rows (1-based digits) whose marker is the anywhere word
};

TEST(TestCodes, TypedRowsGiveTheirCodesAndTheInvalidMark) {
    const TypedCase cases[] = {
        {{"INCLUDE", "AND", "AND"}, {1, 1, 1}, 0},
        {{"INCLUDE", "OR", "AND"}, {0, 0, 1}, 3},
        {{"EXCLUDE"}, {2}, 0},
        {{"EXCLUDE"}, {6}, 0, "1"},
        {{"INCLUDE", "OR", "EXCLUDE", "AND"}, {0, 0, 3, 3}, 0},
        {{"INCLUDE", "EXCLUDE"}, {0, 2}, 0},
        {{"EXCLUDE", "AND", "INCLUDE", "OR", "OR"}, {3, 3, 0, 0, 0}, 0},
        {{"INCLUDE", "AND", "OR"}, {1, 1, 0}, 3},
        {{"EXCLUDE", "OR", "AND"}, {2, 2, 3}, 3},
        {{"EXCLUDE", "AND", "OR"}, {3, 3, 2}, 3},
        // Typed words in small letters are the same words.
        {{"include", "and"}, {1, 1}, 0},
        // A first row with a connective belongs to the first row's group (include here).
        {{"AND", "AND"}, {1, 1}, 0},
        {{"OR"}, {0}, 0},
        // A row that shows the invalid mark gets code 0 and the walk stops there: the rows
        // after it keep the codes they had (5 here), and the next that does not fit is marked.
        {{"INCLUDE", "INVALID", "AND"}, {0, 0, 5}, 3},
        {{"INCLUDE", "AND", "EXCLUDE", "OR", "AND"}, {1, 1, 2, 6, 3}, 5, "4"},
    };
    SelectionWords w = shipped_words();
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        SelectionRows s;
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            const bool anywhere = c.anywhere_row.find(char('1' + i)) != std::string::npos;
            s.rows.push_back({c.words[i], "text", anywhere ? "any" : "\\w"});
            s.tests.push_back({5, "\\w", "text"});
        }
        EXPECT_EQ(revalidate_tests(s, w), c.invalid_row);
        std::vector<int> codes;
        for (const SelectionTest& t : s.tests)
            codes.push_back(t.code);
        EXPECT_EQ(codes, c.codes);
        for (std::size_t i = 0; i < c.words.size(); ++i) {
            const bool marked = static_cast<int>(i + 1) == c.invalid_row;
            EXPECT_EQ(s.rows[i].word, marked ? w[kWordInvalid] : c.words[i]) << "row " << i + 1;
        }
    }
}

TEST(TestCodes, CodeOfARowWithAnUnknownWordIsInvalid) {
    SelectionWords w = shipped_words();
    SelectionRows s;
    s.rows = {{"INCLUDE", "", "\\w"}, {"NEITHER", "", "\\w"}};
    EXPECT_EQ(compute_test_code(s, 1, w), 0);
    EXPECT_EQ(compute_test_code(s, 2, w), kInvalidTest);
    EXPECT_EQ(compute_test_code(s, 3, w), kInvalidTest);
}

// Reopened, a test whose group differs from the one before shows the include or exclude word
// whatever its bit 0, and a whole-record test read from a file keeps its bit 2 after an edit.
TEST(TestRows, FileTestsShowTheirGroupsAndKeepTheWholeRecord) {
    SelectionWords w = shipped_words();
    SelectionRows s = rows_from_tests(
        {{1, "\\w", "a"}, {1, "\\d", "b"}, {7, "ANY", "c"}, {2, "\\w", "d"}, {0, "\\p", "e"}}, w);
    std::vector<std::string> shown;
    for (const TestRow& r : s.rows)
        shown.push_back(r.word + " " + r.text + " " + r.marker);
    EXPECT_EQ(shown, (std::vector<std::string>{"INCLUDE a \\w", "AND b \\d", "EXCLUDE c ANY",
                                               "INVALID d \\w", "INCLUDE e \\p"}));
    // Row 4 changed to a connective that fits: the codes are computed again from the rows,
    // and the whole-record test keeps its bit 2.
    auto codes = [&] {
        std::vector<int> out;
        for (const SelectionTest& t : s.tests)
            out.push_back(t.code);
        return out;
    };
    s.rows[3].word = "OR";
    EXPECT_EQ(revalidate_tests(s, w), 0);
    EXPECT_EQ(codes(), (std::vector<int>{1, 1, 6, 2, 0}));
    s.rows[3].word = "AND";
    EXPECT_EQ(revalidate_tests(s, w), 0);
    EXPECT_EQ(codes(), (std::vector<int>{1, 1, 7, 3, 0}));
    EXPECT_EQ(s.tests[2].marker, "ANY");
}

TEST(RecordKeys, FirstKeyIsReplacedByTheWordsTyped) {
    struct Case {
        WordList keys;
        std::string typed;
        WordList result;
    };
    const Case cases[] = {
        {{}, "\\w", {"\\w"}},
        {{}, "", {}},
        {{}, " \\lx  \\ps ", {"\\lx", "\\ps"}},
        {{"\\w", "\\d"}, "\\lx", {"\\lx", "\\d"}},
        {{"\\w", "\\d"}, "\\lx \\ps", {"\\lx", "\\ps", "\\d"}},
        {{"\\w", "\\d"}, "", {"\\d"}},
    };
    for (const Case& c : cases) {
        Document doc;
        doc.record_keys = c.keys;
        set_first_record_key(doc, c.typed);
        EXPECT_EQ(doc.record_keys, c.result) << c.typed;
    }
}

} // namespace
