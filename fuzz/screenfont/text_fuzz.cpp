// Loads arbitrary bytes as a screen font (.CHR or .FNT) and shows arbitrary text through it on
// an emulated VGA, with in-text codes, control bytes and measuring: nothing may be read or
// written outside its buffers, whatever glyph sizes and definitions the font holds.
//   input: one byte of flags, two bytes of font length, the font, then the text.
#include "platform/pc/pc.h"
#include "screenfont/screenfont.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

const std::string& font_path() {
    static const std::string path = [] {
        // With an extension, so that both readers are tried and the first word decides.
        char name[] = "/tmp/sftextfuzzXXXXXX.X";
        const int fd = mkstemps(name, 2);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    static const struct Remover {
        ~Remover() { std::remove(path.c_str()); }
    } remover;
    return path;
}

bool open_screen() {
    setenv("YX_DISPLAY", "headless", 1);
    if (!pc::select_machine("vga")) return false;
    if (!sf_init(0, "")) return false;
    sf_open(1, 8, 16, 16, 16, 0); // the base sets come from the video ROM
    return sf_test_flags(SF_FLAG_OPEN) != 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = open_screen();
    if (!ready || size < 3) return 0;
    const unsigned flags = data[0];
    const std::size_t font_length = std::min<std::size_t>(size - 3, data[1] | (data[2] << 8));
    std::FILE* f = std::fopen(font_path().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data + 3, 1, font_length, f);
    std::fclose(f);
    sf_unload_font();
    sf_load_font(nullptr, font_path().c_str());

    sf_clear_flags(SF_FLAG_CONTROLS | SF_FLAG_CODES | SF_FLAG_CODE25);
    sf_set_flags(flags & (SF_FLAG_CONTROLS | SF_FLAG_CODES | SF_FLAG_CODE25));
    sf_attr_set(flags & 0x80 ? 0x7F : 0, 0);
    sf_font_select(1, 0);
    sf_font_select(1, 1);
    const std::string text(reinterpret_cast<const char*>(data + 3 + font_length),
                           size - 3 - font_length);
    sf_goto(1 + (flags & 7), 1);
    sf_put_text_n(text.data(), text.size());
    sf_text_columns(text.data(), text.size(), flags & 0x80 ? 0x7F : 0);
    for (std::size_t i = 0; i < text.size(); ++i)
        sf_text_unit(text.c_str() + i);
    return 0;
}
