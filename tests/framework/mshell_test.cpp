/*
 * Exercises the tagged allocation calls, first through the TAG_ macros, then by calling the
 * functions with made-up file names and line numbers, so that reports can be compared as exact
 * text. The recording tests leave blocks live, damaged or freed and read the outcome from the live
 * counts, tag_report or stderr. Recording is state of the whole process, so they end with no live
 * block and switch it off again. The last test needs recording from the first allocation and
 * therefore works in a child process.
 */
#include "framework/mshell.h"
#include "framework/utilit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

TEST(TaggedAllocator, AllocatesCopiesAndFrees) {
    char* a = static_cast<char*>(TAG_ALLOC(10));
    ASSERT_NE(a, nullptr);
    std::strcpy(a, "abc");
    a = static_cast<char*>(TAG_REALLOC(a, 1000));
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "abc");
    char* b = TAG_STRDUP(a);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b, "abc");
    EXPECT_NE(a, b);
    TAG_FREE(a);
    TAG_FREE(b);
    TAG_FREE(nullptr);
}

TEST(TaggedAllocator, DebugHeapListsLiveBlocksWithTheirTags) {
    tag_recording(true);
    void* kept = tag_alloc(24, "..\\ANSREA", 204);
    void* gone = tag_alloc(8, "framework/coseq.cpp", 17);
    gone = tag_realloc(gone, 16, "framework/coseq.cpp", 18);
    void* freed = tag_alloc(5, "x", 1);
    tag_free(freed, "x", 2);
    EXPECT_EQ(tag_live_blocks(), 2u);
    EXPECT_EQ(tag_live_bytes(), 40u);

    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(tag_report(out), 2u);
    std::rewind(out);
    char text[200] = {};
    std::size_t n = std::fread(text, 1, sizeof text - 1, out);
    std::fclose(out);
    EXPECT_EQ(std::string(text, n), "ANSREA:204 24\ncoseq.cpp:18 16\n");

    tag_free(kept, "x", 3);
    tag_free(gone, "x", 4);
    EXPECT_EQ(tag_live_blocks(), 0u);
    tag_recording(false);
}

TEST(TaggedAllocator, DebugHeapFindsWritesPastTheEndOfABlock) {
    tag_recording(true);
    auto* freed = static_cast<char*>(tag_alloc(4, "framework/key.cpp", 10));
    auto* moved = static_cast<char*>(tag_alloc(3, "framework/fields.cpp", 20));
    auto* intact = static_cast<char*>(tag_alloc(2, "framework/sseq.cpp", 30));
    freed[4] = 'x'; // one byte past the end: the guard behind the block takes it
    // Index 5 of a 3-byte block is the third byte past its end, so the guard must be wider than
    // one byte and be compared beyond its first byte.
    moved[5] = 'y';
    std::memcpy(intact, "ab", 2);
    testing::internal::CaptureStderr();
    tag_free(freed, "framework/getinp.cpp", 40);
    // The damage is reported under the tag of the old block, fields.cpp:20. From here on the block
    // carries getinp.cpp:41, the tag that the later check names.
    moved = static_cast<char*>(tag_realloc(moved, 100, "framework/getinp.cpp", 41));
    tag_free(intact, "framework/getinp.cpp", 42);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "Debug heap: the block of key.cpp:10 (4 bytes) was written past its end (found "
                   "by getinp.cpp:40)\n"
                   "Debug heap: the block of fields.cpp:20 (3 bytes) was written past its end "
                   "(found by getinp.cpp:41)\n");
    // The moved block has a fresh guard; writing past its new end is found by the check.
    moved[100] = 'z';
    testing::internal::CaptureStderr();
    EXPECT_EQ(tag_check_guards(), 1u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Debug heap: the block of getinp.cpp:41 (100 bytes) was written past its end\n");
    // 0xFD is the guard's own value. With it back in place the check finds nothing, since it looks
    // at the bytes as they are now.
    moved[100] = static_cast<char>(0xFD);
    EXPECT_EQ(tag_check_guards(), 0u);
    tag_free(moved, "x", 1);
    EXPECT_EQ(tag_live_blocks(), 0u);
    tag_recording(false);
}

TEST(TaggedAllocator, DebugHeapFromTheStartReportsUnknownBlocksAndLeaksAtExit) {
    // The child runs on its own, so that YX_HEAP_TAGS is seen at its first allocation.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child inherits the environment, so the variable must be set before EXPECT_EXIT starts
    // it.
    setenv("YX_HEAP_TAGS", "1", 1);
    EXPECT_EXIT(
        {
            void* twice = tag_alloc(8, "framework/coseq.cpp", 5);
            tag_free(twice, "framework/coseq.cpp", 6);
            tag_free(twice, "framework/coseq.cpp", 7); // left alone: the C heap stays sound
            int local = 0;
            EXPECT_EQ(tag_realloc(&local, 4, "framework/key.cpp", 8), nullptr);
            auto* kept = static_cast<char*>(tag_alloc(16, "framework/getinp.cpp", 9));
            kept[16] = 1;
            exit_program(0, false);
        },
        testing::ExitedWithCode(0),
        "^Debug heap: coseq.cpp:7 frees a block that is not allocated\n"
        "Debug heap: key.cpp:8 reallocates a block that is not allocated\n"
        "Debug heap: the block of getinp.cpp:9 \\(16 bytes\\) was written past its end\n"
        "Blocks still allocated at exit:\ngetinp.cpp:9 16\n$");
    unsetenv("YX_HEAP_TAGS");
}
