// PNG snapshots read as RGB pixels, for comparing pictures in tests.
#pragma once

#include <png.h>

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

inline Picture read_png(const std::filesystem::path& path) {
    Picture pic;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
    image.format = PNG_FORMAT_RGB;
    pic.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    pic.ok = png_image_finish_read(&image, nullptr, pic.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    if (!pic.ok) {
        pic.rgb.clear();
        return pic;
    }
    pic.width = image.width;
    pic.height = image.height;
    return pic;
}

// Where two pictures first differ, for a failure message ("" when they are the same).
inline std::string first_difference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) +
               " and " + std::to_string(b.width) + "x" + std::to_string(b.height);
    }
    for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) {
        if (a.rgb[i] != b.rgb[i]) {
            const std::size_t pixel = i / 3;
            return "first difference at x " + std::to_string(pixel % a.width) + ", y " +
                   std::to_string(pixel / a.width);
        }
    }
    return "";
}

} // namespace test_support
