// Check boxes and radio buttons: a two-cell box (off or on) at the left, then the label.
#include "toolkit/internal/controls_internal.h"
#include "toolkit/internal/labels.h"

namespace tk_internal {

void check_box_draw(const Control* c) {
    const Rect& r = c->rect;
    const int cw = cell_width(), ch = cell_height();
    rect_clear(r);
    const bool on = c->value != 0;
    int glyph = 0;
    if (c->kind == kCtlCheckBox) {
        glyph = on ? 47 : 45;
    } else {
        glyph = on ? 43 : 41;
    }
    pen_move_to((r.top + r.bottom - ch) / 2, r.left);
    text_mode_set(kTextSymbols);
    char box[3] = {static_cast<char>(glyph), static_cast<char>(glyph + 1), '\0'};
    draw_text(box);
    text_mode_set(kTextInterface);
    draw_text(" ");
    const int room = (r.right - r.left) / cw - 3;
    if (room > 0) label_draw(c->title, room, c->hot_key, c->hot_key_pos, attr_get() | 9);
    if (c->highlight & kCtlPressed) rect_invert(r);
}

} // namespace tk_internal
