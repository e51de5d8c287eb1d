/*
 * Tests the growing list of pointers that the framework uses for sequences of entries: growth and
 * trimming, insertion, deletion, search, stable sorting and behaviour when memory runs out.
 * Positions count from 1, and inserting at 0 appends. The list does not own its entries by itself;
 * a release function passed to list_delete or list_free decides what becomes of them, and nullptr
 * leaves them alone. The memory tests combine tag_recording, which counts live blocks, with
 * YX_HEAP_FAIL, which makes a chosen allocation fail.
 */
#include "framework/sseq.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/mshell.h"
#include "platform/dos/memory.h"

namespace {

// Log of the entries handed to note_release, in order. It outlives a single call, so it is cleared
// before each step whose releases are to be checked.
std::vector<std::string> released;
// Only records the entry. It must not free it, since the entries here are literals and static
// arrays.
void note_release(void* entry) {
    released.push_back(static_cast<const char*>(entry));
}

// Entries compare by their first character only, so "b1" and "b2" are equal.
int by_first(const void* value, const void* entry) {
    return static_cast<const char*>(value)[0] - static_cast<const char*>(entry)[0];
}

std::vector<std::string> contents(const List* list) {
    std::vector<std::string> out;
    for (std::int32_t i = 1; i <= list->count; ++i)
        out.push_back(list->get<const char>(i));
    return out;
}

// The entries are literals, so the const_cast is sound only as long as nobody writes through the
// list. list_insert gets the address of the pointer, and the caller goes on with whatever list it
// leaves there.
List* make(std::initializer_list<const char*> entries) {
    List* list = list_new();
    for (const char* e : entries)
        EXPECT_EQ(list_insert(&list, const_cast<char*>(e), 0), 0);
    return list;
}

} // namespace

TEST(SortedList, GrowsInStepsOf128Slots) {
    List* list = list_new();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->room, 128);
    static char x[] = "x";
    for (int i = 1; i <= 127; ++i)
        ASSERT_EQ(list_insert(&list, x, 0), 0);
    EXPECT_EQ(list->room, 128); // the 127th entry still fits
    ASSERT_EQ(list_insert(&list, x, 0), 0);
    EXPECT_EQ(list->room, 256); // the 128th grows the block
    EXPECT_EQ(list->count, 128);
    // Trimming keeps one slot beyond the entries: 128 + 1 = 129. The next growth goes to the next
    // multiple of 128, which is 256, and not to 129 + 128.
    list_trim(list);
    EXPECT_EQ(list->room, 129);
    ASSERT_EQ(list_insert(&list, x, 0), 0); // a trimmed list grows again
    EXPECT_EQ(list->room, 256);
    EXPECT_EQ(list->count, 129);
    list_free(list, nullptr);
}

TEST(SortedList, InsertsAtAPositionAndDeletes) {
    List* list = make({"a", "c"});
    static char b[] = "b", z[] = "z", first[] = "0";
    // Inserting moves the later entries up: "a c" becomes "a b c", then "0 a b c". Position 5 is
    // then one past the last entry and appends.
    list_insert(&list, b, 2);
    list_insert(&list, first, 1);
    list_insert(&list, z, 5);
    EXPECT_EQ(contents(list), (std::vector<std::string>{"0", "a", "b", "c", "z"}));
    released.clear();
    list_delete(list, 2, note_release);
    list_delete(list, 9, note_release); // past the end: nothing
    EXPECT_EQ(released, std::vector<std::string>{"a"});
    EXPECT_EQ(contents(list), (std::vector<std::string>{"0", "b", "c", "z"}));
    released.clear();
    list_free(list, note_release);
    EXPECT_EQ(released, (std::vector<std::string>{"0", "b", "c", "z"}));
}

TEST(SortedList, FindNamesTheLastEqualEntryOrTheInsertionPlace) {
    List* list = make({"a", "b", "b", "c"});
    struct Case {
        const char* value;
        int found;
        std::int32_t position;
    } cases[] = {{"b", 1, 3}, {"bb", 0, 4}, {"a", 1, 1}, {"c", 1, 4}, {"0", 0, 1}, {"d", 0, 5}};
    for (const Case& c : cases) {
        // A starting value that is no valid position shows up if list_find fails to set it.
        std::int32_t at = -1;
        EXPECT_EQ(list_find(list, c.value, &at, list_compare_strings), c.found) << c.value;
        EXPECT_EQ(at, c.position) << c.value;
    }
    list_free(list, nullptr);
    List* empty = list_new();
    // For a value that is not there, the position is where inserting keeps the order, so an empty
    // list gives 1, just as "d" above gives 5 after four entries.
    std::int32_t at = -1;
    EXPECT_EQ(list_find(empty, "a", &at, list_compare_strings), 0);
    EXPECT_EQ(at, 1);
    list_free(empty, nullptr);
}

TEST(SortedList, SortIsStable) {
    List* list = make({"b1", "a", "b2", "c", "b3", "a2"});
    list_sort(list, by_first);
    EXPECT_EQ(contents(list), (std::vector<std::string>{"a", "a2", "b1", "b2", "b3", "c"}));
    list_free(list, nullptr);

    // A long reversed list with many equal keys keeps the input order within each key.
    List* big = list_new();
    std::vector<std::string> texts;
    // The letters run from z down to a and start again, so each occurs at least 23 times. The
    // number behind the letter is the input position, which lets the loop below check the order
    // among equal keys.
    for (int i = 0; i < 600; ++i)
        texts.push_back(std::string(1, char('z' - i % 26)) + std::to_string(i));
    // Inserted only once texts is complete, because a later push_back could move the strings and
    // leave the list with stale pointers.
    for (auto& t : texts)
        list_insert(&big, t.data(), 0);
    list_sort(big, by_first);
    for (std::int32_t i = 2; i <= big->count; ++i) {
        std::string prev = big->get<const char>(i - 1), cur = big->get<const char>(i);
        ASSERT_LE(prev[0], cur[0]);
        if (prev[0] == cur[0]) {
            ASSERT_LT(std::stoi(prev.substr(1)), std::stoi(cur.substr(1)));
        }
    }
    list_free(big, nullptr);
}

TEST(SortedList, FreesEveryBlock) {
    // Recording starts before list_new so that the list's own block is counted too. Zero at the
    // end then covers the list, its growth, the deleted entry and the remaining 299.
    tag_recording(true);
    List* list = list_new();
    for (int i = 0; i < 300; ++i)
        list_insert(&list, TAG_STRDUP("entry"), 0);
    list_delete(list, 7, list_release_block);
    list_trim(list);
    list_free(list, list_release_block);
    EXPECT_EQ(tag_live_blocks(), 0u);
    tag_recording(false);
}

TEST(SortedList, AFailedInsertionLeavesTheListAsItWas) {
    // Each allocation that 300 insertions make fails in turn, once: the insertion that met it
    // returns 1 and changes nothing, the others go on, and no block is left.
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("e" + std::to_string(i));
    int swept = 0;
    for (unsigned long n = 1; n < 100; ++n) {
        tag_recording(true);
        List* list = list_new();
        ASSERT_NE(list, nullptr);
        // Set only after list_new has succeeded, so that the failure falls on an insertion.
        setenv("YX_HEAP_FAIL", std::to_string(n).c_str(), 1);
        std::vector<std::string> inserted;
        int failures = 0;
        for (std::string& name : names) {
            if (list_insert(&list, name.data(), 0) == 0) {
                // Keeps the names that went in. After the one failure the loop carries on, so a
                // swept round ends with 299 of the 300 entries, all still in order.
                inserted.push_back(name);
            } else {
                ++failures;
                EXPECT_EQ(contents(list), inserted) << "allocation " << n;
            }
        }
        // Tells whether the n-th allocation was reached at all. It is asked before the variable is
        // removed, and the answer decides whether one failure or none is expected.
        const bool made = dos::heap_allocations() >= n;
        unsetenv("YX_HEAP_FAIL");
        EXPECT_EQ(failures, made ? 1 : 0) << "allocation " << n;
        EXPECT_EQ(contents(list), inserted) << "allocation " << n;
        list_free(list, nullptr);
        EXPECT_EQ(tag_live_blocks(), 0u) << "allocation " << n;
        tag_recording(false);
        if (!made) break; // no n-th allocation: the sweep is done
        ++swept;
    }
    // Without this the test would also pass if no allocation had ever failed. Entries 128 and 256
    // each need a larger block, which gives at least two rounds.
    EXPECT_GE(swept, 2); // the growths of the list were met
}

TEST(SortedList, NewListWithoutMemoryTellsAndWaitsForAKey) {
    // The child reads from /dev/null, so the wait for a key meets the end of input instead of
    // hanging. Exit code 7 shows that list_new came back with nullptr and did not end the program
    // itself.
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "r", stdin);
            setenv("YX_HEAP_FAIL", "1", 1);
            std::exit(list_new() == nullptr ? 7 : 0);
        },
        testing::ExitedWithCode(7), "Not enough memory for data structure!");
}
