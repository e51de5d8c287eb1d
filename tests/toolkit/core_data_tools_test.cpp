// The compilers of the strings file and the pointer shapes refuse what their formats cannot hold.
#include "toolkit/pointer_shapes.h"

#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives entries numbered from to from + count - 1. Most cases use it to get past the minimum of 55
// entries, so that the named defect is what causes the refusal: one odd entry and filler(2, 60)
// make 61.
std::string filler(int from, int count) {
    std::string s;
    for (int i = from; i < from + count; ++i)
        s += std::to_string(i) + ": x\n";
    return s;
}

// Returns the exit status of strc, which takes the output path before the source; 0 means the
// source was accepted.
int run_strc(const test_support::ScratchDir& dir, const std::string& source) {
    const std::string src = dir.write("in.strings", source);
    return test_support::run({.argv = {YX_TOOLS_DIR "/strc", dir.file("OUT.STR"), src}}).status;
}

TEST(StringsCompiler, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* what;
        std::string source;
    } cases[] = {
        {"a double quote", "1: say \"hi\"\n" + filler(2, 60)},
        {"a digit in a heading", "== Chapter 2\n" + filler(1, 60)},
        {"the same number twice", filler(1, 60) + "5: again\n"},
        {"number 0", "0: zero\n" + filler(1, 60)},
        {"number 16384", "16384: big\n" + filler(1, 60)},
        {"fewer than 55 entries", filler(1, 54)},
        {"a backslash before a continuation", "1: ends in \\\n + more\n" + filler(2, 60)},
        {"a rectangle off the screen", "1: rect 2 1 26 79\n" + filler(2, 60)},
        {"a rectangle of three numbers", "1: rect 2 1 20\n" + filler(2, 60)},
    };
    test_support::ScratchDir dir;
    for (const Case& c : cases) {
        EXPECT_NE(run_strc(dir, c.source), 0) << c.what;
    }
}

TEST(StringsCompiler, WritesCountCrLfAndContinuations) {
    test_support::ScratchDir dir;
    // Three entries and the 52 of filler(4, 52) make 55, the smallest count accepted. A line
    // starting with + is joined on through a backslash at the line end, one starting with | after
    // a real line break.
    ASSERT_EQ(run_strc(dir, "# a note\n== Heading\n1: rect 2 1 20 79\n2: one\n + two\n | three\n"
                            "3: back\\\n" +
                                filler(4, 52)),
              0);
    ASSERT_TRUE(dir.exists("OUT.STR"));
    const std::string bytes = dir.read("OUT.STR");
    const std::string start =
        "55\r\n;Heading\r\n1: \"2!1!20!79!\"\r\n2: \"one\\\r\ntwo\r\nthree\"\r\n3: \"back\\\"\r\n";
    EXPECT_EQ(bytes.substr(0, start.size()), start);
    // Each line feed must follow a carriage return, whether it ends an entry or lies inside a
    // text.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            EXPECT_EQ(bytes[i - 1], '\r') << "at " << i;
        }
    }
}

TEST(PointerShapes, HotSpotsAndPictures) {
    const int hot[16][2] = {{0, 0}, {14, 0}, {7, 7}, {7, 5}, {5, 0}, {7, 5}, {7, 4}, {7, 4},
                            {7, 4}, {7, 4},  {7, 5}, {7, 5}, {7, 5}, {7, 5}, {7, 5}, {7, 5}};
    for (int n = 0; n < 16; ++n) {
        EXPECT_EQ(kPointerShapes[n].hot_x, hot[n][0]) << "shape " << n;
        EXPECT_EQ(kPointerShapes[n].hot_y, hot[n][1]) << "shape " << n;
        // Every shape shows something.
        bool drawn = false;
        for (int r = 0; r < 16; ++r)
            drawn |= kPointerShapes[n].screen_mask[r] != 0xFFFF;
        EXPECT_TRUE(drawn) << "shape " << n;
    }
    // The arrow: black tip at the top-left pixel, white body below it, the screen elsewhere.
    const PointerShape& arrow = kPointerShapes[0];
    // A clear screen mask bit blacks the pixel out, and a set cursor mask bit then inverts it. Row
    // 0 has bit 15 clear in both, giving one black pixel; row 2 has the top three bits clear in
    // the screen mask and 0x4000 in the cursor mask, giving black, white, black.
    EXPECT_EQ(arrow.screen_mask[0], 0x7FFF);
    EXPECT_EQ(arrow.cursor_mask[0], 0x0000);
    EXPECT_EQ(arrow.screen_mask[2] & 0xE000, 0);
    EXPECT_EQ(arrow.cursor_mask[2], 0x4000);
}

} // namespace
