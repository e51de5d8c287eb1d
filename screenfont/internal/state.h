// The library's global state, shared by its modules.
#pragma once

#include "screenfont/font_format.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sf::detail {

struct FontState {
    int width = 0;  // glyph width in pixels, 0 = no font
    int height = 0; // glyph height in rows
    int bytes_per_glyph = 0;
    std::array<std::vector<std::uint8_t>, 100> slots; // compiled blocks, slots 1..99
    int display_font = 1;
    int measure_font = 1;
    std::string path;
    int error = 0;
};

FontState& font_state();
unsigned& library_flags();
// Called when flag 0x40 changes, so that the drawing module chooses its save operations again.
extern void (*save_mode_changed)();

} // namespace sf::detail
