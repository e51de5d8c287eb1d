// Input events: the keyboard, the mouse buttons and the window manager as one stream of small
// event records, polled (nothing waits). Also the mouse pointer, its shapes and the busy sign.
#pragma once

#include <cstdint>

struct Window;

enum : uint16_t {
    kEvNone = 0,
    kEvKey = 1,
    kEvLeftDown = 2,
    kEvRightDown = 3,
    kEvActivate = 4, // word1: 1 became the front window, 0 stopped being it
    kEvUpdate = 5,   // the window's contents must be redrawn
};

// Event classes for the mask arguments.
enum : unsigned {
    kEvMaskKey = 0x01,
    kEvMaskLeft = 0x02,
    kEvMaskRight = 0x04,
    kEvMaskWindow = 0x18, // activation and update come from one source; either bit selects it
    kEvMaskAll = 31,
};

struct Event {
    uint16_t kind = kEvNone;
    uint16_t word1 = 0; // key: BIOS key word; button: y; activation: 1 or 0
    uint16_t word2 = 0; // key: shift state; button: x
    Window* window = nullptr;
    uint32_t time = 0; // clock ticks when the event was taken
};

// Detects the mouse, empties every source, prepares the critical-error prompt and installs its
// hook. False when the prompt cannot be prepared.
bool ev_init();
// Puts the previous critical-error hook back and hides the pointer.
void ev_close();

// Polls once and takes the first pending event of the classes in `mask`, in the order window,
// right button, left button, key. False (kind 0, the current tick count) when there is none.
bool ev_get(Event* event, unsigned mask);
// The same, leaving the event pending.
bool ev_peek(Event* event, unsigned mask);
// Discards pending events of the classes in `mask`; the window source is drained only for the
// window bits (0x18).
void ev_flush(unsigned mask);
bool ev_mouse_present();
int ev_click_interval(); // 10 ticks: double clicks and auto-repeat

uint32_t clock_ticks();
uint8_t kb_shift_state();
bool kb_key_ready();

void ms_show();
void ms_hide();
void ms_set_pointer(int shape); // 0..15, see pointer_shapes.h
struct PointerRecord {
    int16_t hot_x;
    int16_t hot_y;
    uint16_t masks[32]; // 16 words screen mask, 16 words cursor mask
};
void ms_set_pointer_shape(const PointerRecord* record);
bool ms_left_down();
bool ms_right_down();
void ms_position(int* y, int* x); // -1, -1 without a mouse

// The set-1 scan code of the key that carries letter or digit `ch`; 0 for anything else.
int hotkey_scan_code(int ch);

// The busy sign: the hourglass pointer with a mouse; without one a small window that the
// dialog layer opens and closes (ev_set_busy_window). busy_begin sets nothing when that window
// cannot be opened.
void busy_begin();
void busy_end();
bool busy_active();
void ev_set_busy_window(bool (*open)(), void (*close)());

// Tells the event layer whether the window manager may be asked for events.
void ev_window_source_live(bool live);
// Drops a pending window event of a window that is being closed.
void ev_forget_window(const Window* window);
