// Helpers for the screen-font tests: font files made as bytes, and the library reset.
#pragma once

#include "screenfont/font_format.h"
#include "screenfont/internal/state.h"
#include "screenfont/screenfont.h"
#include "tests/support/support.h"

#include <string>
#include <vector>

namespace sftest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The definition of an entry (after its key).
inline Bytes definition(const std::uint8_t* entry) {
    const unsigned length = sf::detail::get16(entry);
    const unsigned key = entry[3];
    return Bytes(entry + 4 + key, entry + length);
}

// Clean library state and environment for one test.
inline void reset_library() {
    sf_unload_font();
    sf_font_select(1, 0);
    sf_font_select(1, 1);
}

} // namespace sftest
