// Reads arbitrary bytes as a compiled .FNT font and searches every accepted block.
#include "screenfont/font_format.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> file(data, size);
    const sf::detail::FntResult r = sf::detail::read_fnt(file);
    for (const sf::detail::FntBlock& b : r.blocks) {
        if (b.number < 1 || b.number > 99) std::abort();
        for (std::size_t i = 0; i < size; ++i) {
            sf::detail::block_find(b.block, data + i, size - i);
        }
    }
    return 0;
}
