// Reading base sets and interface symbols at their distance from the end of a file.
#include "font_test_util.h"

#include <gtest/gtest.h>

using namespace sftest;

namespace {

// A file of `lead` bytes followed by the 15,798-byte tail, each part filled with its own value.
Bytes charset_file(std::size_t lead) {
    Bytes out(lead, 0xEE);
    const std::pair<std::size_t, std::uint8_t> parts[] = {{90, 1},      {720, 8},     {1260, 14},
                                                          {1440, 16},   {2048, 0x80}, {2560, 0xA0},
                                                          {3584, 0xE0}, {4096, 0xF0}};
    for (const auto& [size, value] : parts)
        out.insert(out.end(), size, value);
    return out;
}

TEST(CharsetRead, PartsAtTheirDistanceFromTheEnd) {
    test_support::ScratchDir dir;
    const std::string path = dir.write("CHARS.RSC", charset_file(1000));
    const std::pair<int, std::uint8_t> base[] = {{8, 0x80}, {10, 0xA0}, {14, 0xE0}, {16, 0xF0}};
    for (const auto& [height, value] : base) {
        const Bytes set = sf_read_base_set(path.c_str(), height);
        EXPECT_EQ(set, Bytes(256u * height, value)) << height;
    }
    for (int height : {1, 8, 14, 16}) {
        EXPECT_EQ(sf_read_symbols(path.c_str(), height), Bytes(90u * height, height)) << height;
    }
    EXPECT_TRUE(sf_read_base_set(path.c_str(), 12).empty());
    EXPECT_TRUE(sf_read_symbols(path.c_str(), 10).empty());
}

TEST(CharsetRead, ShortOrMissingFilesGiveNone) {
    test_support::ScratchDir dir;
    // Only the base sets: the symbols lie before the start of the file.
    Bytes sets = charset_file(0);
    sets.erase(sets.begin(), sets.begin() + (15798 - 12288));
    const std::string bin = dir.write("CHARSETS.BIN", sets);
    EXPECT_EQ(sf_read_base_set(bin.c_str(), 8).size(), 2048u);
    EXPECT_TRUE(sf_read_symbols(bin.c_str(), 8).empty());
    EXPECT_TRUE(sf_read_symbols(bin.c_str(), 1).empty());
    const std::string tiny = dir.write("TINY", Bytes(100, 1));
    EXPECT_TRUE(sf_read_base_set(tiny.c_str(), 16).empty());
    EXPECT_TRUE(sf_read_base_set(dir.file("NONE").c_str(), 16).empty());
    EXPECT_TRUE(sf_read_base_set(nullptr, 16).empty());
}

} // namespace
