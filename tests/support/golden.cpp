/*
 * Compares what a test produced with a stored file, byte by byte for text and pixel by pixel for
 * PNGs. In update mode the stored file is written first and the comparison still runs, so both
 * modes take the same path through the checks. Failures are recorded through GoogleTest; an ASSERT
 * here leaves only the helper, and the calling test goes on.
 */
#include "tests/support/golden.h"

#include "tests/support/files.h"
#include "tests/support/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace test_support {

bool updating_golden() {
    const char* update = std::getenv("YX_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

void expect_golden(std::string_view got, const fs::path& expected) {
    if (updating_golden()) {
        EXPECT_TRUE(write_file(expected, got)) << "cannot write " << expected;
    }
    ASSERT_TRUE(fs::exists(expected))
        << expected << " is missing (YX_UPDATE_GOLDEN=1 writes it from this run)";
    EXPECT_EQ(std::string(got), read_file(expected)) << "differs from " << expected;
}

void expect_golden_file(const fs::path& got, const fs::path& expected) {
    // Without this check a missing result would read as "" and, in update mode, be stored as an
    // empty expected file.
    ASSERT_TRUE(fs::exists(got)) << got << " was not written";
    expect_golden(read_file(got), expected);
}

void expect_golden_picture(const fs::path& got, const fs::path& expected, PictureMatch match) {
    if (updating_golden() && match == PictureMatch::exact) {
        std::error_code ec;
        fs::copy_file(got, expected, fs::copy_options::overwrite_existing, ec);
        EXPECT_FALSE(ec) << "cannot write " << expected << ": " << ec.message();
    }
    Picture a = read_png(got);
    Picture b = read_png(expected);
    // Both reads must have succeeded before comparing: two unread pictures are both 0x0 and would
    // count as equal.
    ASSERT_TRUE(a.ok) << got << " is not a picture that can be read";
    ASSERT_TRUE(b.ok) << expected << " cannot be read (YX_UPDATE_GOLDEN=1 writes it)";
    if (match == PictureMatch::shape) {
        a = lit_pixels(std::move(a));
        b = lit_pixels(std::move(b));
    }
    const std::string difference = first_difference(a, b);
    EXPECT_EQ(difference, "") << got << " differs from " << expected;
}

} // namespace test_support
