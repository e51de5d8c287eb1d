// The tests of the record selection as rows of three columns (connective word, text, marker):
// the connective table, the code of each row and the check that the rows form a valid
// sequence of groups. The words are the strings file's; the dialog keeps the rows and the
// tests side by side.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "orva/document.h"

// Positions of the six selection words (fetched in the order of strings entries 216, 217,
// 214, 215, 219, 218).
enum SelectionWord : int {
    kWordOr = 0,       // combined with the row before by OR
    kWordAnd = 1,      // by AND
    kWordInclude = 2,  // opens the inclusion group
    kWordExclude = 3,  // opens the exclusion group
    kWordInvalid = 4,  // the mark of a row whose connective does not fit
    kWordAnywhere = 5, // typed as the marker: the test looks in the whole record
};

// Strings entries of the words, by position.
constexpr std::array<int, 6> kSelectionWordEntries = {216, 217, 214, 215, 219, 218};

using SelectionWords = std::array<std::string, 6>;

// Bits of a test code.
enum : int16_t {
    kTestAnd = 1,         // combined with the test before by AND (clear: OR)
    kTestExclude = 2,     // belongs to the exclusion group
    kTestWholeRecord = 4, // the text is looked for in the whole record
};

// The result of compute_test_code for a row whose connective is none of the four words.
constexpr int kInvalidTest = -1;

// The word column 1 shows for a test, by the code of the test before it and its own code
// (only bits 0 and 1 count).
int connective_word(int previous_code, int code);
// The word of the first test: the exclude word when its bit 1 is set, else the include word.
int first_test_word(int code);

struct TestRow {
    std::string word;   // column 1, as shown
    std::string text;   // column 2
    std::string marker; // column 3, as shown (a test's marker is at most 63 characters of it)

    bool operator==(const TestRow&) const = default;
};

// The rows of the record selection dialog and the tests they stand for, one test per row.
struct SelectionRows {
    std::vector<TestRow> rows;
    std::vector<SelectionTest> tests;
    // The group of the first row when it shows a connective rather than an opening word.
    bool first_group_exclude = false;
};

// The rows for the tests of a document: the connective table gives column 1. A test that
// looks in the whole record shows (and keeps) the anywhere word as its marker.
SelectionRows rows_from_tests(const std::vector<SelectionTest>& tests, const SelectionWords& words);

// The code of row n (1-based) from rows 1 to n and the word of row n + 1, or kInvalidTest when
// one of those rows' words is none of the four. Updates the first row's group.
int compute_test_code(SelectionRows& s, int n, const SelectionWords& words);

// Recomputes every test code (the first invalid row gets code 0 and ends the walk), then
// walks the tests through the connective table and puts the invalid mark into column 1 of the
// first one that does not fit. Returns that row's number, or 0 when every row fits.
int revalidate_tests(SelectionRows& s, const SelectionWords& words);

// Markers are held with at most this many characters.
constexpr std::size_t kMarkerLength = 63;

// Record keys from a typed text: with no keys, the blank-separated words of the text;
// otherwise the first key is replaced by those words and the other keys follow unchanged.
void set_first_record_key(Document& doc, std::string_view text);
