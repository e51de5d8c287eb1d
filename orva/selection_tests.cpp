#include "orva/selection_tests.h"

#include "orva/word_lists.h"

namespace {

// The word of a test by the code of the test before it (rows) and its own (columns). Bit 2
// (the whole record) does not count. A group is a run of tests of the same bit 1, opened by
// the include or exclude word; every test of a group has the same bit 0.
constexpr int kConnectives[4][4] = {
    {kWordOr, kWordInvalid, kWordExclude, kWordExclude},
    {kWordInvalid, kWordAnd, kWordExclude, kWordExclude},
    {kWordInclude, kWordInclude, kWordOr, kWordInvalid},
    {kWordInclude, kWordInclude, kWordInvalid, kWordAnd},
};

std::string marker_of(std::string_view shown) {
    return std::string(shown.substr(0, kMarkerLength));
}

} // namespace

int connective_word(int previous_code, int code) {
    return kConnectives[previous_code & 3][code & 3];
}

int first_test_word(int code) {
    return (code & kTestExclude) ? kWordExclude : kWordInclude;
}

SelectionRows rows_from_tests(const std::vector<SelectionTest>& tests,
                              const SelectionWords& words) {
    SelectionRows s;
    s.tests = tests;
    for (std::size_t i = 0; i < tests.size(); ++i) {
        SelectionTest& test = s.tests[i];
        const int word =
            i == 0 ? first_test_word(test.code) : connective_word(tests[i - 1].code, test.code);
        if (i == 0) s.first_group_exclude = (test.code & kTestExclude) != 0;
        // A whole-record test read from a file holds "ANY": it shows the anywhere word, so
        // that the code computed again from the row keeps its bit 2.
        if (test.code & kTestWholeRecord) test.marker = marker_of(words[kWordAnywhere]);
        s.rows.push_back({words[word], test.text, test.marker});
    }
    return s;
}

int compute_test_code(SelectionRows& s, int n, const SelectionWords& words) {
    if (n < 1 || n > static_cast<int>(s.rows.size())) return kInvalidTest;
    bool exclude = false;
    bool conn_and = false;
    bool opener = false;
    for (int r = 1; r <= n; ++r) {
        const std::string word = upper_case(s.rows[r - 1].word);
        if (word == words[kWordInclude] || word == words[kWordExclude]) {
            exclude = word == words[kWordExclude];
            if (r == 1) s.first_group_exclude = exclude;
            opener = true;
        } else if (word == words[kWordOr] || word == words[kWordAnd]) {
            conn_and = word == words[kWordAnd];
            if (r == 1) exclude = s.first_group_exclude;
            opener = false;
        } else {
            return kInvalidTest;
        }
    }
    // An opening row takes the connective of the row after it.
    if (opener) {
        conn_and = n < static_cast<int>(s.rows.size()) &&
                   same_ignoring_case(s.rows[n].word, words[kWordAnd]);
    }
    int code = 0;
    if (conn_and) code |= kTestAnd;
    if (exclude) code |= kTestExclude;
    if (same_ignoring_case(s.rows[n - 1].marker, words[kWordAnywhere])) code |= kTestWholeRecord;
    return code;
}

int revalidate_tests(SelectionRows& s, const SelectionWords& words) {
    const int count = static_cast<int>(s.tests.size());
    for (int n = 1; n <= count; ++n) {
        const int code = compute_test_code(s, n, words);
        if (code == kInvalidTest) {
            s.tests[n - 1].code = 0;
            break;
        }
        s.tests[n - 1].code = static_cast<int16_t>(code);
    }
    for (int n = 2; n <= count; ++n) {
        if (connective_word(s.tests[n - 2].code, s.tests[n - 1].code) == kWordInvalid) {
            s.rows[n - 1].word = words[kWordInvalid];
            return n;
        }
    }
    return 0;
}

void set_first_record_key(Document& doc, std::string_view text) {
    WordList keys = split_words(text);
    if (!doc.record_keys.empty())
        keys.insert(keys.end(), doc.record_keys.begin() + 1, doc.record_keys.end());
    doc.record_keys = std::move(keys);
}
