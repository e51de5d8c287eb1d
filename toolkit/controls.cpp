/*
 * Creates, draws, finds and tracks the push buttons, check boxes, radio buttons and scroll bars of
 * a window. The controls form a linked list that starts in the window, and their rectangles are in
 * pixels relative to its content. The setters store a value and redraw through ctl_draw, which
 * picks the colours and passes the drawing on by kind. For a click, ctl_find_at gives the control
 * and ctl_track follows the button until release; the part returned tells the caller what was
 * chosen, and acting on it is the caller's job.
 */
#include "toolkit/controls.h"

#include "toolkit/colours.h"
#include "toolkit/events.h"
#include "toolkit/internal/controls_internal.h"
#include "toolkit/internal/labels.h"
#include "toolkit/internal/ports_internal.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include <algorithm>
#include <new>

namespace {

// Record fields hold 16 bits; 40000 becomes 32767 here, where a bare cast would turn it negative.
int16_t clamp16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

bool visible_and_owned(const Control* c) {
    return c && c->visible && c->owner;
}

// The colour pair a control is drawn in when active.
int kind_colours(int kind) {
    switch (kind) {
    case kCtlPushButton:
        return kButtonColours;
    case kCtlCheckBox:
        return kCheckBoxColours;
    case kCtlRadioButton:
        return kRadioColours;
    default:
        return kScrollBarColours;
    }
}

} // namespace

namespace tk_internal {

// Takes the content's origin off the screen position: with content at 32, 8, a pointer at 100, 50
// gives 68, 42. The control must have an owner.
Point pointer_local(const Control* c) {
    int y = 0, x = 0;
    ms_position(&y, &x);
    const Rect& b = c->owner->port.bounds;
    return Point{static_cast<int16_t>(y - b.top), static_cast<int16_t>(x - b.left)};
}

bool pointer_held(const Control* c, Point* local) {
    bool down = ms_left_down();
    *local = pointer_local(c);
    return down;
}

// Follows a press on one part and returns the part if the button is released over it, or 0 if it
// is released elsewhere or the action ends the press. The highlight is put back on both ways out,
// and the value is not touched here. The area is asked for afresh each time because an action may
// move it.
int track_part(Control* c, int part, int16_t pressed, PartArea area, CtlAction action,
               void* context) {
    const int16_t old = c->highlight;
    const uint32_t start = clock_ticks();
    // The record shows the state, so that an action that redraws the control keeps it.
    auto show = [&](bool on) {
        c->highlight = on ? pressed : old;
        ctl_draw(c);
    };
    bool shown = true;
    show(true);
    Point p;
    while (pointer_held(c, &p)) {
        const bool inside = pt_in_rect(area(c, part), p);
        // Redraws only when the pointer crosses the part's edge, not on every pass.
        if (inside != shown) show(shown = inside);
        // The action starts once the click interval has passed and then runs on each pass while
        // the pointer is inside; a shorter press reports only through the result. The unsigned
        // difference stays right when the tick count wraps: from 0xFFFFFFFE to 3 is 5 ticks.
        if (inside && action &&
            clock_ticks() - start >= static_cast<uint32_t>(ev_click_interval())) {
            if (!action(c, part, context)) {
                show(false);
                return 0;
            }
            // The action may have moved the part away (a page area follows the thumb).
            if (!pt_in_rect(area(c, part), p)) show(shown = false);
        }
    }
    p = pointer_local(c);
    // The place of release decides, so dragging off the part before letting go cancels the press.
    const bool inside = pt_in_rect(area(c, part), p);
    c->highlight = old;
    ctl_draw(c);
    return inside ? part : 0;
}

} // namespace tk_internal

// Builds a control from a rectangle in cells and links it to the window without drawing it.
// Returns null for an unknown kind (error 204 and a beep), no window, no memory or a label that
// cannot be parsed.
Control* ctl_new(int kind, Window* window, const Rect& cells, const char* title, int minimum,
                 int maximum, int value) {
    if (kind < kCtlPushButton || kind > kCtlHScrollBar) {
        tk_set_error(204);
        tk_beep();
        return nullptr;
    }
    if (!window) return nullptr;
    // Gives the window code the function that frees a window's controls.
    win_set_control_disposer(ctl_free_all);
    void* block = mem_alloc(sizeof(Control), false);
    if (!block) return nullptr;
    // mem_alloc returns bare storage, so the record is constructed in place; freeing it takes the
    // destructor call and then mem_free.
    Control* c = new (block) Control{};
    // The control is not linked yet, so a failure here has only the block to undo.
    if (!tk_internal::label_parse(title, &c->title, &c->hot_key, &c->hot_key_pos)) {
        c->~Control();
        mem_free(block);
        return nullptr;
    }
    const int cw = cell_width(), ch = cell_height();
    c->kind = static_cast<int16_t>(kind);
    c->owner = window;
    // With cells of 16 by 8 pixels, {2, 3, 3, 13} becomes {32, 24, 48, 104}.
    c->rect = Rect{clamp16(cells.top * ch), clamp16(cells.left * cw), clamp16(cells.bottom * ch),
                   clamp16(cells.right * cw)};
    c->minimum = clamp16(minimum);
    c->maximum = clamp16(maximum);
    c->value = clamp16(value);
    // New controls go to the head, so where two overlap ctl_find_at meets the newer one first.
    c->next = window->controls;
    window->controls = c;
    return c;
}

void ctl_free(Control* c) {
    if (!c) return;
    if (c->owner) {
        // Walking the links instead of the controls lets the first one be removed like the others.
        for (Control** link = &c->owner->controls; *link; link = &(*link)->next) {
            if (*link == c) {
                *link = c->next;
                break;
            }
        }
    }
    mem_free(c->title);
    c->~Control();
    mem_free(c);
}

void ctl_free_all(Window* window) {
    if (!window) return;
    while (window->controls) {
        Control* c = window->controls;
        window->controls = c->next;
        // Already unlinked above; without an owner ctl_free skips its search of the list.
        c->owner = nullptr;
        ctl_free(c);
    }
}

void ctl_draw(Control* c) {
    if (!visible_and_owned(c)) return;
    Colours colours = colour_pair(c->active ? kind_colours(c->kind) : kInactiveControlColours);
    // Must come before the drawing functions, which use the current port, colours and text mode.
    tk_internal::DrawScope scope(&c->owner->port, kTextSymbols, colours.fg, colours.bg,
                                 c->active ? 0 : 64, true);
    switch (c->kind) {
    case kCtlPushButton:
        tk_internal::push_button_draw(c);
        break;
    case kCtlCheckBox:
    case kCtlRadioButton:
        tk_internal::check_box_draw(c);
        break;
    default:
        tk_internal::scroll_bar_draw(c);
        break;
    }
}

void ctl_draw_all(Window* window) {
    if (!window) return;
    for (Control* c = window->controls; c; c = c->next)
        ctl_draw(c);
}

// Wipes the control with the window's content colours but keeps it in the list with its value.
// Until it is visible again, ctl_draw and ctl_find_at pass it over.
void ctl_hide(Control* c) {
    if (!c || !c->owner) return;
    c->visible = 0;
    tk_internal::DrawScope scope(&c->owner->port, kTextSymbols, 0, 0, 0, true);
    win_set_content_colors(c->owner);
    rect_clear(c->rect);
}

// A highlight of -1 disables the control; another value, 0 included, enables it again.
void ctl_hilite(Control* c, int highlight) {
    if (!c) return;
    if (highlight == -1) {
        c->active = 0;
        c->highlight = 0;
    } else {
        c->active = 1;
        c->highlight = clamp16(highlight);
    }
    ctl_draw(c);
}

int ctl_value(const Control* c) {
    return c ? c->value : 0;
}
int ctl_min(const Control* c) {
    return c ? c->minimum : 0;
}
int ctl_max(const Control* c) {
    return c ? c->maximum : 0;
}

// Limits the value to 16 bits only; keeping it between minimum and maximum is left to the caller.
void ctl_set_value(Control* c, int value) {
    if (!c) return;
    c->value = clamp16(value);
    ctl_draw(c);
}

void ctl_set_min(Control* c, int minimum) {
    if (!c) return;
    c->minimum = clamp16(minimum);
    ctl_draw(c);
}

void ctl_set_max(Control* c, int maximum) {
    if (!c) return;
    c->maximum = clamp16(maximum);
    ctl_draw(c);
}

void ctl_set_title(Control* c, const char* title) {
    if (!c) return;
    char* copy = nullptr;
    uint8_t key = 0, pos = 0;
    // The new label is parsed before the old one is freed, so a failure leaves title and hot key
    // as they were.
    if (!tk_internal::label_parse(title, &copy, &key, &pos)) return;
    mem_free(c->title);
    c->title = copy;
    c->hot_key = key;
    c->hot_key_pos = pos;
    ctl_draw(c);
}

// For buttons and boxes the point is not tested here; ctl_find_at has already checked it against
// the rectangle.
int ctl_part_at(Point p, const Control* c) {
    if (!c || !c->active) return kCtlPartNone;
    switch (c->kind) {
    case kCtlPushButton:
        return kCtlPartButton;
    case kCtlCheckBox:
        return kCtlPartCheckBox;
    case kCtlRadioButton:
        return kCtlPartRadio;
    default:
        return tk_internal::scroll_bar_part_at(p, c);
    }
}

int ctl_find_at(Point p, Window* window, Control** found) {
    if (found) *found = nullptr;
    if (!window) return kCtlPartNone;
    for (Control* c = window->controls; c; c = c->next) {
        if (c->active && c->visible && pt_in_rect(c->rect, p)) {
            if (found) *found = c;
            // For a scroll bar the part can be kCtlPartNone even though found is set.
            return ctl_part_at(p, c);
        }
    }
    return kCtlPartNone;
}

namespace {

// Buttons and boxes are a single part, so the part number is ignored.
Rect whole_control(const Control* c, int) {
    return c->rect;
}

} // namespace

// Takes the press point in the same content coordinates as the control's rectangle.
int ctl_track(Control* c, int y, int x, CtlAction action, void* context) {
    if (!c || !c->owner || !c->active) return 0;
    Point start{clamp16(y), clamp16(x)};
    if (c->kind == kCtlVScrollBar || c->kind == kCtlHScrollBar) {
        int part = ctl_part_at(start, c);
        if (part == kCtlPartNone) {
            // Nothing to press: wait for the release.
            while (ms_left_down()) {
            }
            return 0;
        }
        return tk_internal::scroll_bar_track(c, part, start, action, context);
    }
    // The pressed bit is added to the highlight, so bits already set still show during the press.
    return tk_internal::track_part(c, ctl_part_at(start, c),
                                   static_cast<int16_t>(c->highlight | kCtlPressed), whole_control,
                                   action, context);
}
