// Screen and drawing state of the library, shared by its display modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sf::detail {

struct ScreenState {
    int adapter = 0;
    bool graphics = false;
    int screen_width = 0; // pixels (cells in text mode)
    int screen_height = 0;
    // Pixel rows drawing reaches: the screen's, but on a Hercules card with 25 rows of 14
    // pixels the last two rows of the 25th row lie in video memory below the 348 shown, so
    // that what scrolls up from there is whole.
    int frame_height = 0;
    int cell_width = 1;
    int cell_height = 1;
    int columns = 0;
    int rows = 0;
    int base_height = 0;                  // first (normal text) set
    int second_height = 0;                // second (interface) set
    std::vector<std::uint8_t> base_set;   // 256 x base_height
    std::vector<std::uint8_t> second_set; // 256 x second_height
    std::vector<std::uint8_t> upper8;     // characters 128..255 of 8-row text (vector 1Fh)
    std::vector<std::uint8_t> symbols;    // 90 x symbol_height
    int symbol_height = 0;
    int symbol_advance = 0;
    int saved_mode = 3;
    bool saved_break = false;
    std::string charset_file;
};

struct DrawState {
    std::uint8_t colour = 0x07; // foreground low nibble, background high nibble
    int border = 0;
    unsigned attr = 0;
    unsigned measure_attr = 0;
    int column = 1;
    int row = 1;
    int x = 0;
    int y = 0;
    int vx = 0, vy = 0, vw = 0, vh = 0; // viewport
};

ScreenState& screen_state();
DrawState& draw_state();

// Drawing internals used by the text output.
void forget_operations();
void apply_colours();
void blit(int x, int y, const std::uint8_t* bitmap, int width, int height, std::uint8_t colour,
          int mode);
// A character cell of text mode: character and attribute at a 0-based cell, clipped to the
// viewport unless `unclipped`.
void text_cell(int column, int row, std::uint8_t ch, std::uint8_t attribute, bool unclipped);
// The attribute byte console text uses in text mode for the attribute bits.
std::uint8_t text_attribute(unsigned attributes);

} // namespace sf::detail
