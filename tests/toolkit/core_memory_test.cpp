/*
 * Checks how allocation retries and gives up, how the memory budget is graded, how a file is
 * searched for along a path variable, and which colour files are accepted. For the allocation
 * tests the fixture puts a raw heap under mem_alloc and mem_realloc that refuses a set number of
 * requests, while a low-memory procedure records the stage numbers it is called with. The heap,
 * the procedure, the error code and the environment are shared by the whole process, so tests set
 * what they depend on and put back the heap, the procedure and the variables they changed.
 */
#include "toolkit/colours.h"
#include "toolkit/internal/heap.h"
#include "toolkit/toolkit.h"

#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/memory.h"

#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<int> g_stages;
// How many of the next raw heap requests fail; allocation and reallocation draw on the same count.
int g_failures_left = 0;

void record_stage(int stage) {
    g_stages.push_back(stage);
}

void* failing_alloc(std::size_t size) {
    if (g_failures_left > 0) {
        --g_failures_left;
        return nullptr;
    }
    return tk_internal::default_raw_heap().alloc(size);
}

// A refusal leaves the block untouched and still owned by the caller, as the standard realloc
// does.
void* failing_realloc(void* block, std::size_t size) {
    if (g_failures_left > 0) {
        --g_failures_left;
        return nullptr;
    }
    return tk_internal::default_raw_heap().realloc(block, size);
}

class MemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_stages.clear();
        tk_set_low_memory_proc(record_stage);
        tk_set_error(0);
        // Blocks really come from the default heap, so its own free can release them.
        old_ = tk_internal::set_raw_heap(
            {failing_alloc, failing_realloc, tk_internal::default_raw_heap().free});
    }
    void TearDown() override {
        tk_internal::set_raw_heap(old_);
        tk_set_low_memory_proc(nullptr);
        // A test that stops early may leave refusals over, which would otherwise fail the next
        // test's first allocations.
        g_failures_left = 0;
    }
    tk_internal::RawHeap old_{};
};

TEST_F(MemoryTest, RetriesCallTheLowMemoryProcedure) {
    // Three refusals give stages 1, 2 and 3; the fourth attempt succeeds, and the error code stays
    // 0.
    g_failures_left = 3;
    void* p = mem_alloc(100, false);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(g_stages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tk_error(), 0);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(static_cast<char*>(p)[i], 0);
    mem_free(p);
}

TEST_F(MemoryTest, GivingUpSets101AndEndsUnlessQuiet) {
    // There are ten attempts in all, with stages 1 to 9 called between them. When the last one
    // fails too, a quiet call just returns null, while the other kind first calls stage 10; the
    // recording procedure returns from that, so mem_alloc comes back here with null.
    g_failures_left = 10;
    EXPECT_EQ(mem_alloc(100, true), nullptr);
    EXPECT_EQ(g_stages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(tk_error(), 101);
    g_stages.clear();
    // The ten attempts above used up the count, so it has to be set again.
    g_failures_left = 10;
    EXPECT_EQ(mem_alloc(100, false), nullptr);
    EXPECT_EQ(g_stages, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    g_failures_left = 9; // the tenth attempt works
    void* p = mem_alloc(8, true);
    EXPECT_NE(p, nullptr);
    mem_free(p);
}

TEST_F(MemoryTest, ReallocKeepsTheBlockOnFailureAndZeroesGrowth) {
    auto* p = static_cast<char*>(mem_alloc(4, true));
    ASSERT_NE(p, nullptr);
    std::memcpy(p, "abcd", 4);
    g_failures_left = 10;
    EXPECT_EQ(mem_realloc(p, 64, true), nullptr);
    EXPECT_EQ(tk_error(), 101);
    EXPECT_EQ(std::memcmp(p, "abcd", 4), 0);
    g_failures_left = 2;
    g_stages.clear();
    // Two refusals, then success: from here q owns the memory and p must not be used. The old size
    // is not passed in, yet bytes 4 to 63 must be zero.
    auto* q = static_cast<char*>(mem_realloc(p, 64, false));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(g_stages, (std::vector<int>{1, 2}));
    EXPECT_EQ(std::memcmp(q, "abcd", 4), 0);
    for (int i = 4; i < 64; ++i)
        EXPECT_EQ(q[i], 0);
    mem_free(q);
}

TEST(MemCheck, FollowsTheDosMemoryBudget) {
    // The arguments below count 16-byte paragraphs: 0x3D00 is 249856 bytes and 0x1000 is 65536. A
    // budget of at least the first gives 0, of at least the second 1, and anything less 2.
    struct Case {
        const char* budget;
        int result;
    } cases[] = {{"589824", 0}, {"249856", 0}, {"249855", 1}, {"65536", 1}, {"65535", 2}};
    for (const Case& c : cases) {
        ::setenv("YX_DOS_MEM", c.budget, 1);
        dos::internal::reset_memory();
        // Any nonzero code would do; it shows that mem_check clears the error even when memory is
        // short.
        tk_set_error(55);
        EXPECT_EQ(mem_check(0x1000, 0x3D00), c.result) << c.budget;
        EXPECT_EQ(tk_error(), 0);
    }
    ::unsetenv("YX_DOS_MEM");
    dos::internal::reset_memory();
}

TEST(MemAlloc, PlatformFailuresAreRetried) {
    std::vector<int> stages;
    // A lambda that captures cannot become a plain function pointer, so it reaches the local
    // vector through this static. The procedure is removed again before the vector goes away.
    static std::vector<int>* seen = nullptr;
    seen = &stages;
    tk_set_low_memory_proc([](int stage) { seen->push_back(stage); });
    // Names the next two platform allocations by their running number: after 41 allocations the
    // list is "42,43", so the third attempt succeeds and two stages are recorded.
    unsigned long next = dos::heap_allocations() + 1;
    std::string fail = std::to_string(next) + "," + std::to_string(next + 1);
    ::setenv("YX_HEAP_FAIL", fail.c_str(), 1);
    void* p = mem_alloc(32, false);
    ::unsetenv("YX_HEAP_FAIL");
    tk_set_low_memory_proc(nullptr);
    EXPECT_NE(p, nullptr);
    EXPECT_EQ(stages, (std::vector<int>{1, 2}));
    mem_free(p);
}

TEST(FindOnPath, NameAsWrittenThenEachDirectory) {
    // Directory a stays without the file until later, so the first searches have to go on past it.
    test_support::ScratchDir a, b, c;
    std::string in_b = b.write("DATA.TXT", "b");
    c.write("DATA.TXT", "c");
    std::string result;
    // Found in the first directory that holds it, with or without a trailing separator.
    ::setenv("YX_TEST_PATH",
             (a.path().string() + ":" + b.path().string() + ":" + c.path().string()).c_str(), 1);
    ASSERT_TRUE(find_on_path("YX_TEST_PATH", "DATA.TXT", &result));
    EXPECT_EQ(result, in_b);
    ::setenv("YX_TEST_PATH", (a.path().string() + "/:" + b.path().string() + "/").c_str(), 1);
    ASSERT_TRUE(find_on_path("YX_TEST_PATH", "DATA.TXT", &result));
    EXPECT_EQ(result, in_b);
    // Empty parts are nothing.
    ::setenv("YX_TEST_PATH", (a.path().string() + "::" + c.path().string()).c_str(), 1);
    ASSERT_TRUE(find_on_path("YX_TEST_PATH", "DATA.TXT", &result));
    EXPECT_EQ(result, c.path().string() + "/DATA.TXT");
    // As written first; a directory of that name does not count.
    std::string here = a.write("DATA.TXT", "a");
    ASSERT_TRUE(find_on_path("YX_TEST_PATH", here, &result));
    EXPECT_EQ(result, here);
    EXPECT_FALSE(find_on_path("YX_TEST_PATH", "NOTHERE.TXT", &result));
    ::setenv("YX_TEST_PATH", a.path().c_str(), 1);
    EXPECT_FALSE(find_on_path("YX_TEST_PATH", ".", &result));
    ::unsetenv("YX_TEST_PATH");
    EXPECT_FALSE(find_on_path("YX_TEST_PATH", "DATA.TXT", &result));
}

// Gives n lines whose numbers run through 0 to 15 again and again; the line at index negative_at
// gets -3 instead.
std::string colour_lines(int n, int negative_at = -1) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i == negative_at ? "-3" : std::to_string(i % 16)) + " pair\n";
    return s;
}

TEST(ColourFile, FortyValuesNeeded) {
    Colours t[kColourPairs];
    EXPECT_EQ(colour_file_parse(colour_lines(39).data(), colour_lines(39).size(), t), 103);
    std::string bad = colour_lines(40, 17);
    EXPECT_EQ(colour_file_parse(bad.data(), bad.size(), t), 103);
    // Forty values in all, so the count is right and the 16, one above the highest colour, causes
    // the refusal.
    std::string too_large = "16\n" + colour_lines(39);
    EXPECT_EQ(colour_file_parse(too_large.data(), too_large.size(), t), 103);
    // Reading stops after the fortieth value, so the -5 below is not refused.
    std::string good = colour_lines(40) + "more text, ignored\n-5\n";
    ASSERT_EQ(colour_file_parse(good.data(), good.size(), t), 0);
    EXPECT_EQ(t[0].fg, 0);
    EXPECT_EQ(t[0].bg, 1);
    // Pair k takes values 2k and 2k + 1, so pair 19 holds values 38 and 39, which are 6 and 7.
    EXPECT_EQ(t[19].fg, 38 % 16);
    EXPECT_EQ(t[19].bg, 39 % 16);
    // A line of text reads as 0; a line longer than 99 bytes is read in two parts.
    std::string odd = "x\n" + std::string(120, ' ') + "\n" + colour_lines(38);
    ASSERT_EQ(colour_file_parse(odd.data(), odd.size(), t), 0);
    EXPECT_EQ(t[0].fg, 0);
    EXPECT_EQ(t[0].bg, 0);
    EXPECT_EQ(t[1].fg, 0); // the second part of the long line
    EXPECT_EQ(t[1].bg, 0); // the first of colour_lines
    EXPECT_EQ(t[2].fg, 1);
}

TEST(ColourFile, ShippedPaletteReadsOnColourAndTwoColourDisplays) {
    std::string bytes;
    {
        std::FILE* f = std::fopen(YX_BIN_DIR "/ORVA.COL", "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, n);
        std::fclose(f);
    }
    Colours t[kColourPairs];
    ASSERT_EQ(colour_file_parse(bytes.data(), bytes.size(), t), 0);
    for (int k = 0; k < kColourPairs; ++k) {
        // A two-colour display draws the whole picture in the last foreground set, so one
        // bright foreground everywhere; and no text in its own ground's colour.
        EXPECT_EQ(t[k].fg, 15) << "pair " << k;
        EXPECT_NE(t[k].bg, t[k].fg) << "pair " << k;
        EXPECT_NE(t[k].bg, 7) << "pair " << k << ": white on light grey is hard to read";
    }
}

} // namespace
