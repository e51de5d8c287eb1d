/*
 * Checks how lists of entry strings become a collating sequence and how that sequence turns text
 * into sort keys. Entries builds the input lists and Seq holds the sequence that build_sequence
 * returns, so both are released at the end of each scope. key_of, element_of and primary_of turn
 * results into plain values that the tests can compare. The tests share process-wide state:
 * sequence_error after a failed build, key_overflow after a cut key, the lookup's scratch buffer
 * and the YX_HEAP_FAIL variable that makes chosen allocations fail. Tests that read a flag
 * therefore set it or provoke it themselves just before.
 */
#include "framework/coseq.h"

#include <gtest/gtest.h>

#include "captured_error.h"

#include <string>
#include <vector>

#include "framework/key.h"
#include "framework/mshell.h"
#include "framework/sqelfind.h"
#include "framework/sseq.h"

namespace {

// A list of entry strings that frees itself.
struct Entries {
    List* list = nullptr;
    // fill passes pointers to the characters of these strings, so the vector must not grow and its
    // strings must not change afterwards.
    std::vector<std::string> texts;
    Entries(std::initializer_list<std::string> entries) : texts(entries) { fill(); }
    explicit Entries(std::vector<std::string> entries) : texts(std::move(entries)) { fill(); }
    void fill() {
        list = list_new();
        for (auto& t : texts)
            list_insert(&list, t.data(), 0);
    }
    // The object owns its list. A copied Entries would hold the same pointer and free it a second
    // time, so pass these by reference.
    ~Entries() { list_free(list, nullptr); }
    // Lets an Entries stand directly where build_sequence takes a list.
    operator const List*() const { return list; }
};

// Owns one sequence and frees it at the end of the scope. As with Entries, a copy would lead to a
// second free.
struct Seq {
    Sequence* seq;
    explicit Seq(Sequence* s) : seq(s) {}
    ~Seq() { free_sequence(seq); }
    Sequence* operator->() const { return seq; }
    operator const Sequence*() const { return seq; }
};

// Returns the key as numbers, without its closing NUL. The buffer is filled with 0xEE, so a key
// that lacks its NUL shows up as extra values of 238, and the loop still stops at size.
std::vector<int> key_of(const Sequence* seq, const std::string& text, std::size_t size = 81) {
    std::vector<unsigned char> out(size + 1, 0xEE);
    EXPECT_NE(make_key(seq, out.data(), text.c_str(), size), nullptr);
    std::vector<int> bytes;
    for (std::size_t i = 0; i < size && out[i]; ++i)
        bytes.push_back(out[i]);
    return bytes;
}

std::string element_of(const Sequence* seq, const char* text) {
    const char* e = find_element(seq, text);
    return e ? element_text(e) : "(none)";
}

// The result -1 means that no element matches. It is kept apart from 0, which is a real result for
// an element that has a secondary value alone.
int primary_of(const Sequence* seq, const char* text) {
    const char* e = find_element(seq, text);
    return e ? element_primary(e) : -1;
}

} // namespace

// Primary values start at 33 and follow the place of the entry, so "a=A" gives 33 to both letters
// and "b" gets 34. The value 32 is left free for the end of a word in a key.
TEST(CollatingSequence, EquivalentEntriesShareAPlace) {
    Entries main{"a=A", "b", "c = C", "=", "x="};
    Seq seq(build_sequence(false, false, main, nullptr, nullptr, nullptr, '='));
    ASSERT_NE(seq.seq, nullptr);
    EXPECT_EQ(primary_of(seq, "a"), 33);
    EXPECT_EQ(primary_of(seq, "A"), 33);
    EXPECT_EQ(primary_of(seq, "b"), 34);
    EXPECT_EQ(primary_of(seq, "C"), 35);
    EXPECT_EQ(element_of(seq, "C"), "C");
    EXPECT_EQ(primary_of(seq, "="), 36);     // an entry that is only the equivalence character
    EXPECT_EQ(element_of(seq, "x=y"), "x="); // an entry ending with it is one element
    EXPECT_EQ(primary_of(seq, "x"), -1);
}

TEST(CollatingSequence, LongestElementIsFound) {
    Entries main{"c", "ch", "chh", "d", "<sp>"};
    Seq seq(build_sequence(false, false, main, nullptr, nullptr, nullptr, '='));
    ASSERT_NE(seq.seq, nullptr);
    EXPECT_EQ(seq->longest(), 3);
    EXPECT_EQ(element_of(seq, "chd"), "ch");
    EXPECT_EQ(element_of(seq, "chhh"), "chh");
    EXPECT_EQ(element_of(seq, "cx"), "c");
    EXPECT_EQ(element_of(seq, "c"), "c");
    EXPECT_EQ(element_of(seq, "x"), "(none)");
    // The entry "<sp>" stands for a space character, so the element found here is the space
    // itself.
    EXPECT_EQ(element_of(seq, " a"), " ");
    // chd: the elements ch and d; cx: c, then x breaks the word.
    EXPECT_EQ(key_of(seq, "chd"), (std::vector<int>{34, 36, 32}));
    EXPECT_EQ(key_of(seq, "cxd"), (std::vector<int>{33, 32, 36, 32}));
}

TEST(CollatingSequence, BuildErrors) {
    std::vector<std::string> many;
    // 225 entries is one more than a list may hold. The limit applies to the main and the
    // secondary list alike, as the cases below show.
    for (int i = 0; i < 225; ++i)
        many.push_back("e" + std::to_string(i));
    // An element may stand once in each list, so the duplicate in the last case is the second "a"
    // of the secondary list, not the "a" it shares with the main list.
    struct Case {
        std::vector<std::string> main, secondary;
        int error;
        const char* message;
    } cases[] = {
        {{"a", "b", "a"}, {}, 1, "Duplicate collating sequence element.\n"},
        {{"a=b", "b"}, {}, 1, "Duplicate collating sequence element.\n"},
        {many, {}, 2, "Too many sequence elements.\n"},
        {{"a"}, many, 2, "Too many sequence elements.\n"},
        {{"a", std::string(64, 'x')},
         {},
         5,
         "Collating sequence elements must have less than 64 characters.\n"},
        {{"a", "b"}, {"a", "a"}, 1, "Duplicate collating sequence element.\n"},
    };
    for (const Case& c : cases) {
        Entries main(c.main);
        Entries secondary(c.secondary);
        // A case without secondary entries passes a null list, so that the error can come from the
        // main list alone.
        Sequence* seq =
            build_sequence(false, false, main, c.secondary.empty() ? nullptr : secondary.list,
                           nullptr, nullptr, '=');
        EXPECT_EQ(seq, nullptr);
        EXPECT_EQ(sequence_error, c.error);
        capture_error();
        report_sequence_error();
        EXPECT_EQ(captured_error(), c.message);
    }
    EXPECT_EQ(build_sequence(false, false, nullptr, nullptr, nullptr, nullptr, '='), nullptr);
    EXPECT_EQ(sequence_error, 4);
    // The empty braces pick the initializer-list constructor, which makes a list with no entries.
    // It must give the same error 4 as the null list above.
    Entries none{};
    EXPECT_EQ(build_sequence(false, false, none, nullptr, nullptr, nullptr, '='), nullptr);
    EXPECT_EQ(sequence_error, 4);
    capture_error();
    report_sequence_error();
    EXPECT_EQ(captured_error(), "Main collating sequence required.\n");
}

TEST(CollatingSequence, OutOfMemoryWhileBuilding) {
    // Allocations of a build: the sequence block, the element list (two, whose failure also
    // waits for a key), then the elements.
    Entries main{"a", "b", "c"};
    // Number 1 takes the sequence block, while 4 and 6 fall among the elements, so a build is also
    // broken off when it is partly done. The variable is removed right after the build to keep the
    // reporting and the later tests out of its reach.
    for (const char* fail : {"1", "4", "6"}) {
        setenv("YX_HEAP_FAIL", fail, 1);
        Sequence* seq = build_sequence(false, false, main, nullptr, nullptr, nullptr, '=');
        unsetenv("YX_HEAP_FAIL");
        EXPECT_EQ(seq, nullptr) << fail;
        EXPECT_EQ(sequence_error, 3) << fail;
        capture_error();
        report_sequence_error();
        EXPECT_EQ(captured_error(), "Overflow memory building collating sequence.\n");
    }
    // The copy of a piece of an entry split at the equivalence character ends the run.
    Entries split{"a=A"};
    // The failing allocation is set in the child process of the death test, so the variable needs
    // no removal here. If the build returned, the child would not exit with 1 and the test would
    // fail.
    EXPECT_EXIT(
        {
            setenv("YX_HEAP_FAIL", "4", 1);
            build_sequence(false, false, split, nullptr, nullptr, nullptr, '=');
        },
        testing::ExitedWithCode(1), "\nOut of memory in creating space for equivilent token");
}

TEST(CollatingSequence, TwoHundredAndTwentyFourEntriesAreLegalAndTheLastSortsAt255) {
    std::vector<std::string> entries;
    for (int i = 0; i < 224; ++i)
        entries.push_back("e" + std::to_string(i));
    Entries main(entries);
    Seq seq(build_sequence(false, false, main, nullptr, nullptr, nullptr, '='));
    ASSERT_NE(seq.seq, nullptr);
    // The n-th entry gets n + 32. Counting from e0, e221 is the 222nd entry and gets 254, e222
    // gets 255, and e223 would get 256 but is held at 255, so the last two entries sort as equal.
    EXPECT_EQ(primary_of(seq, "e221"), 254);
    EXPECT_EQ(primary_of(seq, "e222"), 255);
    EXPECT_EQ(primary_of(seq, "e223"), 255); // 256 would be the NUL that ends keys
    EXPECT_EQ(key_of(seq, "e223"), (std::vector<int>{255, 32}));
}

TEST(CollatingSequence, MainAndSecondaryValuesOfOneElement) {
    Entries main{"a", "b", "c"};
    // The entry "()" holds the place for elements without a secondary value of their own. It comes
    // first here, so the default is 33, the accent gets 34 and "b" gets 35.
    Entries secondary{"()", "'", "b"};
    Seq seq(build_sequence(false, false, main, secondary, nullptr, nullptr, '='));
    ASSERT_NE(seq.seq, nullptr);
    EXPECT_EQ(seq->default_secondary, 33);
    const char* b = find_element(seq, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(element_primary(b), 34);
    EXPECT_EQ(element_secondary(b), 35);
    const char* accent = find_element(seq, "'");
    ASSERT_NE(accent, nullptr);
    // A primary value of 0 marks an element that adds nothing to the main part of a key and counts
    // in the secondary part alone.
    EXPECT_EQ(element_primary(accent), 0);
    EXPECT_EQ(element_secondary(accent), 34);
}

TEST(SortKey, WorkedExamples) {
    Entries abc{"a", "b", "c"};
    Entries accents{"()", "'"};
    Entries ignore{"-"};
    Entries breaks{"/"};
    Seq plain(build_sequence(false, false, abc, nullptr, ignore, breaks, '='));
    Seq folded(build_sequence(true, false, abc, nullptr, nullptr, nullptr, '='));
    Seq second(build_sequence(false, false, abc, accents, nullptr, nullptr, '='));
    ASSERT_TRUE(plain.seq && folded.seq && second.seq);
    using V = std::vector<int>;
    EXPECT_EQ(key_of(plain, "ab c"), (V{33, 34, 32, 35, 32}));
    EXPECT_EQ(key_of(plain, "a-b"), (V{33, 34, 32}));     // an ignore element leaves no trace
    EXPECT_EQ(key_of(plain, "a/b"), (V{33, 32, 34, 32})); // a break element ends the word
    // Blanks before the first word and after the last leave no trace; the closing 32 is the one
    // that ends the word.
    EXPECT_EQ(key_of(plain, "  ab  "), (V{33, 34, 32}));
    // Empty text still gives a key of one 32, not an empty key.
    EXPECT_EQ(key_of(plain, ""), (V{32}));
    EXPECT_EQ(key_of(folded, "AB"), key_of(folded, "ab"));
    // The secondary values follow the complete main part. Here 33 34 32 is the main part, then
    // come the default 33 for a and for b and one more 33 after the letters.
    EXPECT_EQ(key_of(second, "ab"), (V{33, 34, 32, 33, 33, 33}));
    EXPECT_EQ(key_of(second, "a'b"), (V{33, 34, 32, 33, 34, 33, 33}));
    // The word end 32 lies below every primary value, so a shorter word sorts first: the third
    // values are 32 and 35.
    EXPECT_LT(key_of(plain, "ab c"), key_of(plain, "abc"));
    // The main parts are equal, so the accent decides: the fifth values are 33 and 34.
    EXPECT_LT(key_of(second, "ab"), key_of(second, "a'b"));
}

TEST(SortKey, RightToLeft) {
    Entries main{"a", "b", "c", "ch", "h"};
    Seq rtl(build_sequence(false, true, main, nullptr, nullptr, nullptr, '='));
    Seq ltr(build_sequence(false, false, main, nullptr, nullptr, nullptr, '='));
    ASSERT_TRUE(rtl.seq && ltr.seq);
    EXPECT_EQ(key_of(rtl, "abc"), key_of(ltr, "cba"));
    // Text is reversed by elements, not by characters: "ach" is a then ch, which becomes ch then
    // a, and ch is not torn into h and c.
    EXPECT_EQ(key_of(rtl, "ach"), key_of(ltr, "cha"));
    // Each line is reversed by itself and the lines keep their order.
    EXPECT_EQ(key_of(rtl, "ab c\nba"), key_of(ltr, "c ba\nab"));
}

TEST(SortKey, OverflowCutsTheKeyAndSetsTheFlag) {
    Entries abc{"a", "b", "c"};
    Entries accents{"()", "'"};
    Seq plain(build_sequence(false, false, abc, nullptr, nullptr, nullptr, '='));
    Seq second(build_sequence(false, false, abc, accents, nullptr, nullptr, '='));
    // The size includes the closing NUL, so size 5 holds four values: "abc" with its 32 just fits.
    // The key of "ab" with secondary values has six values and would need size 7, so at size 6 it
    // loses its last one.
    struct Case {
        const Sequence* seq;
        const char* text;
        std::size_t size;
        bool overflow;
        std::vector<int> key;
    } cases[] = {
        {plain, "abc", 5, false, {33, 34, 35, 32}},
        {plain, "abcc", 5, true, {33, 34, 35, 35}},      // the main element finds the key full
        {plain, "abc a", 5, true, {33, 34, 35, 32}},     // the next word finds it full
        {plain, "abcab", 6, true, {33, 34, 35, 33, 34}}, // no room for the space
        {second, "ab", 6, true, {33, 34, 32, 33, 33}},
        {plain, "a", 2, true, {33}},
        {plain, "", 1, true, {}},
    };
    for (const Case& c : cases) {
        // The flag is global, so it is cleared here to keep the result of one case out of the
        // next.
        key_overflow = false;
        EXPECT_EQ(key_of(c.seq, c.text, c.size), c.key) << c.text << " " << c.size;
        EXPECT_EQ(key_overflow, c.overflow) << c.text << " " << c.size;
    }
}

TEST(SortKey, TextKeyRecordsCompareAndWarn) {
    Entries abc{"a", "b", "c", "d"};
    Seq seq(build_sequence(false, false, abc, nullptr, nullptr, nullptr, '='));
    KeyRecord* b = make_text_key(seq, "b", false, 81);
    KeyRecord* c = make_text_key(seq, "c", true, 81);
    KeyRecord* cd = make_text_key(seq, "c d", false, 81);
    ASSERT_TRUE(b && c && cd);
    EXPECT_LT(compare_keys(b, c), 0);
    EXPECT_GT(compare_keys(cd, c), 0); // two words c d lie above c
    EXPECT_EQ(compare_keys(c, c), 0);
    EXPECT_STREQ(c->text, "c");
    EXPECT_EQ(b->text, nullptr);
    EXPECT_EQ(b->count, 1);
    capture_error();
    KeyRecord* cut = make_text_key(seq, "abcdabcd", false, 5);
    EXPECT_EQ(captured_error(),
              "\n*** Warning - Maximum key size of 5 exceeded. Increase the value of\n"
              "              the first parameter of the \\inp field in the answer file.\n\n");
    ASSERT_NE(cut, nullptr);
    // Size 5 leaves room for four values, 33 to 36 for a to d, which are the characters ! " # $ in
    // ASCII.
    EXPECT_STREQ(reinterpret_cast<const char*>(cut->key()), "!\"#$");
    for (KeyRecord* k : {b, c, cd, cut})
        free_key(k);
}

TEST(SortKey, TextKeyWithoutMemoryEndsTheRun) {
    // A bound of a range with no key would restrict nothing, so the run ends instead. The
    // allocations: the key record, the secondary values of make_key, the copy of the text.
    Entries abc{"a", "b"};
    Entries accents{"()", "'"};
    // The cases aim at the three allocations in turn. The secondary values are needed when the
    // sequence has secondary entries, and the text copy when keep_text is set, so each case turns
    // on just what it needs.
    struct Case {
        const Entries* secondary;
        bool keep_text;
        const char* fail;
    } cases[] = {{nullptr, false, "1"}, {&accents, false, "2"}, {nullptr, true, "2-"}};
    for (const Case& c : cases) {
        Seq seq(build_sequence(false, false, abc,
                               c.secondary ? static_cast<const List*>(*c.secondary) : nullptr,
                               nullptr, nullptr, '='));
        // The exit with 0 is reached if make_text_key returns, which then fails the test.
        EXPECT_EXIT(
            {
                setenv("YX_HEAP_FAIL", c.fail, 1);
                make_text_key(seq, "ab", c.keep_text, 81);
                std::exit(0);
            },
            testing::ExitedWithCode(1), "\nOut of memory in creating text key")
            << c.fail;
    }
}

TEST(CollatingSequence, LongerElementsLaterGrowTheScratchBuffer) {
    Entries shorter{"ab", "a"};
    Seq first(build_sequence(false, false, shorter, nullptr, nullptr, nullptr, '='));
    // This lookup makes the scratch buffer serve elements of at most two characters before the
    // sequence with a 40-character element comes into use.
    EXPECT_EQ(element_of(first, "abab"), "ab");
    std::string long_element(40, 'q');
    Entries longer{long_element, "q"};
    Seq second(build_sequence(false, false, longer, nullptr, nullptr, nullptr, '='));
    EXPECT_EQ(element_of(second, (long_element + "q").c_str()), long_element);
}

TEST(CollatingSequence, CaseFoldingLowersElementsAndIndexesBothCases) {
    Entries both{"a=A"};
    EXPECT_EQ(build_sequence(true, false, both, nullptr, nullptr, nullptr, '='), nullptr);
    EXPECT_EQ(sequence_error, 1); // both cases fold to one element
    Entries main{"A", "Ch", "d"};
    Seq seq(build_sequence(true, false, main, nullptr, nullptr, nullptr, '='));
    ASSERT_NE(seq.seq, nullptr);
    EXPECT_EQ(element_of(seq, "a"), "a");
    // Both the entry "Ch" and the text "CHx" are lowered, so the element comes back as "ch"
    // whatever the case of either.
    EXPECT_EQ(element_of(seq, "CHx"), "ch");
    EXPECT_EQ(element_of(seq, "cH"), "ch");
    EXPECT_EQ(primary_of(seq, "D"), 35);
}

TEST(CollatingSequence, FreesEveryBlock) {
    {
        // The lookup's scratch buffer lives for the whole run: make it before counting.
        Entries warm{"chh"};
        // The element "chh" is longer than any used below, so the buffer need not grow while
        // blocks are being counted.
        Seq seq(build_sequence(false, false, warm, nullptr, nullptr, nullptr, '='));
        find_element(seq, "chh");
    }
    tag_recording(true);
    {
        Entries main{"a", "b", "ch"};
        Entries secondary{"()", "'"};
        Seq seq(build_sequence(true, true, main, secondary, nullptr, nullptr, '='));
        ASSERT_NE(seq.seq, nullptr);
        key_of(seq, "ach b'");
        Entries dup{"a", "a"};
        // A build that fails halfway must free what it had already made, since the caller gets no
        // sequence to free.
        EXPECT_EQ(build_sequence(false, false, dup, nullptr, nullptr, nullptr, '='), nullptr);
    }
    // The inner scope has ended, so the destructors have released the lists and the sequence
    // before the count is taken.
    EXPECT_EQ(tag_live_blocks(), 0u);
    tag_recording(false);
}
