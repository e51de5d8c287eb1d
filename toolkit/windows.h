// Overlapping windows: a front-to-back list of framed ports whose owners hear through the
// event stream when a window becomes active or inactive and when its contents must be redrawn.
#pragma once

#include "toolkit/events.h"
#include "toolkit/ports.h"

#include <cstdint>

struct Control;

struct Window {
    Port port; // bounds = the content rectangle in screen pixels
    int16_t kind = 0;
    uint8_t* saved_under = nullptr; // the screen under the frame, or null
    uint8_t needs_redraw = 0;
    uint8_t active = 0;
    uint8_t close_box = 0;
    uint8_t grow_box = 0;
    uint8_t zoom_box = 0;
    uint8_t zoomed = 0;
    char* title = nullptr;
    int16_t title_length = 0;
    int16_t user_word = 0;
    Control* controls = nullptr;
    Window* next = nullptr; // the window behind this one
    bool owns_record = false;
};

// Window kinds.
enum : int16_t {
    kWindowPlain = 1,
    kWindowScroll = 2, // scroll zones in the right and bottom frame
    kWindowScrollRight = 3,
    kWindowScrollBottom = 4,
    kWindowDocument = 5,
    kWindowDialog = 6,
    kWindowAlert = 7,
};

// Part codes of a point.
enum : int {
    kPartFrame = 1, // frame or nothing
    kPartContent = 2,
    kPartTitle = 3,
    kPartGrow = 4,
    kPartClose = 5,
    kPartZoom = 6,
    kPartRightFrame = 7,
    kPartBottomFrame = 8,
};

// Empties the window list, caches the cell size, sets the limit of one saved-under image
// (a non-zero high word means 65535) and clears the screen.
void win_system_init(uint32_t limit);
void screen_clear();

// Opens a window in front; `rect` is the content rectangle in character cells, `memory` caller
// storage for the record or null. Null with error 203 (bad kind, beep) or 101.
Window* win_open(int kind, bool close_box, bool grow_box, bool zoom_box, const Rect& rect,
                 const char* title, int16_t user_word, bool save_under, Window* memory);
// Closes the front window (only the front window can be closed).
void win_close(Window* window);
void win_destroy(Window* window);
Window* win_front();
int win_find_at(Point p, Window** found);
int win_part_at(Point p, const Window* window);
void win_set_content_colors(const Window* window);
// The next window event: deactivation, pending save, updates back to front, activation.
bool win_next_event(Event* event);
void win_redraw_frame(Window* window);
void win_draw_frame(Window* window, const Rect& frame);
void win_discard_saves();
// The frame rectangle of a window in screen pixels.
Rect win_frame_rect(const Window* window);
// Where the title on the frame's top row begins (the blank before it), as x in the window's
// content coordinates; the frame's right edge when no title is shown.
int win_title_left(const Window* window);

// The controls layer frees a window's controls when it closes.
void win_set_control_disposer(void (*dispose)(Window* window));
