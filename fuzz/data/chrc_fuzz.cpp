// Fuzz target: chrc's compiler on arbitrary font sources. A source it accepts must give a
// .CHR file that the screen-font library loads, within the loader's limits, and whose
// compiled block passes the library's own check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/screenfonts/chs_compiler.h"
#include "fuzz/data/synthetic_base.h"
#include "screenfont/font_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    const chs::Compiled font = chs::compile(source, synthetic_base());
    if (!font.ok) {
        if (font.error.empty()) std::abort();
        return 0;
    }
    if (font.font.empty() || font.font.size() > 19999 || font.font.back() == 26) std::abort();
    const sf::detail::ChrResult loaded = sf::detail::compile_chr(font.font, 0);
    if (loaded.error != 0 || !sf::detail::block_valid(loaded.block)) std::abort();
    return 0;
}
