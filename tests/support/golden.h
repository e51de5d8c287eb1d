// Results compared with the expected ("golden") files kept beside the tests. With
// YX_UPDATE_GOLDEN=1 in the environment each comparison first writes what the test got as
// the expected file; look at the new files (pictures with an image viewer) before committing.
#pragma once

#include <filesystem>
#include <string_view>

namespace test_support {

bool updating_golden();

// The bytes are those of the expected file.
void expect_golden(std::string_view got, const std::filesystem::path& expected);
// The file `got` holds the bytes of the expected file.
void expect_golden_file(const std::filesystem::path& got, const std::filesystem::path& expected);

enum class PictureMatch {
    exact, // every pixel's colour
    shape, // only which pixels are lit (another adapter may draw the same in other colours);
           // such a comparison never rewrites the expected picture
};

// The PNG `got` shows the expected picture; a failure names the first pixel that differs.
void expect_golden_picture(const std::filesystem::path& got, const std::filesystem::path& expected,
                           PictureMatch match = PictureMatch::exact);

} // namespace test_support
