// Drawing on the open screen: state, glyphs, symbols and rectangles. Positions are pixels in
// graphics and character cells in text mode.
#pragma once

#include <cstdint>

// Attribute bits.
enum : unsigned {
    SF_ATTR_BOLD = 0x01,
    SF_ATTR_ITALIC = 0x02,
    SF_ATTR_DOUBLE = 0x04,
    SF_ATTR_UNDERLINE = 0x08,
    SF_ATTR_INVERSE = 0x10,
    SF_ATTR_BOXED = 0x20,
    SF_ATTR_GREY = 0x40,
};

// Blit modes: 0 replace, 1 exclusive or, 2 foreground only, 3 erase; add SF_UNCLIPPED to draw
// outside the viewport.
inline constexpr int SF_UNCLIPPED = 256;

void sf_viewport_set(int x, int y, int width, int height);
void sf_viewport_get(int* x, int* y, int* width, int* height);
// A negative value leaves that colour unchanged.
void sf_colors_set(int foreground, int background, int border);
void sf_colors_get(int* foreground, int* background, int* border);
void sf_attr_set(unsigned bits, int measuring);
unsigned sf_attr_get(int measuring);

// Text cursor (1-based column and row) and its pixel position.
void sf_goto(int column, int row);
void sf_move(int dcolumn, int drow);
void sf_where(int* column, int* row);
void sf_goto_pixel(int x, int y);
void sf_where_pixel(int* x, int* y);

// The glyph composer: applies the attributes and blits with the current colours.
void sf_glyph(int x, int y, const std::uint8_t* bitmap, int width, int height, unsigned attributes);
// The adapter's glyph blit (no attributes), for callers that need a blit mode.
void sf_blit(int x, int y, const std::uint8_t* bitmap, int width, int height, std::uint8_t colour,
             int mode);

// Interface symbols (index 0..89, larger draws 0) and second-set characters at pixel positions;
// the string forms stop at a NUL byte and return how many were drawn.
void sf_symbol(int index, int x, int y, unsigned attributes);
int sf_symbols(const char* indices, int x, int y, unsigned attributes);
void sf_char_at(int ch, int x, int y, unsigned attributes);
int sf_chars_at(const char* text, int x, int y, unsigned attributes);
void sf_beep();

// Rectangles.
void sf_rect_clear(int x, int y, int width, int height);
void sf_rect_invert(int x, int y, int width, int height);
void sf_scroll_v(int dy, int x, int y, int width, int height);
void sf_scroll_h(int dx, int x, int y, int width, int height);
void sf_lines_up(int first_row, int last_row);
void sf_lines_down(int first_row, int last_row);
// The buffer for sf_save_rect must hold sf_save_size(width, height) bytes.
void sf_save_rect(int x, int y, int width, int height, std::uint8_t* buffer);
void sf_restore_rect(const std::uint8_t* buffer, int x, int y, int xor_flag);
std::uint32_t sf_save_size(int width, int height);
