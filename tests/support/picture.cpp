/*
 * Decodes PNGs with libpng's simplified API into packed RGB bytes and compares them. A picture
 * that could not be read has ok false, size 0x0 and no bytes.
 */
#include "tests/support/picture.h"

#include <png.h>

#include <algorithm>

namespace test_support {

Picture read_png(const std::filesystem::path& path) {
    Picture pic;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which computes the buffer size from it.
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

std::string first_difference(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        return "sizes differ: " + std::to_string(a.width) + "x" + std::to_string(a.height) +
               " and " + std::to_string(b.width) + "x" + std::to_string(b.height);
    }
    for (std::size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) {
        if (a.rgb[i] != b.rgb[i]) {
            // At width 10, byte 65 belongs to pixel 21, reported as x 1, y 2.
            const std::size_t pixel = i / 3;
            return "first difference at x " + std::to_string(pixel % a.width) + ", y " +
                   std::to_string(pixel / a.width);
        }
    }
    return "";
}

bool same_below(const Picture& a, const Picture& b, unsigned from) {
    if (!a.ok || !b.ok || a.width != b.width || a.height != b.height) return false;
    // Row 2 at width 10 starts at byte 60. A row past the bottom is clamped to the end, leaving
    // nothing to compare, so the result is true.
    const std::size_t offset = std::min<std::size_t>(std::size_t(from) * a.width * 3, a.rgb.size());
    return std::equal(a.rgb.begin() + static_cast<std::ptrdiff_t>(offset), a.rgb.end(),
                      b.rgb.begin() + static_cast<std::ptrdiff_t>(offset), b.rgb.end());
}

Picture lit_pixels(Picture picture) {
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        // One non-zero channel is enough: (0, 0, 1) becomes white.
        const bool lit = picture.rgb[i] != 0 || picture.rgb[i + 1] != 0 || picture.rgb[i + 2] != 0;
        picture.rgb[i] = picture.rgb[i + 1] = picture.rgb[i + 2] = lit ? 255 : 0;
    }
    return picture;
}

} // namespace test_support
