/*
 * Tests how sort keys are made from records, together with the field lookup, pattern search and
 * record selection that work on the same lists of fields. A key test builds a DefaultSequence,
 * names the key fields through Markers, and passes a Record to make_record_key; the result is
 * compared as text or against keys from make_text_key. The markers, key_start and record_marker
 * are globals that make_record_key reads, so the tests must put them back before the next one
 * runs. Keys are released with free_key by whoever made them.
 */
#include "framework/rkycre.h"

#include <gtest/gtest.h>

#include "captured_error.h"

#include <string>
#include <vector>

#include "data/sequences/default_sequence.h"
#include "framework/coseq.h"
#include "framework/fields.h"
#include "framework/key.h"
#include "framework/mshell.h"
#include "framework/sseq.h"

namespace {

// A record of fields (char* strings owned by the test).
struct Record {
    // The list is built over the buffers of these strings, so the vector must stay unchanged as
    // long as the list is in use. For the same reason the destructor frees the list without a
    // release function for its entries.
    std::vector<std::string> fields;
    List* list = nullptr;
    Record(std::initializer_list<std::string> f) : fields(f) {
        list = list_new();
        for (auto& s : fields)
            list_insert(&list, s.data(), 0);
    }
    ~Record() { list_free(list, nullptr); }
    operator const List*() const { return list; }
};

// The default sequence of the reversal program: "!" to "~" in code order.
struct DefaultSequence {
    Sequence* seq = nullptr;
    DefaultSequence() {
        std::vector<std::string> texts = yx_data::default_main_sequence();
        List* main = list_new();
        for (auto& t : texts)
            list_insert(&main, t.data(), 0);
        seq = build_sequence(false, false, main, nullptr, nullptr, nullptr, '=');
        // The list and the local texts go away here while seq lives on, so the finished sequence
        // must not depend on either.
        list_free(main, nullptr);
    }
    ~DefaultSequence() { free_sequence(seq); }
};

// Sets the global record_key_markers for the length of a scope. The order of the markers is the
// order of the parts in the key. Scopes follow one another and are not nested, because the
// constructor replaces the global pointer without keeping the old one.
struct Markers {
    std::vector<std::string> texts;
    Markers(std::initializer_list<std::string> m) : texts(m) {
        record_key_markers = list_new();
        for (auto& t : texts)
            list_insert(&record_key_markers, t.data(), 0);
    }
    ~Markers() {
        list_free(record_key_markers, nullptr);
        reset_record_keys();
    }
};

std::string key_string(const KeyRecord* k) {
    return reinterpret_cast<const char*>(k->key());
}

std::string text_key(const Sequence* seq, const char* text, std::size_t size = 81) {
    KeyRecord* k = make_text_key(seq, text, false, size);
    // The text is copied out before free_key, as key() points into the record.
    std::string s = key_string(k);
    free_key(k);
    return s;
}

} // namespace

TEST(Fields, FindMarkerAndText) {
    Record r{"\\w abc\n", "\\d one\n", "\\dx two\n", "\\d", "\\d\tthree"};
    // Positions count from 1 and the search includes the starting field. From 3 it passes over \dx
    // and stops at the bare \d in 4; from 6, one past the last field, it gives 0 for not found.
    EXPECT_EQ(find_field(r, "\\d", 1), 2);
    EXPECT_EQ(find_field(r, "\\d", 3), 4); // \dx is another marker; a bare marker counts
    EXPECT_EQ(find_field(r, "\\d", 5), 5);
    EXPECT_EQ(find_field(r, "\\d", 6), 0);
    EXPECT_EQ(find_field(r, "\\x", 1), 0);
    // The marker comes back as a block of its own, which the caller frees.
    char* m = field_marker("\\dx two\n");
    EXPECT_STREQ(m, "\\dx");
    tag_free(m, "test", 0);
    EXPECT_STREQ(field_text("\\w abc\n"), "abc\n");
    EXPECT_STREQ(field_text("\\w"), "");
    EXPECT_STREQ(field_text("\\w\n"), "");
}

TEST(RecordKey, RangeBoundsAndTwoWordKeys) {
    DefaultSequence d;
    Markers markers{"\\w"};
    KeyRecord* low = make_text_key(d.seq, "b", false, 81);
    KeyRecord* high = make_text_key(d.seq, "c", false, 81);
    auto passes = [&](const char* head) {
        Record r{std::string("\\w ") + head + "\n", "\\d x\n"};
        KeyRecord* k = make_record_key(d.seq, r, 81);
        // Both bounds belong to the range. "bz" lies between them, while "c d" goes on after the
        // word that makes up the whole upper bound and so compares higher.
        bool in = compare_keys(k, low) >= 0 && compare_keys(k, high) <= 0;
        free_key(k);
        return in;
    };
    EXPECT_TRUE(passes("b"));
    EXPECT_TRUE(passes("c"));
    EXPECT_TRUE(passes("bz"));
    EXPECT_FALSE(passes("a"));
    EXPECT_FALSE(passes("c d")); // two words: above c
    free_key(low);
    free_key(high);
}

TEST(RecordKey, PartsOfSeveralMarkersAndKeyStart) {
    DefaultSequence d;
    Record r{"\\w ab\n", "\\d abc;def\n", "\\g xy\n"};
    {
        Markers markers{"\\w", "\\g"};
        KeyRecord* k = make_record_key(d.seq, r, 81);
        // With the default sequence a letter's value is its own code: ab, the space that ends
        // its word, the space between the parts, then xy and its space.
        EXPECT_EQ(key_string(k), "ab  xy ");
        free_key(k);
    }
    {
        Markers markers{"\\d", "\\w", "\\missing"};
        // Each field is searched for the character by itself: \d gives what follows the semicolon,
        // while \w has none and gives its whole text. The key is "def " + " " + "ab " + " " + " ",
        // where the last space is what an empty text yields.
        key_start = ';';
        KeyRecord* k = make_record_key(d.seq, r, 81);
        EXPECT_EQ(key_string(k), "def  ab   "); // a missing field gives an empty text
        free_key(k);
        key_start = 0;
    }
    {
        Markers markers{"\\w"};
        key_start = ';'; // not in the field: its whole text after the marker
        KeyRecord* k = make_record_key(d.seq, r, 81);
        EXPECT_EQ(key_string(k), "ab ");
        free_key(k);
        key_start = 'w'; // the search includes the marker
        k = make_record_key(d.seq, r, 81);
        EXPECT_EQ(key_string(k), "ab ");
        free_key(k);
        // The markers' end puts key_start back too.
    }
    EXPECT_EQ(key_start, 0);
}

TEST(RecordKey, OverflowWarnsOnceAndKeepsTheCutKey) {
    DefaultSequence d;
    Markers markers{"\\w", "\\d"};
    Record r{"\\w abcdef\n", "\\d ghijkl\n"};
    capture_error();
    // A size of 6 leaves five characters and the terminator. The first part alone is already too
    // long and the second would not fit either, yet the expected output holds the warning once.
    KeyRecord* k = make_record_key(d.seq, r, 6);
    std::string err = captured_error();
    EXPECT_EQ(key_string(k), "abcde");
    EXPECT_EQ(err, "\n*** Warning - Maximum key size of 6 exceeded. Increase the value of\n"
                   "              the first parameter of the \\inp field in the answer file.\n\n");
    free_key(k);
}

TEST(RecordKey, OneCharacterRecordMarkerKeysTheFirstFieldFromKeyStart) {
    DefaultSequence d;
    char hash[] = "#";
    record_marker = hash;
    Record r{"abc def\n"};
    // With a one-character record marker key_start is an offset, not a character to look for: 4
    // skips "abc " and leaves "def". No record key markers are needed in this mode.
    key_start = 4;
    KeyRecord* k = make_record_key(d.seq, r, 81);
    EXPECT_EQ(key_string(k), text_key(d.seq, "def\n"));
    free_key(k);
    key_start = 200; // past the end: an empty text
    k = make_record_key(d.seq, r, 81);
    EXPECT_EQ(key_string(k), " ");
    free_key(k);
    // No Markers object is there to undo the globals set above, and hash ends with this test.
    reset_record_keys();
    reset_run_markers();
}

TEST(RecordKey, NoRecordKeyMarkersEndTheProgram) {
    DefaultSequence d;
    Record r{"\\w a\n"};
    // The message is matched as a regular expression, hence the escaped parentheses and the
    // doubled backslash before rkey.
    EXPECT_EXIT(make_record_key(d.seq, r, 81), testing::ExitedWithCode(1),
                "Invalid answer file. No record key \\(\\\\rkey\\) specified.");
}

TEST(Pattern, WhiteSpaceMatchesRunsAndTheEnds) {
    // A space in the pattern stands for a run of white space of whatever length, or for either end
    // of the text. The expected offset counts from 0 and includes matched white space: " ab" in "x
    // ab" is found at 1, not 2. No match gives -1, an empty pattern matches at 0.
    struct Case {
        const char* text;
        const char* pattern;
        bool fold;
        long at;
    } cases[] = {
        {"ab cd", " ab", false, 0}, {"x ab", " ab", false, 1},    {"xab", " ab", false, -1},
        {"cd ab", "ab ", false, 3}, {"cd abx", "ab ", false, -1}, {"a \t\n b", "a b", false, 0},
        {"ab", "a b", false, -1},   {"a  b", "a   b", false, 0},  {"xyz", "", false, 0},
        {"ABC", "bc", false, -1},   {"ABC", "bc", true, 1},       {"abc", "abcd", false, -1},
        {"", " ", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_pattern(c.text, c.pattern, c.fold), c.at)
            << '"' << c.text << "\" / \"" << c.pattern << '"';
    }
}

TEST(Selection, GroupsCombineByAndOr) {
    Record r{"\\w apple\n", "\\d red fruit\n", "\\p noun\n"};
    // The flags add up: 1 joins the test to the one before by and instead of or, 2 turns its
    // result round, 4 looks in the fields whatever their marker. In {4, "\\d"}, {3, "\\w",
    // "apple"} the first test holds, the second finds apple and is turned to false, and the and
    // makes the record fail.
    struct Entry {
        std::uint8_t flags;
        const char* marker;
        const char* pattern;
    };
    struct Case {
        std::vector<Entry> tests;
        bool passes;
    } cases[] = {
        {{}, true},
        {{{0, "\\d", "fruit"}}, true},
        {{{0, "\\d", "fish"}}, false},
        {{{0, "\\d", "fruit"}, {1, "\\p", "verb"}}, false}, // flags 0 then 1: both needed
        {{{0, "\\d", "fish"}, {0, "\\p", "noun"}}, true},   // OR
        {{{2, "\\p", "noun"}}, false},                      // exclusion alone
        {{{2, "\\p", "verb"}}, true},
        {{{0, "\\x", ""}}, false}, // an empty pattern: does a field with the marker exist?
        {{{0, "\\p", ""}}, true},
        {{{4, nullptr, "\\p"}}, true}, // any field, markers included
        {{{4, nullptr, "\\d"}, {3, "\\w", "apple"}}, false},
        {{{0, "\\d", "\\d"}}, false}, // only the text after the marker
    };
    for (const Case& c : cases) {
        List* tests = list_new();
        for (const Entry& t : c.tests) {
            list_insert(&tests, new_select_test(t.flags, t.marker, t.pattern), 0);
        }
        EXPECT_EQ(select_record(r, tests), c.passes) << &c - cases;
        // The tests were made for this list alone, so they are released along with it.
        list_free(tests, free_select_test);
    }
}
