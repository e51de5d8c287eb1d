// The shipped character-set files: layout, base sets from the one source, symbols that join.
#include "data/basefont/basefont.h"
#include "screenfont/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the two built character-set files through the library's own readers and checks them in
// three ways: base glyphs byte for byte against the base font's arrays, the text-mode table at
// chosen indices, and interface symbols by the pixels at their edges. The symbol test treats what
// it reads as 90 consecutive glyphs, one byte a row. The tests share nothing but the two paths.
const std::string kRsc = std::string(YX_BIN_DIR) + "/CHARS.RSC";
const std::string kBin = std::string(YX_BIN_DIR) + "/CHARSETS.BIN";

TEST(CharsetFile, BaseSetsComeFromTheBaseFont) {
    struct Set {
        int height;
        const std::uint8_t* rows;
    };
    for (const Set& s : {Set{8, basefont::kRows8}, Set{10, basefont::kRows10},
                         Set{14, basefont::kRows14}, Set{16, basefont::kRows16}}) {
        // A set is 256 glyphs of height rows, one byte a row, so the copy takes 2048 bytes for
        // height 8 and 4096 for height 16.
        const std::vector<std::uint8_t> expected(s.rows, s.rows + 256 * s.height);
        EXPECT_EQ(sf_read_base_set(kRsc.c_str(), s.height), expected) << s.height;
        EXPECT_EQ(sf_read_base_set(kBin.c_str(), s.height), expected) << s.height;
    }
    EXPECT_TRUE(sf_read_symbols(kBin.c_str(), 16).empty()); // the base sets only
}

TEST(CharsetFile, TextTableUsesBoxCharacters) {
    const std::vector<std::uint8_t> table = sf_read_symbols(kRsc.c_str(), 1);
    // Height 1 asks for the text-mode table, one character code per symbol. The size is asserted
    // so that a failed read ends the test before table[84] would reach past the end.
    ASSERT_EQ(table.size(), 90u);
    EXPECT_EQ(table[0], ' ');
    EXPECT_EQ(table[22], 218); // menu corner: single line
    EXPECT_EQ(table[33], 201); // dialog corner: double line
    EXPECT_EQ(table[66], 176);
    EXPECT_EQ(table[68], 219);
    EXPECT_EQ(table[84], 251);
}

// Pieces that lie side by side (left, right) or one above the other (top, bottom) in frames,
// menus and controls: their pixels must meet at the shared edge.
TEST(CharsetFile, SymbolsJoinAcrossCells) {
    const int beside[][2] = {
        {1, 3},   {3, 4},   {4, 4},   {4, 5},   {5, 2},   {7, 9},   {9, 10},  {10, 11}, {11, 8},
        {14, 15}, {15, 16}, {19, 20}, {20, 21}, {22, 23}, {23, 23}, {23, 24}, {27, 28}, {28, 29},
        {30, 31}, {31, 32}, {33, 34}, {34, 35}, {38, 39}, {39, 40}, {41, 42}, {43, 44}, {45, 46},
        {47, 48}, {49, 50}, {50, 51}, {54, 55}, {55, 56}, {57, 58}, {58, 59}, {62, 63}, {63, 64},
        {73, 74}, {74, 75}, {76, 77}, {77, 78}, {81, 82}, {82, 83}, {72, 72}};
    const int above[][2] = {{1, 12},  {12, 12}, {12, 14}, {2, 13},  {13, 16}, {7, 17},  {17, 19},
                            {8, 18},  {18, 21}, {22, 25}, {25, 25}, {25, 30}, {30, 25}, {25, 27},
                            {24, 26}, {26, 32}, {32, 26}, {26, 29}, {33, 36}, {36, 36}, {36, 38},
                            {35, 37}, {37, 40}, {73, 36}, {75, 37}, {49, 52}, {52, 54}, {51, 53},
                            {53, 56}, {57, 60}, {60, 62}, {59, 61}, {61, 64}, {76, 79}, {79, 81},
                            {78, 80}, {80, 83}, {68, 68}};
    for (int height : {8, 14, 16}) {
        const std::vector<std::uint8_t> s = sf_read_symbols(kRsc.c_str(), height);
        ASSERT_EQ(s.size(), 90u * height);
        auto row = [&](int index, int r) { return s[index * height + r]; };
        for (const auto& [left, right] : beside) {
            for (int r = 0; r < height; ++r) {
                // Bit 0 is the rightmost pixel and bit 7 the leftmost. A row 0x1F beside 0xF8
                // gives 1 and 1, so the line runs on; beside 0x78 it gives 1 and 0 and fails.
                EXPECT_EQ(row(left, r) & 1, row(right, r) >> 7)
                    << "symbols " << left << " and " << right << ", height " << height << ", row "
                    << r;
            }
        }
        for (const auto& [top, bottom] : above) {
            // The whole byte is compared, so a vertical line must keep its exact columns from one
            // cell to the next.
            EXPECT_EQ(row(top, height - 1), row(bottom, 0))
                << "symbols " << top << " over " << bottom << ", height " << height;
        }
        // Every meaningful symbol has pixels; 0 and 87..89 are blank.
        for (int i = 0; i < 90; ++i) {
            int bits = 0;
            for (int r = 0; r < height; ++r)
                bits |= row(i, r);
            EXPECT_EQ(bits != 0, i >= 1 && i <= 86) << "symbol " << i << ", height " << height;
        }
    }
}

} // namespace
