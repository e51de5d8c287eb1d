// Scroll bars, vertical and horizontal: an arrow cell at each end, the track between and a
// thumb whose place tells the value. Pressing an arrow or a page area repeats its action after
// the click interval; the thumb can be dragged.
#include "toolkit/internal/controls_internal.h"
#include "toolkit/internal/ports_internal.h"

#include "toolkit/events.h"

#include <algorithm>
#include <cstdint>

namespace tk_internal {
namespace {

// The bar along its axis, in local pixels.
struct Axis {
    bool vertical;
    int start;  // first pixel of the bar
    int length; // pixels
    int cell;   // one cell along the axis
};

Axis axis_of(const Control* c) {
    const Rect& r = c->rect;
    if (c->kind == kCtlVScrollBar) return {true, r.top, r.bottom - r.top, cell_height()};
    return {false, r.left, r.right - r.left, cell_width()};
}

int along(const Axis& a, Point p) {
    return a.vertical ? p.y : p.x;
}

// The control being dragged and where its thumb's leading edge is, so that a redraw while
// dragging (an action that sets the value) shows the thumb under the pointer.
const Control* g_dragged = nullptr;
int g_drag_edge = 0;

// The thumb's centre: 1.5 cells into the bar plus the value's share of the track (the bar
// less three cells), in floating point so that no product overflows.
double centre_exact(const Control* c) {
    const Axis a = axis_of(c);
    double share = static_cast<double>(c->value - c->minimum) / (c->maximum - c->minimum);
    share = std::clamp(share, 0.0, 1.0);
    return a.start + 1.5 * a.cell + (a.length - 3 * a.cell) * share;
}

// The leading edge of the thumb's cell.
int thumb_edge(const Control* c) {
    if (c == g_dragged) return g_drag_edge;
    const Axis a = axis_of(c);
    return static_cast<int>(centre_exact(c)) - a.cell / 2;
}

bool has_thumb(const Control* c) {
    return c->minimum < c->maximum;
}

// A rectangle across the bar from `from` to `to` along its axis.
Rect span(const Control* c, int from, int to) {
    Rect r = c->rect;
    if (to < from) to = from;
    if (c->kind == kCtlVScrollBar) {
        r.top = static_cast<int16_t>(from);
        r.bottom = static_cast<int16_t>(to);
    } else {
        r.left = static_cast<int16_t>(from);
        r.right = static_cast<int16_t>(to);
    }
    return r;
}

Rect part_area(const Control* c, int part) {
    const Axis a = axis_of(c);
    const int end = a.start + a.length;
    switch (part) {
    case kCtlPartFirstArrow:
        return span(c, a.start, a.start + a.cell);
    case kCtlPartSecondArrow:
        return span(c, end - a.cell, end);
    case kCtlPartPageBefore:
        return has_thumb(c) ? span(c, a.start + a.cell, thumb_edge(c)) : Rect{};
    case kCtlPartPageAfter:
        return has_thumb(c) ? span(c, thumb_edge(c) + a.cell, end - a.cell) : Rect{};
    case kCtlPartThumb:
        return has_thumb(c) ? span(c, thumb_edge(c), thumb_edge(c) + a.cell) : Rect{};
    default:
        return Rect{};
    }
}

int16_t highlight_of(int part) {
    switch (part) {
    case kCtlPartFirstArrow:
        return kBarFirstArrow;
    case kCtlPartSecondArrow:
        return kBarSecondArrow;
    case kCtlPartPageBefore:
        return kBarPageBefore;
    case kCtlPartPageAfter:
        return kBarPageAfter;
    case kCtlPartThumb:
        return kBarThumb;
    default:
        return 0;
    }
}

int part_of(int16_t highlight) {
    switch (highlight) {
    case kBarFirstArrow:
        return kCtlPartFirstArrow;
    case kBarSecondArrow:
        return kCtlPartSecondArrow;
    case kBarPageBefore:
        return kCtlPartPageBefore;
    case kBarPageAfter:
        return kCtlPartPageAfter;
    case kBarThumb:
        return kCtlPartThumb;
    default:
        return kCtlPartNone;
    }
}

void symbol_at(const Axis& a, const Control* c, int at, int glyph) {
    if (a.vertical) {
        pen_move_to(at, c->rect.left);
    } else {
        pen_move_to(c->rect.top, at);
    }
    draw_symbol(glyph);
}

int drag_thumb(Control* c, Point press, CtlAction action, void* context) {
    const Axis a = axis_of(c);
    const int16_t old = c->highlight;
    const int track_start = a.start + a.cell;
    const int track_length = a.length - 3 * a.cell;
    const int last_edge = track_start + std::max(track_length, 0);
    const uint32_t start = clock_ticks();
    g_drag_edge = thumb_edge(c);
    g_dragged = c;
    auto show = [&](bool on) {
        c->highlight = on ? int16_t{kBarThumb} : old;
        ctl_draw(c);
    };
    bool shown = true;
    show(true);
    Point p;
    int last = along(a, press);
    bool moved = false, stopped = false;
    while (pointer_held(c, &p)) {
        const bool inside = pt_in_rect(c->rect, p);
        if (inside != shown) show(shown = inside);
        if (inside) {
            const int delta = along(a, p) - last;
            // The thumb follows in steps of an even number of pixels.
            if (delta != 0 && delta % 2 == 0) {
                last = along(a, p);
                const int edge = std::clamp(g_drag_edge + delta, track_start, last_edge);
                if (edge != g_drag_edge) {
                    g_drag_edge = edge;
                    const int64_t range = int64_t{c->maximum} - c->minimum;
                    c->value = track_length > 0
                                   ? static_cast<int16_t>(c->minimum + (edge - track_start) *
                                                                           range / track_length)
                                   : 0;
                    ctl_draw(c);
                    moved = true;
                }
            }
        }
        if (action && moved &&
            clock_ticks() - start >= static_cast<uint32_t>(ev_click_interval())) {
            moved = false;
            if (!action(c, kCtlPartThumb, context)) {
                stopped = true;
                break;
            }
        }
    }
    const bool inside = !stopped && pt_in_rect(c->rect, pointer_local(c));
    g_dragged = nullptr;
    c->highlight = old;
    ctl_draw(c);
    return inside ? kCtlPartThumb : 0;
}

} // namespace

void scroll_bar_draw(const Control* c) {
    const Axis a = axis_of(c);
    rect_clear(c->rect);
    const int end = a.start + a.length;
    const int first = a.vertical ? 65 : 69;
    symbol_at(a, c, a.start, first);
    for (int at = a.start + a.cell; at + a.cell <= end - a.cell; at += a.cell)
        symbol_at(a, c, at, first + 1);
    if (a.length >= 2 * a.cell) symbol_at(a, c, end - a.cell, first + 2);
    if (has_thumb(c)) symbol_at(a, c, thumb_edge(c), first + 3);
    const int part = part_of(c->highlight);
    if (part != kCtlPartNone) {
        Rect r = part_area(c, part);
        if (r.bottom > r.top && r.right > r.left) rect_invert(r);
    }
}

int scroll_bar_part_at(Point p, const Control* c) {
    if (!has_thumb(c)) return kCtlPartNone;
    const Axis a = axis_of(c);
    const int at = along(a, p);
    if (at < a.start + a.cell) return kCtlPartFirstArrow;
    if (at >= a.start + a.length - a.cell) return kCtlPartSecondArrow;
    const double centre = c == g_dragged ? g_drag_edge + a.cell / 2.0 : centre_exact(c);
    if (at < centre - a.cell / 2.0) return kCtlPartPageBefore;
    if (at < centre + a.cell / 2.0) return kCtlPartThumb;
    return kCtlPartPageAfter;
}

int scroll_bar_track(Control* c, int part, Point press, CtlAction action, void* context) {
    if (part == kCtlPartThumb) return drag_thumb(c, press, action, context);
    return track_part(c, part, highlight_of(part), part_area, action, context);
}

} // namespace tk_internal

int ctl_thumb_centre(const Control* c) {
    if (!c || (c->kind != kCtlVScrollBar && c->kind != kCtlHScrollBar) || c->minimum >= c->maximum)
        return -1;
    return static_cast<int>(tk_internal::centre_exact(c));
}
