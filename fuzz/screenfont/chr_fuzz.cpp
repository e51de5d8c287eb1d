// Compiles arbitrary bytes as a .CHR font; a compiled block must pass its own check and be
// searchable with any text.
#include "screenfont/font_format.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int height = data[0] % 40;
    std::span<const std::uint8_t> file(data + 1, size - 1);
    const sf::detail::ChrResult r = sf::detail::compile_chr(file, height);
    if (r.error == 0) {
        if (!sf::detail::block_valid(r.block)) std::abort();
        for (std::size_t i = 0; i < file.size(); ++i) {
            sf::detail::block_find(r.block, file.data() + i, file.size() - i);
        }
    }
    return 0;
}
