// Ports and drawing: every drawing call works on the current port, in its local coordinates
// (pixels; a point is y, x; a rectangle is top, left, bottom, right with bottom and right
// exclusive). The caller hides the mouse pointer around drawing.
#pragma once

#include <cstdint>

struct Rect {
    int16_t top = 0;
    int16_t left = 0;
    int16_t bottom = 0;
    int16_t right = 0;
};

struct Point {
    int16_t y = 0;
    int16_t x = 0;
};

// Text modes of a port.
enum : int16_t {
    kTextSymbols = -2,   // interface symbols, one per cell
    kTextInterface = -1, // the second base character set (the interface text)
    kTextConsole = 0,    // console text of the display library, in-text codes processed
                         // n > 0: screen font n
};

struct Port {
    Rect bounds; // screen rectangle; (top, left) is the origin of local coordinates
    Rect clip;   // screen coordinates
    int16_t pen_y = 0;
    int16_t pen_x = 0;
    int16_t text_mode = 1;
    int16_t fg = 0;
    int16_t bg = 0;
    int16_t attr = 0; // glyph attribute bits: 1 bold, 2 italic, 4 double, 8 underline,
                      // 16 inverse, 32 boxed, 64 grey
};

// The screen port (set up by tk_init, or by the window system in tests).
Port* screen_port();
void screen_port_setup(int16_t height, int16_t width, int16_t cell_height, int16_t cell_width);

void port_init(Port* port);
void port_set(Port* port);
Port* port_get();
void port_reset_screen();
void port_set_bounds(const Rect& rect);
void port_set_clip(const Rect& rect);
void port_get_clip(Rect* rect);

void pen_move_to(int y, int x);
void pen_get(int* y, int* x);
void pen_cell_up();
void pen_cell_down();
void pen_cell_left();
void pen_cell_right();
void pen_line_up();
void pen_line_down();
void pen_char_left();
void pen_char_right();

void text_mode_set(int mode);
int text_mode_get();
void colors_set(int fg, int bg);
void colors_get(int* fg, int* bg);
void attr_set(int attr);
int attr_get();

void pt_to_local(int16_t* y, int16_t* x);
void pt_to_global(int16_t* y, int16_t* x);
bool pt_in_rect(const Rect& rect, Point p);

int cell_width();
int cell_height();
int font_char_width();
int font_line_height();

void draw_char(const char* p);
void draw_text(const char* text);
int text_width(const char* text);
int char_length(const char* p);
int char_before_length(const char* p, const char* start);

void rect_clear(const Rect& rect);
void rect_invert(const Rect& rect);
void rect_scroll_h(const Rect& rect, int dx);
void rect_scroll_v(const Rect& rect, int dy);

// Glyph g, then n - 2 glyphs g + 1, then glyph g + 2, from the pen to the right, in text mode -2
// (n from 2 to 101).
void glyph_row(int n, int g);
// Glyph g n times downwards from the pen, one cell height apart, in the current text mode.
void glyph_column(int n, int g);
