// Snapshots with libpng: indexed colour at the mode's own resolution, so that two pictures
// compare byte for byte.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/host/internal/snapshot.h"

namespace host {

bool write_png(const std::string& path, const pc::Frame& frame, std::string& error) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = path + ": out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = path + ": cannot write the picture";
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                 static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    int count = static_cast<int>(std::min<size_t>(frame.palette.size(), 256));
    for (int i = 0; i < count; ++i) {
        palette[i].red = static_cast<png_byte>(frame.palette[static_cast<size_t>(i)] >> 16);
        palette[i].green = static_cast<png_byte>(frame.palette[static_cast<size_t>(i)] >> 8);
        palette[i].blue = static_cast<png_byte>(frame.palette[static_cast<size_t>(i)]);
    }
    if (count == 0) {
        palette[0] = {0, 0, 0};
        count = 1;
    }
    png_set_PLTE(png, info, palette, count);
    png_write_info(png, info);
    for (int y = 0; y < frame.height; ++y)
        png_write_row(png, &frame.pixels[static_cast<size_t>(y * frame.width)]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (std::fclose(f) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool write_snapshot(const std::string& base, bool with_pointer, std::string& error) {
    pc::Frame frame = pc::decode_frame(with_pointer);
    if (frame.width == 0) {
        error = base + ": nothing to show";
        return false;
    }
    if (!write_png(base + ".png", frame, error)) return false;
    pc::TextScreen text;
    if (pc::decode_text(text)) {
        std::string path = base + ".txt";
        std::string s = pc::text_snapshot(text);
        FILE* f = std::fopen(path.c_str(), "wb");
        bool ok = f && std::fwrite(s.data(), 1, s.size(), f) == s.size();
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

} // namespace host
