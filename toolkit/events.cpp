/*
 * Gathers window, mouse and keyboard input into four slots of one event each and hands events out
 * by mask. Each request polls the sources, then takes the first full slot in the order window,
 * right button, left button, key. A full slot is not overwritten: button presses arriving
 * meanwhile are lost, while keys and window events wait at their source. ev_init must run first,
 * since it resets this state, looks for the mouse and turns the window source on; the pointer
 * calls and the busy sign depend on the same mouse flag.
 */
#include "toolkit/events.h"

#include "toolkit/internal/critical_prompt.h"
#include "toolkit/internal/machine.h"
#include "toolkit/pointer_shapes.h"
#include "toolkit/windows.h"

using tk_internal::hardware;

namespace {

// Source bits kept in a slot's kind word until the event is copied out.
enum : uint16_t { kSrcKey = 1, kSrcLeft = 2, kSrcRight = 4, kSrcActivate = 8, kSrcUpdate = 16 };

// While full is false the event is stale, so clearing the flag is enough to drop it. The stored
// kind is a source bit, which take translates for the caller.
struct Slot {
    Event event;
    bool full = false;
};

struct EventLayer {
    Slot window, right, left, key;
    bool mouse = false;
    bool window_live = false;
    bool busy = false;
};

EventLayer g_ev;
bool (*g_busy_open)() = nullptr;
void (*g_busy_close)() = nullptr;

uint16_t public_kind(uint16_t source) {
    switch (source) {
    case kSrcKey:
        return kEvKey;
    case kSrcLeft:
        return kEvLeftDown;
    case kSrcRight:
        return kEvRightDown;
    case kSrcActivate:
        return kEvActivate;
    case kSrcUpdate:
        return kEvUpdate;
    default:
        return kEvNone;
    }
}

void poll_mouse_button(Slot& slot, uint16_t button, uint16_t source) {
    int16_t x = 0, y = 0;
    // Read even when the slot is full, so presses made meanwhile are used up rather than reported
    // late. Several presses between two polls become one event.
    uint16_t presses = hardware().mouse_presses(button, &x, &y);
    if (presses != 0 && !slot.full) {
        slot.event = Event{source, static_cast<uint16_t>(y), static_cast<uint16_t>(x), nullptr,
                           hardware().ticks()};
        slot.full = true;
    }
}

void poll() {
    if (!g_ev.window.full && g_ev.window_live) {
        Event e;
        if (win_next_event(&e)) {
            // Turned into a source bit here because take passes every stored kind through
            // public_kind.
            e.kind = e.kind == kEvActivate ? kSrcActivate : kSrcUpdate;
            e.time = hardware().ticks();
            g_ev.window.event = e;
            g_ev.window.full = true;
        }
    }
    if (g_ev.mouse) {
        poll_mouse_button(g_ev.right, 1, kSrcRight);
        poll_mouse_button(g_ev.left, 0, kSrcLeft);
    }
    if (!g_ev.key.full && hardware().key_ready()) {
        uint8_t shift = hardware().shift_state();
        uint16_t word = hardware().key_read();
        g_ev.key.event = Event{kSrcKey, word, shift, nullptr, hardware().ticks()};
        g_ev.key.full = true;
    }
}

// With a key and a left press both waiting and both in the mask, the press is returned first and
// the key stays for the next call.
Slot* first_full(unsigned mask) {
    if ((mask & kEvMaskWindow) && g_ev.window.full) return &g_ev.window;
    if ((mask & kEvMaskRight) && g_ev.right.full) return &g_ev.right;
    if ((mask & kEvMaskLeft) && g_ev.left.full) return &g_ev.left;
    if ((mask & kEvMaskKey) && g_ev.key.full) return &g_ev.key;
    return nullptr;
}

// Polls every source whatever the mask, so events not asked for stay in their slots. With remove
// false the slot stays full and the event can be fetched again. Without an event, the caller still
// gets the current time.
bool take(Event* event, unsigned mask, bool remove) {
    poll();
    Slot* slot = first_full(mask);
    if (!slot) {
        *event = Event{};
        event->time = hardware().ticks();
        return false;
    }
    *event = slot->event;
    event->kind = public_kind(slot->event.kind);
    if (remove) slot->full = false;
    return true;
}

bool detect_mouse() {
    if (!hardware().mouse_vector_usable()) return false;
    // The mouse driver's reset answers 0xFFFF when a driver is installed.
    if (hardware().mouse_reset() != 0xFFFF) return false;
    hardware().mouse_show();
    // The toolkit does not use the mouse on a Hercules card.
    if (tk_internal::display().adapter() == 6) {
        hardware().mouse_hide();
        return false;
    }
    return true;
}

} // namespace

bool ev_init() {
    g_ev = EventLayer{};
    g_ev.mouse = detect_mouse();
    // The window source is still off here, so this empties buttons and keys but leaves queued
    // window events to be delivered later.
    ev_flush(kEvMaskAll);
    if (!tk_internal::critical_prompt_prepare()) return false;
    hardware().set_critical_handler(
        [](uint16_t ax, uint16_t) { return tk_internal::critical_prompt(ax); });
    g_ev.window_live = true;
    return true;
}

void ev_close() {
    hardware().set_critical_handler({});
    tk_internal::critical_prompt_release();
    // Must come before the mouse flag is cleared, since ms_hide does nothing without it and the
    // pointer would stay on the screen.
    ms_hide();
    g_ev.window_live = false;
    g_ev.mouse = false;
}

void ev_window_source_live(bool live) {
    g_ev.window_live = live;
}

// Drops a waiting event for this window, so that its pointer is not handed out after the window
// has gone.
void ev_forget_window(const Window* window) {
    if (g_ev.window.full && g_ev.window.event.window == window) g_ev.window.full = false;
}

bool ev_get(Event* event, unsigned mask) {
    return take(event, mask, true);
}
bool ev_peek(Event* event, unsigned mask) {
    return take(event, mask, false);
}

void ev_flush(unsigned mask) {
    if (mask & kEvMaskWindow) {
        if (g_ev.window_live) {
            Event e;
            while (win_next_event(&e)) {
            }
        }
        g_ev.window.full = false;
    }
    if (mask & kEvMaskRight) {
        g_ev.right.full = false;
        if (g_ev.mouse) {
            int16_t x = 0, y = 0;
            // Reading the counts resets them, so presses made before the flush do not turn up at
            // the next poll.
            hardware().mouse_presses(1, &x, &y);
            hardware().mouse_releases(1);
        }
    }
    if (mask & kEvMaskLeft) {
        g_ev.left.full = false;
        if (g_ev.mouse) {
            int16_t x = 0, y = 0;
            hardware().mouse_presses(0, &x, &y);
            hardware().mouse_releases(0);
        }
    }
    if (mask & kEvMaskKey) {
        g_ev.key.full = false;
        while (hardware().key_ready())
            hardware().key_read();
    }
}

bool ev_mouse_present() {
    return g_ev.mouse;
}
int ev_click_interval() {
    return 10;
}

uint32_t clock_ticks() {
    return hardware().ticks();
}
uint8_t kb_shift_state() {
    return hardware().shift_state();
}
bool kb_key_ready() {
    return hardware().key_ready();
}

void ms_show() {
    if (g_ev.mouse) hardware().mouse_show();
}

void ms_hide() {
    if (g_ev.mouse) hardware().mouse_hide();
}

void ms_set_pointer(int shape) {
    if (!g_ev.mouse) return;
    // Only the sixteen shapes of the table exist; larger numbers keep the 14, 0 hot spot.
    int index = shape < 0 ? 0 : (shape > 15 ? 15 : shape);
    const PointerShape& p = kPointerShapes[index];
    // The driver expects the 16 rows of the screen mask first, then the 16 of the cursor mask.
    uint16_t masks[32];
    for (int i = 0; i < 16; ++i) {
        masks[i] = p.screen_mask[i];
        masks[16 + i] = p.cursor_mask[i];
    }
    int16_t hot_x = shape > 15 ? 14 : p.hot_x;
    int16_t hot_y = shape > 15 ? 0 : p.hot_y;
    hardware().mouse_shape(hot_x, hot_y, masks);
}

void ms_set_pointer_shape(const PointerRecord* record) {
    if (!g_ev.mouse || !record) return;
    hardware().mouse_shape(record->hot_x, record->hot_y, record->masks);
}

bool ms_left_down() {
    if (!g_ev.mouse) return false;
    uint16_t buttons = 0;
    int16_t x = 0, y = 0;
    hardware().mouse_state(&buttons, &x, &y);
    return buttons & 1;
}

bool ms_right_down() {
    if (!g_ev.mouse) return false;
    uint16_t buttons = 0;
    int16_t x = 0, y = 0;
    hardware().mouse_state(&buttons, &x, &y);
    return buttons & 2;
}

void ms_position(int* y, int* x) {
    if (!g_ev.mouse) {
        *y = -1;
        *x = -1;
        return;
    }
    uint16_t buttons = 0;
    int16_t mx = 0, my = 0;
    hardware().mouse_state(&buttons, &mx, &my);
    *y = my;
    *x = mx;
}

int hotkey_scan_code(int ch) {
    static const unsigned char kLetters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                               49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (ch >= 'a' && ch <= 'z') return kLetters[ch - 'a'];
    if (ch >= 'A' && ch <= 'Z') return kLetters[ch - 'A'];
    // '1' gives 2 and '9' gives 10; '0' follows with 11 because its key comes after 9. Characters
    // outside letters and digits give 0, no hot key.
    if (ch >= '1' && ch <= '9') return ch - '1' + 2;
    if (ch == '0') return 11;
    return 0;
}

void ev_set_busy_window(bool (*open)(), void (*close)()) {
    g_busy_open = open;
    g_busy_close = close;
}

// Calls do not nest: a second begin is ignored, and the first busy_end finishes the busy state. If
// no busy window can be opened the flag stays off, so busy_end will not close one.
void busy_begin() {
    if (g_ev.busy) return;
    if (g_ev.mouse) {
        ms_set_pointer(3);
    } else if (!g_busy_open || !g_busy_open()) {
        return;
    }
    g_ev.busy = true;
}

void busy_end() {
    if (!g_ev.busy) return;
    if (g_ev.mouse) {
        ms_set_pointer(0);
    } else if (g_busy_close) {
        g_busy_close();
    }
    g_ev.busy = false;
}

bool busy_active() {
    return g_ev.busy;
}
