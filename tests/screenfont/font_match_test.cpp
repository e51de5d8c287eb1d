// Matching text against a loaded font: the longest key wins, equal keys keep file order.
#include "font_test_util.h"

#include <gtest/gtest.h>

using namespace sftest;

namespace {

// Loads one small font before each test, with keys chosen to overlap: a, a' and a'" are prefixes
// of one another, xy appears twice and q has an empty definition. If the load fails in SetUp, the
// test body does not run.
class FontMatch : public ::testing::Test {
protected:
    void SetUp() override {
        reset_library();
        const Bytes chr = cat({{254}, text("a"),      {253}, text("1"),     {254}, text("a'"),
                               {253}, text("2"),      {254}, text("a'\""),  {253}, text("3"),
                               {254}, text("xy"),     {253}, text("first"), {254}, text("xy"),
                               {253}, text("second"), {254}, text("q"),     {253}});
        // The path returned by write is a temporary that lives until the end of this statement,
        // long enough for the load.
        ASSERT_EQ(sf_load_font(nullptr, dir.write("MATCH.CHR", chr).c_str()), 1);
    }
    void TearDown() override { reset_library(); }
    test_support::ScratchDir dir;
};

TEST_F(FontMatch, LongestKeyWins) {
    struct Case {
        const char* text;
        const char* expected; // definition, or null for no match
    };
    // For a" the key a' differs at the second character, so the match falls back to a. An empty
    // string and null are different answers: q is found with nothing in its definition, while x
    // alone is only the start of a key.
    const Case cases[] = {
        {"a", "1"},     {"a'", "2"},     {"ab", "1"},    {"a'\"x", "3"}, {"a\"", "1"},
        {"b", nullptr}, {"xy", "first"}, {"x", nullptr}, {"q", ""},      {"", nullptr},
    };
    for (const Case& c : cases) {
        const std::uint8_t* e = sf_find_entry(c.text, 1);
        if (!c.expected) {
            EXPECT_EQ(e, nullptr) << c.text;
        } else {
            ASSERT_NE(e, nullptr) << c.text;
            EXPECT_EQ(definition(e), text(c.expected)) << c.text;
        }
    }
}

TEST_F(FontMatch, KeyNeverReadsPastTheText) {
    // The text is cut right after "a": the longer keys must not be compared past it.
    const std::string buffer = "a'\"";
    // The view covers 1 of the 3 bytes. A comparison running past its end would find the rest in
    // the buffer and answer "3".
    const std::uint8_t* e = sf_find_entry(std::string_view(buffer.data(), 1), 1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(definition(e), text("1"));
}

TEST_F(FontMatch, EmptySlotsAndBadNumbers) {
    EXPECT_EQ(sf_find_entry("a", 2), nullptr);
    EXPECT_EQ(sf_find_entry("a", 0), nullptr);
    EXPECT_EQ(sf_find_entry("a", 100), nullptr);
    // Selecting returns the number that was current before, here the 1 set by the reset. The
    // second argument picks one of two independent selections, so changing 0 leaves 1 alone.
    EXPECT_EQ(sf_font_select(5, 0), 1);
    EXPECT_EQ(sf_font_current(0), 5);
    EXPECT_EQ(sf_font_current(1), 1);
    EXPECT_EQ(sf_font_select(7, 1), 1);
    EXPECT_EQ(sf_font_select(0, 1), 7); // outside 1..99: kept
    EXPECT_EQ(sf_font_current(1), 7);
}

} // namespace
