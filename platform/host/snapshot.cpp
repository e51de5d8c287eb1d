// Snapshots with libpng: indexed colour at the mode's own resolution, so that two pictures
// compare byte for byte. libpng is loaded when the first picture is written.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/host/internal/library.h"
#include "platform/host/internal/snapshot.h"

namespace host {
namespace {

// The libpng functions the writer calls (png_jmpbuf is a macro over set_longjmp_fn).
#define YX_PNG_FUNCTIONS(X)                                                                        \
    X(create_write_struct)                                                                         \
    X(create_info_struct)                                                                          \
    X(destroy_write_struct)                                                                        \
    X(set_longjmp_fn)                                                                              \
    X(init_io)                                                                                     \
    X(set_IHDR)                                                                                    \
    X(set_PLTE)                                                                                    \
    X(write_info)                                                                                  \
    X(write_row)                                                                                   \
    X(write_end)

// Each name in the list becomes a pointer whose type comes from the declaration in png.h, so a
// function added there gets both its member here and its lookup in load_png. decltype does not
// evaluate its operand, so this needs no link against libpng.
struct PngApi {
#define YX_PNG_MEMBER(name) decltype(&png_##name) name = nullptr;
    YX_PNG_FUNCTIONS(YX_PNG_MEMBER)
#undef YX_PNG_MEMBER
};

// At namespace scope, not a local: the writer's setjmp must not see it as a variable that
// longjmp may clobber.
PngApi lib;

// Opened at the first picture; false with `error` set when the library or one of its
// functions is missing.
bool load_png(std::string& error) {
    // Both statics outlive the call: the pointers in `lib` lead into this library, so it has to
    // stay open for as long as they are used.
    static Library png16;
    static bool have = false;
    if (!png16.open("libpng16.so.16", error)) {
        have = false;
        return false;
    }
    if (have) return true;
    // Starts true so that the && chain below can run. The first failed lookup stops the later
    // ones, which keeps its error text. `have` then ends false, and the next picture starts the
    // lookups again.
    have = true;
#define YX_PNG_GET(name) have = have && png16.get("png_" #name, lib.name, error);
    YX_PNG_FUNCTIONS(YX_PNG_GET)
#undef YX_PNG_GET
    if (!have) png16.close();
    return have;
}

} // namespace

// Writes one frame as an 8-bit palette PNG. Whichever way it ends, the file is closed and the
// libpng structures are released; after a failure a partly written file can remain at `path`.
bool write_png(const std::string& path, const pc::Frame& frame, std::string& error) {
    std::string why;
    if (!load_png(why)) {
        error = path + ": " + why;
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = lib.create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib.create_info_struct(png) : nullptr;
    if (!png || !info) {
        lib.destroy_write_struct(&png, &info);
        std::fclose(f);
        error = path + ": out of memory";
        return false;
    }
    // With no error handler given above, libpng reports a fatal error by jumping back here, so
    // this must come before the calls that write. `f`, `png` and `info` are not changed between
    // here and such a jump, so they still hold good values for the cleanup.
    if (setjmp(*lib.set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        lib.destroy_write_struct(&png, &info);
        std::fclose(f);
        error = path + ": cannot write the picture";
        return false;
    }
    lib.init_io(png, f);
    lib.set_IHDR(png, info, static_cast<png_uint_32>(frame.width),
                 static_cast<png_uint_32>(frame.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    int count = static_cast<int>(std::min<size_t>(frame.palette.size(), 256));
    for (int i = 0; i < count; ++i) {
        // Entries are 0xRRGGBB and each cast keeps the low byte: 0xAA5500 gives red AA, green 55
        // (from AA55) and blue 00.
        palette[i].red = static_cast<png_byte>(frame.palette[static_cast<size_t>(i)] >> 16);
        palette[i].green = static_cast<png_byte>(frame.palette[static_cast<size_t>(i)] >> 8);
        palette[i].blue = static_cast<png_byte>(frame.palette[static_cast<size_t>(i)]);
    }
    // A palette image must have a PLTE chunk with at least one entry, so an empty palette becomes
    // a single black one.
    if (count == 0) {
        palette[0] = {0, 0, 0};
        count = 1;
    }
    lib.set_PLTE(png, info, palette, count);
    lib.write_info(png, info);
    for (int y = 0; y < frame.height; ++y)
        lib.write_row(png, &frame.pixels[static_cast<size_t>(y * frame.width)]);
    lib.write_end(png, nullptr);
    lib.destroy_write_struct(&png, &info);
    // stdio buffers the output, so a full disk may show up only when closing flushes it.
    if (std::fclose(f) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// Writes the picture first, then a text file beside it if the screen decodes as text. If the text
// file fails, the result is false but the picture stays.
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
        // Closes the file even after a short write. Empty text still succeeds, as 0 bytes written
        // equals size 0.
        if (f && std::fclose(f) != 0) ok = false;
        if (!ok) {
            error = path + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

} // namespace host
