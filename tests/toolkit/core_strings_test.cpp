/*
 * Checks the reader of the strings file: what str_open accepts, how texts are cut out, when they
 * are loaded and dropped, and how number lists are parsed. The fixture writes the bytes of a case
 * to a scratch file and opens it; str_get and str_get_numbers then look entries up by number in
 * the file that is open. That open file, the error code and the low-memory procedure are global,
 * so the fixture clears the code first and closes the file after each test. Recorded stages tell
 * quiet failures from the others: stage 10 appears when a lookup that is not quiet fails.
 */
#include "toolkit/internal/heap.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<int> g_stages;
void record_stage(int stage) {
    g_stages.push_back(stage);
}

// A strings file of `announced` entries on the first line, then entries 1..written with the text
// "tN", then `extra` as further bytes.
std::string numbered(int announced, int written, const std::string& extra = "") {
    // The announced count is independent of the entries written, so a case can make them disagree.
    // With numbered(55, 54, extra) the 55th entry has to come from extra.
    std::string s = std::to_string(announced) + "\r\n";
    for (int i = 1; i <= written; ++i)
        s += std::to_string(i) + ": \"t" + std::to_string(i) + "\"\r\n";
    return s + extra;
}

class StringsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_stages.clear();
        tk_set_low_memory_proc(record_stage);
        tk_set_error(0);
    }
    void TearDown() override {
        // Runs even when an assertion ended the test early, so no open file is carried into the
        // next one.
        str_close();
        tk_set_low_memory_proc(nullptr);
    }
    int open(const std::string& bytes) { return str_open(dir_.write("ORVA.STR", bytes).c_str()); }
    // Copies the text and turns null into a visible word, because building a std::string from a
    // null pointer is undefined. The entry is not released.
    std::string text(int n) {
        const char* t = str_get(n, true);
        return t ? std::string(t) : std::string("<null>");
    }
    test_support::ScratchDir dir_;
};

struct OpenCase {
    const char* what;
    std::string bytes;
    int error; // 0: opens
};

TEST_F(StringsFileTest, OpenChecksCountAndEntries) {
    // The limits are tested on both sides: counts of 55 to 5461 and entry numbers of 1 to 16383
    // are accepted. In the case with blanks, substr(3) removes the "0\r\n" line so that the case
    // can supply its own first line.
    const OpenCase cases[] = {
        {"54 announced", numbered(54, 60), 107},
        {"55 with 55 entries", numbered(55, 55), 0},
        {"blanks before the count, LF line ends", "  55 entries\n" + numbered(0, 55).substr(3), 0},
        {"5461 announced", numbered(5461, 5461), 0},
        {"5462 announced", numbered(5462, 5462), 107},
        {"fewer entries than announced", numbered(56, 55), 107},
        {"negative count", numbered(-60, 60), 107},
        {"entry number 0", numbered(55, 54, "0: \"zero\"\r\n"), 107},
        {"entry number 16384", numbered(55, 54, "16384: \"big\"\r\n"), 107},
        {"entry number 16383", numbered(55, 54, "16383: \"top\"\r\n"), 0},
        {"a non-digit before the colon", numbered(55, 54, "12a: \"x\"\r\n"), 107},
        {"end of file inside the text", numbered(55, 54, "55: \"never ends\r\n"), 107},
        {"end of file after a backslash", numbered(55, 54, "55: \"ends \\"), 107},
        {"end of file before the quote", numbered(55, 54, "55: "), 107},
        {"no line end after the last entry", numbered(55, 54, "55: \"last\""), 0},
        {"empty file", "", 106},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        tk_set_error(0);
        // The result is 1 for each kind of failure; the error code tells them apart.
        EXPECT_EQ(open(c.bytes), c.error ? 1 : 0);
        EXPECT_EQ(tk_error(), c.error);
        str_close();
    }
}

TEST_F(StringsFileTest, MissingFileIs105) {
    EXPECT_EQ(str_open((dir_.path().string() + "/NOSUCH.STR").c_str()), 1);
    EXPECT_EQ(tk_error(), 105);
}

void* no_memory(std::size_t) {
    return nullptr;
}

TEST_F(StringsFileTest, AFileThatCannotBeOpenedIs106AndNoRoomForTheIndexIs101) {
    // The file has to exist, or the error would be 105 for a missing file instead of 106.
    std::string path = dir_.write("ORVA.STR", numbered(55, 55));
    ::setenv("YX_FAULT", "openfail:*.STR", 1);
    EXPECT_EQ(str_open(path.c_str()), 1);
    ::unsetenv("YX_FAULT");
    EXPECT_EQ(tk_error(), 106);

    tk_internal::RawHeap old = tk_internal::default_raw_heap();
    // With every allocation refused, opening the file works but its index finds no room.
    tk_internal::set_raw_heap({no_memory, old.realloc, old.free});
    tk_set_error(0);
    EXPECT_EQ(str_open(path.c_str()), 1);
    // The normal heap has to be back before later code allocates.
    tk_internal::set_raw_heap(old);
    EXPECT_EQ(tk_error(), 101);
    // Stage 10 is absent because str_open asks quietly and reports the failure through its result.
    EXPECT_EQ(g_stages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9})) << "retried, quietly";
    EXPECT_EQ(str_count(), 0);
}

TEST_F(StringsFileTest, TextRules) {
    // The 48 numbered entries and the seven here make the announced 55: the second 53 counts as an
    // entry, and 54 is left out.
    std::string file = numbered(55, 48) + "; a comment between entries without any digit\r\n"
                                          "49: \"a \\\" and the rest of the line is skipped \"\r\n"
                                          "50: \"one \\\r\nline \\\nonly\"\r\n"
                                          "51: \"\\w stays\"\r\n"
                                          "52: \"two\r\nlines\"\r\n"
                                          "53: \"first\"\r\n"
                                          "53: \"second\"\r\n"
                                          "55: \"\"\r\n";
    ASSERT_EQ(open(file), 0);
    // A backslash does not protect a quote: the text ends there with the backslash kept, and the
    // rest of the line is passed over.
    EXPECT_EQ(text(49), "a \\");
    // A backslash at a line end vanishes together with the line end, be it CR LF or a lone LF.
    EXPECT_EQ(text(50), "one line only");
    EXPECT_EQ(text(51), "\\w stays");
    // Without a backslash the line break is part of the text.
    EXPECT_EQ(text(52), "two\r\nlines");
    // Of two entries with the same number the first one wins.
    EXPECT_EQ(text(53), "first");
    EXPECT_EQ(text(55), "");
    EXPECT_EQ(text(48), "t48");
}

int g_allocations = 0;
// Makes loading visible: a text that is still in memory is handed out without raising the count.
void* counting_alloc(std::size_t size) {
    ++g_allocations;
    return tk_internal::default_raw_heap().alloc(size);
}

TEST_F(StringsFileTest, FetchReleaseAndPurge) {
    ASSERT_EQ(open(numbered(55, 55)), 0);
    tk_internal::RawHeap old = tk_internal::default_raw_heap();
    tk_internal::set_raw_heap({counting_alloc, old.realloc, old.free});
    g_allocations = 0;
    const char* first = str_get(7, false);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "t7");
    EXPECT_EQ(str_get(7, false), first); // no release between: the same buffer
    EXPECT_EQ(g_allocations, 1);
    str_release(7);
    EXPECT_EQ(str_get(7, false), first); // released, not purged: still loaded
    EXPECT_EQ(g_allocations, 1);
    str_purge(); // in use again: not purged
    EXPECT_EQ(g_allocations, 1);
    EXPECT_STREQ(str_get(7, false), "t7");
    // One release is enough although str_get was called twice since the last one: being in use is
    // a state, not a count. The purge below can therefore drop the text, after which the pointer
    // in first must not be used.
    str_release(7);
    str_purge();
    EXPECT_STREQ(str_get(7, false), "t7"); // read from the file again
    EXPECT_EQ(g_allocations, 2);
    tk_internal::set_raw_heap(old);
    EXPECT_TRUE(g_stages.empty());
}

TEST_F(StringsFileTest, UnknownEntries) {
    ASSERT_EQ(open(numbered(55, 55)), 0);
    // Quietly, a missing entry is no error: the code stays as it was.
    tk_set_error(0);
    EXPECT_EQ(str_get(99, true), nullptr);
    EXPECT_EQ(tk_error(), 0);
    // An older code must survive the quiet lookup, so a caller can tell a missing entry from a
    // malformed list, which sets 108.
    tk_set_error(103);
    int16_t v[4];
    EXPECT_FALSE(str_get_numbers(99, v, true));
    EXPECT_EQ(tk_error(), 103);
    EXPECT_TRUE(g_stages.empty());
    EXPECT_EQ(str_get(99, false), nullptr);
    EXPECT_EQ(tk_error(), 220);
    // Stages 1 to 9 belong to memory retries; an unknown entry goes straight to 10.
    EXPECT_EQ(g_stages, std::vector<int>{10});
    tk_set_error(0);
    // Releasing has no quiet form, so an unknown number sets the error.
    str_release(98);
    EXPECT_EQ(tk_error(), 220);
}

struct NumbersCase {
    const char* text;
    bool ok;
    int16_t values[4];
};

TEST_F(StringsFileTest, NumberLists) {
    // Fields hold digits only and end with an exclamation mark, which the last may lack. Empty or
    // absent fields read as 0, and text after the fourth is ignored. Blanks, signs, letters and
    // values too big for int16_t, such as 40000, are refused.
    const NumbersCase cases[] = {
        {"10!20!!", true, {10, 20, 0, 0}},
        {"2!10!9!70!", true, {2, 10, 9, 70}},
        {"2!10!9!70", true, {2, 10, 9, 70}},
        {"1!2!3!4!anything after the fourth", true, {1, 2, 3, 4}},
        {"", true, {0, 0, 0, 0}},
        {"10!2x", false, {}},
        {"1! 2!3!4!", false, {}},
        {"-1!2!3!4!", false, {}},
        {"40000!1!1!1!", false, {}},
    };
    std::string file = "55\r\n";
    int n = 100;
    for (const NumbersCase& c : cases)
        file += std::to_string(n++) + ": \"" + c.text + "\"\r\n";
    // Fills up to the minimum count: nine cases leave n at 109, so 55 - 109 + 100 = 46 entries
    // follow.
    for (int i = 1; i <= 55 - n + 100; ++i)
        file += std::to_string(i) + ": \"x\"\r\n";
    ASSERT_EQ(open(file), 0);
    n = 100;
    for (const NumbersCase& c : cases) {
        SCOPED_TRACE(c.text);
        tk_set_error(0);
        // The -7 shows up if a field that should read as 0 was never written.
        int16_t v[4] = {-7, -7, -7, -7};
        EXPECT_EQ(str_get_numbers(n, v, true), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::vector<int16_t>(v, v + 4), std::vector<int16_t>(c.values, c.values + 4));
        } else {
            EXPECT_EQ(tk_error(), 108);
        }
        ++n;
    }
    EXPECT_TRUE(g_stages.empty());
    int16_t v[4];
    EXPECT_FALSE(str_get_numbers(105, v, false)); // "10!2x", not quiet
    EXPECT_EQ(g_stages, std::vector<int>{10});
}

TEST_F(StringsFileTest, FoundAlongPath) {
    test_support::ScratchDir other;
    other.write("ORVA.STR", numbered(55, 55));
    // PATH is put back before the result is asserted, since a failed ASSERT leaves the function at
    // once.
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir_.path().string() + ":" + other.path().string() + "/").c_str(), 1);
    int result = str_open("ORVA.STR");
    ::setenv("PATH", old_path.c_str(), 1);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(text(3), "t3");
}

TEST_F(StringsFileTest, ShippedFileHoldsTheToolkitEntries) {
    ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
    for (int n = 1; n <= 55; ++n) {
        if (n == 6) continue;
        EXPECT_NE(str_get(n, true), nullptr) << "entry " << n;
        str_release(n);
    }
    EXPECT_EQ(text(2), "ORVA.COL");
    EXPECT_EQ(text(3), "CHARS.RSC");
    std::string letters = text(55);
    ASSERT_EQ(letters.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(letters[i] >= 'A' && letters[i] <= 'Z');
        // find gives the first place of a letter, which equals i unless the letter came earlier:
        // in "ABCA" the last A is found at 0.
        EXPECT_EQ(letters.find(letters[i]), i) << "answer letters differ";
    }
    // Rectangles read as numbers and fit the 80 x 25 grid; those of windows leave room for
    // their frame.
    for (int n : {5, 8, 10, 12, 14, 16, 18, 20, 22, 31, 33, 35, 37, 39, 41, 43, 45, 47, 49}) {
        // The order is top, left, bottom, right, with bottom and right one past the last cell, so
        // 25 and 80 still fit.
        int16_t r[4];
        ASSERT_TRUE(str_get_numbers(n, r, true)) << "entry " << n;
        EXPECT_LT(r[0], r[2]) << "entry " << n;
        EXPECT_LT(r[1], r[3]) << "entry " << n;
        EXPECT_LE(r[2], 25) << "entry " << n;
        EXPECT_LE(r[3], 80) << "entry " << n;
        // Entry 5 and those from 37 on are held to the grid alone; the others must also keep two
        // rows free above and one cell on each other side.
        if (n != 5 && n < 37) {
            EXPECT_GE(r[0], 2) << "entry " << n;
            EXPECT_GE(r[1], 1) << "entry " << n;
            EXPECT_LE(r[2], 24) << "entry " << n;
            EXPECT_LE(r[3], 79) << "entry " << n;
        }
    }
}

} // namespace
