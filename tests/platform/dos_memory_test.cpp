/*
 * Drives the memory layer, which simulates a machine with little memory, through environment
 * variables that set a paragraph pool, a heap budget, a size limit and a list of allocations that
 * must fail. The settings and counters are global to the process and are read again on
 * reset_memory, so each test sets its variables, resets, makes its requests, then clears the
 * variables and resets once more.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos_test_util.h"
#include "platform/dos/dos.h"

namespace {

// Holds the settings for one scope. A null argument leaves its variable as it was, while the
// destructor clears both, so two of these must not overlap: the end of the first would undo the
// second.
struct MemoryEnv {
    MemoryEnv(const char* dos_mem, const char* heap_fail) {
        if (dos_mem) setenv("YX_DOS_MEM", dos_mem, 1);
        if (heap_fail) setenv("YX_HEAP_FAIL", heap_fail, 1);
        // Must follow the setenv calls, since this is what makes the layer look at them and start
        // counting from zero.
        dos::internal::reset_memory();
    }
    ~MemoryEnv() {
        unsetenv("YX_DOS_MEM");
        unsetenv("YX_HEAP_FAIL");
        dos::internal::reset_memory();
    }
};

} // namespace

TEST(DosMemory, ParagraphPoolFollowsTheBudget) {
    {
        MemoryEnv env(nullptr, nullptr);
        EXPECT_EQ(dos::dos_free_bytes(), 589824u); // the default always passes the probes
        uint16_t seg = 0, largest = 0;
        // 0x3D00 paragraphs of 16 bytes are 249856 bytes, well inside the default pool.
        EXPECT_EQ(dos::alloc_paragraphs(0x3D00, seg, largest), dos::kOk);
        EXPECT_EQ(dos::free_paragraphs(seg), dos::kOk);
        EXPECT_NE(dos::free_paragraphs(seg), dos::kOk); // freed twice
    }
    MemoryEnv env("100000", nullptr);
    uint16_t seg = 0, largest = 0;
    // The budget holds 100000 / 16 = 6250 paragraphs and 0x3D00 is 15616, so the request fails and
    // the largest possible block is reported instead.
    EXPECT_EQ(dos::alloc_paragraphs(0x3D00, seg, largest), dos::kNotEnoughMemory);
    EXPECT_EQ(largest, 100000 / 16);
    ASSERT_EQ(dos::alloc_paragraphs(0x1000, seg, largest), dos::kOk);
    uint16_t seg2 = 0;
    ASSERT_EQ(dos::alloc_paragraphs(0x0100, seg2, largest), dos::kOk);
    EXPECT_NE(seg, seg2);
    // The two blocks take 0x1100 = 4352 paragraphs, or 69632 bytes, which leaves 30368 of the
    // 100000.
    EXPECT_EQ(dos::dos_free_bytes(), 100000u / 16 * 16 - 0x1100 * 16);
    dos::free_paragraphs(seg);
    dos::free_paragraphs(seg2);
    EXPECT_EQ(dos::dos_free_bytes(), 100000u / 16 * 16);
}

// A plan names allocations by number, counted from 1 after a reset: a single number, a list, or an
// open range such as "4-" that fails the fourth and all later ones.
TEST(DosMemory, ChosenAllocationsFail) {
    struct Case {
        const char* plan;
        std::vector<bool> fails; // allocations 1..6
    } cases[] = {
        {"", {false, false, false, false, false, false}},
        {"3", {false, false, true, false, false, false}},
        {"2,5", {false, true, false, false, true, false}},
        {"4-", {false, false, false, true, true, true}},
    };
    for (const Case& c : cases) {
        MemoryEnv env(nullptr, c.plan);
        std::vector<bool> got;
        for (int i = 0; i < 6; ++i)
            got.push_back(dos::heap_should_fail(16));
        EXPECT_EQ(got, c.fails) << c.plan;
        // Refused requests are counted too, otherwise the later numbers of a plan would shift.
        EXPECT_EQ(dos::heap_allocations(), 6u);
    }
    MemoryEnv env(nullptr, "2");
    void* a = dos::heap_alloc(10);
    EXPECT_NE(a, nullptr);
    // The resize is allocation 2, so the plan refuses it. As with the C realloc, the caller still
    // owns the old block and has to free it.
    EXPECT_EQ(dos::heap_realloc(a, 20), nullptr); // the old block stays valid
    dos::heap_free(a);
}

TEST(DosMemory, FixedSettingsAreReadNoMore) {
    MemoryEnv env(nullptr, "2");
    EXPECT_FALSE(dos::heap_should_fail(16));
    dos::heap_fix_settings();
    setenv("YX_HEAP_FAIL", "1-", 1);
    EXPECT_TRUE(dos::heap_should_fail(16)); // still the plan "2", and its count goes on
    // Under "1-" this third request would fail as well, so the false shows that the changed
    // variable was ignored.
    EXPECT_FALSE(dos::heap_should_fail(16));
    EXPECT_EQ(dos::heap_allocations(), 3u);
    dos::internal::reset_memory(); // looks at the environment again
    EXPECT_TRUE(dos::heap_should_fail(16));
}

TEST(DosMemory, ReusedBlocksAreCountedButNotCharged) {
    MemoryEnv env(nullptr, "2");
    EXPECT_FALSE(dos::heap_should_fail_reuse(16));
    EXPECT_TRUE(dos::heap_should_fail_reuse(16)); // the second allocation, though a reuse
    EXPECT_FALSE(dos::heap_should_fail(16));
    EXPECT_EQ(dos::heap_allocations(), 3u);
    unsetenv("YX_HEAP_FAIL");
    // A held block fits under a full budget; the size limit still applies.
    setenv("YX_HEAP", "100", 1);
    setenv("YX_HEAP_FAIL_MIN", "64", 1);
    dos::internal::reset_memory();
    void* a = dos::heap_alloc(60);
    ASSERT_NE(a, nullptr);
    // The held block already uses at least 60 of the 100 bytes, so another 60 is refused, while a
    // reuse of 60 asks for nothing new.
    EXPECT_TRUE(dos::heap_should_fail(60));
    EXPECT_FALSE(dos::heap_should_fail_reuse(60));
    EXPECT_TRUE(dos::heap_should_fail_reuse(64));
    dos::heap_free(a);
    unsetenv("YX_HEAP");
    unsetenv("YX_HEAP_FAIL_MIN");
    dos::internal::reset_memory();
}

TEST(DosMemory, FixedSettingsKeepTheSizeLimitAndTheBudget) {
    setenv("YX_HEAP_FAIL_MIN", "1000", 1);
    dos::internal::reset_memory();
    dos::heap_fix_settings();
    void* a = dos::heap_alloc(999);
    ASSERT_NE(a, nullptr);
    // A resize is judged by its new size, and 10 is below the limit of 1000.
    void* b = dos::heap_realloc(a, 10);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(dos::heap_alloc(1000), nullptr);
    dos::heap_free(b);
    unsetenv("YX_HEAP_FAIL_MIN");
    // With a budget the blocks are still measured after the settings are fixed.
    setenv("YX_HEAP", "1000", 1);
    dos::internal::reset_memory();
    dos::heap_fix_settings();
    void* c = dos::heap_alloc(600);
    ASSERT_NE(c, nullptr);
    // Two blocks of 600 cannot fit in 1000. The same request passes below once the first is freed,
    // so frees are still credited.
    EXPECT_EQ(dos::heap_alloc(600), nullptr);
    dos::heap_free(c);
    void* d = dos::heap_alloc(600);
    EXPECT_NE(d, nullptr);
    dos::heap_free(d);
    unsetenv("YX_HEAP");
    dos::internal::reset_memory();
}

TEST(DosMemory, BudgetAndSizeLimitRefuseRequests) {
    setenv("YX_HEAP", "1000", 1);
    dos::internal::reset_memory();
    // 600 bytes cost 624; a second block of that size would pass the budget.
    void* a = dos::heap_alloc(600);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(dos::heap_should_fail(600));
    EXPECT_EQ(dos::heap_alloc(600), nullptr);
    void* b = dos::heap_alloc(200);
    ASSERT_NE(b, nullptr);
    // Growing a block counts the block it gives back.
    EXPECT_EQ(dos::heap_realloc(b, 400), nullptr);
    dos::heap_free(b);
    // Fits only because the 624 of the old block are given back: 900 on top of them would be far
    // over the budget.
    void* c = dos::heap_realloc(a, 900);
    ASSERT_NE(c, nullptr);
    dos::heap_free(c);
    // Freed memory is there again.
    void* d = dos::heap_alloc(900);
    EXPECT_NE(d, nullptr);
    dos::heap_free(d);
    unsetenv("YX_HEAP");

    setenv("YX_HEAP_FAIL_MIN", "4096", 1);
    // The variable removed above also takes effect here, so only the size limit is left.
    dos::internal::reset_memory();
    EXPECT_FALSE(dos::heap_should_fail(4095));
    EXPECT_TRUE(dos::heap_should_fail(4096));
    EXPECT_EQ(dos::heap_alloc(100000), nullptr);
    unsetenv("YX_HEAP_FAIL_MIN");
    dos::internal::reset_memory();
    EXPECT_FALSE(dos::heap_should_fail(100000));
}
