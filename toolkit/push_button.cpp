// Push buttons: a frame of interface symbols (the heavy one for the default button) around a
// centred label; pressed, the whole button is inverted.
#include "toolkit/internal/controls_internal.h"
#include "toolkit/internal/labels.h"

namespace tk_internal {

void push_button_draw(const Control* c) {
    const Rect& r = c->rect;
    const int cw = cell_width(), ch = cell_height();
    rect_clear(r);
    const int width = (r.right - r.left) / cw;
    const int height = (r.bottom - r.top) / ch;
    const int base = c->highlight & kCtlDefault ? 49 : 76;
    if (width >= 2 && height >= 1) {
        pen_move_to(r.top, r.left);
        glyph_row(width, base);
        if (height >= 2) {
            if (height > 2) {
                pen_move_to(r.top + ch, r.left);
                glyph_column(height - 2, base + 3);
                pen_move_to(r.top + ch, r.right - cw);
                glyph_column(height - 2, base + 4);
            }
            pen_move_to(r.bottom - ch, r.left);
            glyph_row(width, base + 5);
        }
    }
    int length = label_length(c->title);
    if (length > 0) {
        const int centre = (r.left + r.right) / 2;
        // The label keeps 2 pixels clear of the frame; in a text mode, where a pixel is a whole
        // cell, the frame's own cell is clearance enough.
        const int room_left = r.left + cw + (cw >= 4 ? 2 : 0);
        int x = centre - length * cw / 2;
        if (x < room_left) {
            // Too long: as many characters as fit on both sides of the centre.
            length = (centre - room_left) * 2 / cw;
            if (length < 0) length = 0;
            x = centre - length * cw / 2;
        }
        pen_move_to((r.top + r.bottom - ch) / 2, x);
        label_draw(c->title, length, c->hot_key, c->hot_key_pos, attr_get() | 9);
    }
    if (c->highlight & kCtlPressed) rect_invert(r);
}

} // namespace tk_internal
