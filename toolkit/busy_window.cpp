// The busy sign without a mouse: a small dialog (strings-file entries 20 and 21) that stays up
// while ORVA works. Keys typed meanwhile wait in the keyboard's queue for what comes next.
#include "toolkit/dialogs.h"
#include "toolkit/internal/dialogs_internal.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

namespace {

Dialog* g_busy = nullptr;

bool busy_open() {
    int16_t r[4];
    if (g_busy || !str_get_numbers(20, r, true)) return false;
    const char* t = str_get(21, true);
    if (!t) return false;
    // Pending redraws are done first, so that the picture saved under the window is whole.
    tk_internal::dialog_drain_window_events();
    g_busy = dlg_open(kDialogModal, Rect{r[0], r[1], r[2], r[3]}, nullptr, nullptr, t);
    if (g_busy) {
        // The window is drawn and made active; only window events are taken, never a key.
        while (!g_busy->window.active) {
            Event e;
            if (ev_get(&e, kEvMaskWindow)) tk_internal::dialog_window_event(e);
        }
        // The windows below may change while ORVA works: closing repaints them instead of
        // putting back an old picture.
        mem_free(g_busy->window.saved_under);
        g_busy->window.saved_under = nullptr;
    }
    str_release(21);
    return g_busy != nullptr;
}

void busy_close() {
    if (!g_busy) return;
    dlg_destroy(g_busy);
    g_busy = nullptr;
}

} // namespace

namespace tk_internal {

void busy_window_install() {
    ev_set_busy_window(busy_open, busy_close);
}

} // namespace tk_internal
