#include "framework/mshell.h"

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
