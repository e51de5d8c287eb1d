// PNG snapshots read as RGB pixels, for comparing pictures in tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

struct Picture {
    bool ok = false; // the file was read
    unsigned width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // three bytes a pixel, row by row
};

Picture read_png(const std::filesystem::path& path);

// Where two pictures first differ, for a failure message ("" when they are the same).
std::string first_difference(const Picture& a, const Picture& b);

// True when both pictures were read, have the same size and the same pixels from pixel row
// `from` down.
bool same_below(const Picture& a, const Picture& b, unsigned from);

// The picture with every pixel that is not black made white: which pixels are lit.
Picture lit_pixels(Picture picture);

} // namespace test_support
