// Fuzz target: chr2fnt's builder on arbitrary .CHR fonts, slots and descriptions. A .FNT file
// it builds must read back with the screen-font library's reader: one valid block for each
// font, in its slot.
//
// Layout of the input: a slot number byte, a description length byte (up to 100) and the
// description, then the font: raw .CHR bytes, or, when the length byte's top bit is set, a
// font source that chrc's compiler makes into the .CHR first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/screenfonts/chs_compiler.h"
#include "fuzz/data/synthetic_base.h"
#include "screenfont/font_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    chs::FntPart part;
    part.name = "fuzz.chr";
    part.number = data[0];
    const std::size_t length = (data[1] & 0x7F) % 101;
    if (size < 2 + length) return 0;
    part.description.assign(reinterpret_cast<const char*>(data + 2), length);
    const char* font = reinterpret_cast<const char*>(data + 2 + length);
    const std::size_t font_size = size - 2 - length;
    if (data[1] & 0x80) {
        const chs::Compiled compiled = chs::compile(std::string(font, font_size), synthetic_base());
        if (!compiled.ok) return 0;
        part.chr = compiled.font;
    } else {
        part.chr.assign(font, font + font_size);
    }
    // The description must not hold the line end that closes it.
    if (part.description.find_first_of("\r\n") != std::string::npos) return 0;

    const chs::Built built = chs::build_fnt({part, part});
    const bool fits = part.number >= 1 && part.number <= 99 && part.description.size() <= 80;
    if (!built.ok) {
        if (fits && sf::detail::compile_chr(part.chr, 0).error == 0) std::abort();
        return 0;
    }
    if (!fits) std::abort();
    const sf::detail::FntResult read = sf::detail::read_fnt(built.fnt);
    if (read.error != 0 || read.blocks.size() != 2) std::abort();
    for (const sf::detail::FntBlock& b : read.blocks)
        if (b.number != part.number || !sf::detail::block_valid(b.block)) std::abort();
    return 0;
}
