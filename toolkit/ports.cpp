/*
 * Keeps a current port and turns drawing calls in its local coordinates into display library calls
 * in screen coordinates. Nearly every function shares g_current: port_set chooses it, the setters
 * change it, and drawing reads it and moves its pen. Colours and attribute reach the library just
 * before drawing, the clip as soon as a port or clip is set. Negative text modes draw one byte per
 * cell; the others take the new pen position from the library's answer.
 */
#include "toolkit/ports.h"

#include "toolkit/colours.h"
#include "toolkit/events.h"
#include "toolkit/internal/machine.h"
#include "toolkit/internal/ports_internal.h"

#include <cstring>

using tk_internal::display;

namespace {

Port g_screen;
// Never null: port_set turns null into &g_screen, so the functions below use it unchecked. It does
// not own the port, which must outlive its time as the current one.
Port* g_current = &g_screen;
int g_cell_width = 8;
int g_cell_height = 16;

// Hands the current port's state to the display library before a drawing operation.
void apply_state() {
    display().colors_set(g_current->fg, g_current->bg);
    display().attr_set(static_cast<unsigned>(g_current->attr));
}

int global_x(int x) {
    return g_current->bounds.left + x;
}
int global_y(int y) {
    return g_current->bounds.top + y;
}

// The clip is already in screen coordinates, so no origin is added. The viewport takes a size: top
// 16, left 8, bottom 48, right 88 becomes x 8, y 16, width 80, height 32.
void apply_clip() {
    const Rect& c = g_current->clip;
    display().viewport_set(c.left, c.top, c.right - c.left, c.bottom - c.top);
}

// Draws one byte in a negative text mode at the pen and advances the pen.
void draw_cell_byte(unsigned char ch) {
    int x = global_x(g_current->pen_x);
    int y = global_y(g_current->pen_y);
    unsigned attr = static_cast<unsigned>(g_current->attr);
    if (g_current->text_mode == kTextSymbols) {
        display().symbol(ch >= 90 ? 0 : ch, x, y, attr);
    } else {
        display().char_at(ch, x, y, attr);
    }
    g_current->pen_x = static_cast<int16_t>(g_current->pen_x + g_cell_width);
}

} // namespace

Port* screen_port() {
    return &g_screen;
}

// Rebuilds the screen port and makes it current; a cell size of zero or less becomes 16 high or 8
// wide. The clip is stored but not sent to the library, so port_reset_screen has to follow, as in
// tk_init.
void screen_port_setup(int16_t height, int16_t width, int16_t cell_h, int16_t cell_w) {
    g_cell_height = cell_h > 0 ? cell_h : 16;
    g_cell_width = cell_w > 0 ? cell_w : 8;
    Colours desk = colour_pair(kDesktopColours);
    g_screen = Port{};
    g_screen.bounds = Rect{0, 0, height, width};
    g_screen.clip = g_screen.bounds;
    g_screen.text_mode = 1;
    g_screen.fg = desk.fg;
    g_screen.bg = desk.bg;
    g_current = &g_screen;
}

void port_init(Port* port) {
    Colours desk = colour_pair(kDesktopColours);
    *port = Port{};
    port->bounds = g_screen.bounds;
    port->clip = g_screen.bounds;
    port->text_mode = 1;
    port->fg = desk.fg;
    port->bg = desk.bg;
    port_set(port);
}

void port_set(Port* port) {
    g_current = port ? port : &g_screen;
    apply_clip();
}

Port* port_get() {
    return g_current;
}

void port_reset_screen() {
    port_set(&g_screen);
}

// Moves the origin of the current port, so the old clip and pen no longer apply: the clip becomes
// the whole new rectangle and the pen returns to local 0, 0.
void port_set_bounds(const Rect& rect) {
    g_current->bounds = rect;
    g_current->clip = rect;
    g_current->pen_y = 0;
    g_current->pen_x = 0;
    apply_clip();
}

void port_set_clip(const Rect& rect) {
    g_current->clip = rect;
    apply_clip();
}

void port_get_clip(Rect* rect) {
    *rect = g_current->clip;
}

void pen_move_to(int y, int x) {
    g_current->pen_y = static_cast<int16_t>(y);
    g_current->pen_x = static_cast<int16_t>(x);
}

void pen_get(int* y, int* x) {
    *y = g_current->pen_y;
    *x = g_current->pen_x;
}

void pen_cell_up() {
    g_current->pen_y = static_cast<int16_t>(g_current->pen_y - g_cell_height);
}
void pen_cell_down() {
    g_current->pen_y = static_cast<int16_t>(g_current->pen_y + g_cell_height);
}
void pen_cell_left() {
    g_current->pen_x = static_cast<int16_t>(g_current->pen_x - g_cell_width);
}
void pen_cell_right() {
    g_current->pen_x = static_cast<int16_t>(g_current->pen_x + g_cell_width);
}
void pen_line_up() {
    g_current->pen_y = static_cast<int16_t>(g_current->pen_y - font_line_height());
}
void pen_line_down() {
    g_current->pen_y = static_cast<int16_t>(g_current->pen_y + font_line_height());
}
void pen_char_left() {
    g_current->pen_x = static_cast<int16_t>(g_current->pen_x - font_char_width());
}
void pen_char_right() {
    g_current->pen_x = static_cast<int16_t>(g_current->pen_x + font_char_width());
}

void text_mode_set(int mode) {
    // Tests the old mode, so it must run before the assignment below. Going from a negative mode
    // to mode 0 selects font 1; going there from font n selects nothing.
    if (mode == 0 && g_current->text_mode < 0) display().font_select(1);
    if (mode > 0) display().font_select(mode);
    g_current->text_mode = static_cast<int16_t>(mode);
}

int text_mode_get() {
    return g_current->text_mode;
}

void colors_set(int fg, int bg) {
    g_current->fg = static_cast<int16_t>(fg);
    g_current->bg = static_cast<int16_t>(bg);
}

void colors_get(int* fg, int* bg) {
    *fg = g_current->fg;
    *bg = g_current->bg;
}

void attr_set(int attr) {
    g_current->attr = static_cast<int16_t>(attr);
}
int attr_get() {
    return g_current->attr;
}

void pt_to_local(int16_t* y, int16_t* x) {
    *y = static_cast<int16_t>(*y - g_current->bounds.top);
    *x = static_cast<int16_t>(*x - g_current->bounds.left);
}

void pt_to_global(int16_t* y, int16_t* x) {
    *y = static_cast<int16_t>(*y + g_current->bounds.top);
    *x = static_cast<int16_t>(*x + g_current->bounds.left);
}

bool pt_in_rect(const Rect& r, Point p) {
    return r.top <= p.y && p.y < r.bottom && r.left <= p.x && p.x < r.right;
}

int cell_width() {
    return g_cell_width;
}
int cell_height() {
    return g_cell_height;
}
// Screen-font glyphs are composed into the same cells as the interface text.
int font_char_width() {
    return g_cell_width;
}
int font_line_height() {
    return g_cell_height;
}

void draw_char(const char* p) {
    if (!p || *p == '\0') return;
    apply_state();
    if (g_current->text_mode < 0) {
        draw_cell_byte(static_cast<unsigned char>(*p));
        return;
    }
    std::size_t length = g_current->text_mode == 0 ? 1 : static_cast<std::size_t>(char_length(p));
    // The pen goes where the library's text cursor went: two cells for a double-width glyph.
    int end_x = display().text_at(global_x(g_current->pen_x), global_y(g_current->pen_y), p, length,
                                  g_current->text_mode);
    // end_x is a screen coordinate and the pen is local: with bounds.left 80 and pen_x 16, an
    // 8-pixel glyph starts at 96, ends at 104 and leaves pen_x at 24.
    g_current->pen_x = static_cast<int16_t>(end_x - g_current->bounds.left);
}

void draw_text(const char* text) {
    if (!text) return;
    apply_state();
    if (g_current->text_mode < 0) {
        for (const char* p = text; *p; ++p)
            draw_cell_byte(static_cast<unsigned char>(*p));
        return;
    }
    int end_x = display().text_at(global_x(g_current->pen_x), global_y(g_current->pen_y), text,
                                  std::strlen(text), g_current->text_mode);
    g_current->pen_x = static_cast<int16_t>(end_x - g_current->bounds.left);
}

int text_width(const char* text) {
    if (!text) return 0;
    int length = static_cast<int>(std::strlen(text));
    if (g_current->text_mode < 0) return length * g_cell_width;
    if (g_current->text_mode == 0) return length * font_char_width();
    display().font_select(g_current->text_mode);
    return display().text_columns(text, static_cast<std::size_t>(length),
                                  static_cast<unsigned>(g_current->attr)) *
           font_char_width();
}

// Gives 0 for null or the end of the text and 1 in modes 0 and below. For a screen font the
// library's answer is held between 1 and the bytes left, so stepping by it moves on without
// passing the NUL: 2 with one byte left gives 1.
int char_length(const char* p) {
    if (!p || *p == '\0') return 0;
    if (g_current->text_mode <= 0) return 1;
    display().font_select(g_current->text_mode);
    int n = display().text_unit(p);
    int rest = static_cast<int>(std::strlen(p));
    return n < 1 ? 1 : (n > rest ? rest : n);
}

// Walks forward from start with char_length. For characters of 1, 2 and 1 bytes and p at start +
// 3, the first step reaches 1, then 1 + 2 reaches p and the result is 2. If p lies inside a
// character, only its bytes before p count.
int char_before_length(const char* p, const char* start) {
    if (!p || !start || p <= start) return 0;
    if (g_current->text_mode <= 0) return 1;
    const char* at = start;
    int last = 1;
    while (at < p) {
        int n = char_length(at);
        if (n < 1) break;
        if (at + n >= p) return static_cast<int>(p - at);
        at += n;
        last = n;
    }
    return last;
}

void rect_clear(const Rect& r) {
    apply_state();
    display().rect_clear(global_x(r.left), global_y(r.top), r.right - r.left, r.bottom - r.top);
}

void rect_invert(const Rect& r) {
    apply_state();
    display().rect_invert(global_x(r.left), global_y(r.top), r.right - r.left, r.bottom - r.top);
}

void rect_scroll_h(const Rect& r, int dx) {
    apply_state();
    display().scroll_h(dx, global_x(r.left), global_y(r.top), r.right - r.left, r.bottom - r.top);
}

void rect_scroll_v(const Rect& r, int dy) {
    apply_state();
    display().scroll_v(dy, global_x(r.left), global_y(r.top), r.right - r.left, r.bottom - r.top);
}

// Draws a left end, middles and a right end: n 5 and g 76 give 76, 77, 77, 77, 78. The port stays
// in symbol mode, which push_button_draw relies on when it calls glyph_column next.
void glyph_row(int n, int g) {
    if (n < 2) n = 2;
    if (n > 101) n = 101;
    g_current->text_mode = kTextSymbols;
    apply_state();
    draw_cell_byte(static_cast<unsigned char>(g));
    for (int i = 0; i < n - 2; ++i)
        draw_cell_byte(static_cast<unsigned char>(g + 1));
    draw_cell_byte(static_cast<unsigned char>(g + 2));
}

// Each glyph moves the pen right, so the column is put back before the next one; afterwards the
// pen is n cells below its start, in the same column.
void glyph_column(int n, int g) {
    char glyph[2] = {static_cast<char>(g), '\0'};
    int16_t x = g_current->pen_x;
    apply_state();
    for (int i = 0; i < n; ++i) {
        g_current->pen_x = x;
        if (g_current->text_mode < 0) {
            draw_cell_byte(static_cast<unsigned char>(g));
        } else {
            draw_char(glyph);
        }
        g_current->pen_y = static_cast<int16_t>(g_current->pen_y + g_cell_height);
    }
    g_current->pen_x = x;
}

namespace tk_internal {

// Switches port first and then saves that port's settings, so the destructor restores the right
// ones. A null port keeps the current one. The pen is not saved.
DrawScope::DrawScope(Port* port, int mode, int fg, int bg, int attr, bool hide_pointer)
    : previous_(port_get()), hidden_(hide_pointer) {
    port_set(port ? port : previous_);
    mode_ = text_mode_get();
    colors_get(&fg_, &bg_);
    attr_ = attr_get();
    text_mode_set(mode);
    colors_set(fg, bg);
    attr_set(attr);
    if (hidden_) ms_hide();
}

// Settings go back before the port does, because the setters act on the current port; code inside
// the scope must therefore leave the scope's port current.
DrawScope::~DrawScope() {
    if (hidden_) ms_show();
    text_mode_set(mode_);
    colors_set(fg_, bg_);
    attr_set(attr_);
    port_set(previous_);
}

void draw_symbol(int g) {
    g_current->text_mode = kTextSymbols;
    apply_state();
    draw_cell_byte(static_cast<unsigned char>(g));
}

} // namespace tk_internal
