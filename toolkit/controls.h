// Controls: push buttons, check boxes, radio buttons and scroll bars. Each belongs to one
// window, is drawn from the interface symbols and follows the mouse itself while the left
// button is held (ctl_track). Rectangles are in pixels, local to the owner window's content.
#pragma once

#include "toolkit/ports.h"

#include <cstdint>

struct Window;

// Control kinds.
enum : int16_t {
    kCtlPushButton = 0,
    kCtlCheckBox = 1,
    kCtlRadioButton = 2,
    kCtlVScrollBar = 3,
    kCtlHScrollBar = 4,
};

// Highlight bits of push buttons, check boxes and radio buttons.
enum : int16_t {
    kCtlPressed = 1,
    kCtlDefault = 128, // the heavy frame of the default push button
};

// Highlight values of a scroll bar: the pressed part.
enum : int16_t {
    kBarFirstArrow = 1,
    kBarSecondArrow = 2,
    kBarPageBefore = 4,
    kBarPageAfter = 8,
    kBarThumb = 16,
};

// Part codes of the hit test and of tracking.
enum : int {
    kCtlPartNone = 0,
    kCtlPartButton = 9,
    kCtlPartCheckBox = 10,
    kCtlPartRadio = 11,
    kCtlPartFirstArrow = 12,  // up or left
    kCtlPartSecondArrow = 13, // down or right
    kCtlPartPageBefore = 14,
    kCtlPartPageAfter = 15,
    kCtlPartThumb = 16,
};

struct Control {
    int16_t kind = 0;
    Control* next = nullptr; // next control of the same window
    Window* owner = nullptr;
    Rect rect;             // pixels, local to the owner's content
    uint8_t active = 1;    // 0: drawn dimmed and not tracked
    uint8_t visible = 1;   // cleared by ctl_hide
    int16_t highlight = 0; // see the enums above
    int16_t value = 0;     // boxes: 0 off, 1 on; push button: 1 when pressed; bar: position
    int16_t minimum = 0;
    int16_t maximum = 0;
    char* title = nullptr;   // label without its "%" mark, or null
    uint8_t hot_key = 0;     // scan code of the character after "%", 0 for none
    uint8_t hot_key_pos = 0; // index of that character in the title
};

// Called by ctl_track while the button is held, with the control, the part and the caller's
// context; returning false stops the tracking (ctl_track then returns 0).
using CtlAction = bool (*)(Control* control, int part, void* context);

// Makes a control of `kind` in `window` (rectangle in character cells; the title may carry a
// "%" before its hot-key letter). Active, visible, not highlighted, not drawn yet. Null with
// error 204 (bad kind, beep) or 101.
Control* ctl_new(int kind, Window* window, const Rect& cells, const char* title, int minimum,
                 int maximum, int value);
// Unlinks the control from its window and frees it with its title.
void ctl_free(Control* control);
// Frees every control of a window (installed as the window manager's control disposer).
void ctl_free_all(Window* window);

void ctl_draw(Control* control);
// Draws every visible control of the window.
void ctl_draw_all(Window* window);
// Marks the control invisible and fills its rectangle with the window's content colour.
void ctl_hide(Control* control);
// -1 makes the control inactive (highlight 0); any other value makes it active with that
// highlight. Redrawn when visible.
void ctl_hilite(Control* control, int highlight);

int ctl_value(const Control* control);
int ctl_min(const Control* control);
int ctl_max(const Control* control);
// Set and redraw when visible (values are kept in 16 bits, clamped to -32768..32767).
void ctl_set_value(Control* control, int value);
void ctl_set_min(Control* control, int minimum);
void ctl_set_max(Control* control, int maximum);
// Replaces the title (parsing "%"); redrawn when visible.
void ctl_set_title(Control* control, const char* title);

// The first active control of the window whose rectangle holds `p` (local coordinates), with
// its part code; null and 0 when there is none.
int ctl_find_at(Point p, Window* window, Control** found);
// The part code of a point inside an active control.
int ctl_part_at(Point p, const Control* control);

// Follows the mouse after the left button went down at (y, x) (local coordinates) on the
// control, until the button is released. Returns the part code the button was released on, or
// 0 (released outside, the action stopped it, an inactive control, a scroll bar with
// minimum >= maximum). Arrows and page areas repeat the action once the click interval has
// passed; a thumb is dragged and the value follows it.
int ctl_track(Control* control, int y, int x, CtlAction action = nullptr, void* context = nullptr);

// Where the thumb of a scroll bar is centred, in pixels along the bar's axis (local), or -1
// when the bar shows no thumb (minimum >= maximum).
int ctl_thumb_centre(const Control* control);
