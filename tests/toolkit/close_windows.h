// Closes every window a test left open, the front one first: a dialog with its items, any
// other window alone.
#pragma once

#include "toolkit/dialogs.h"
#include "toolkit/windows.h"

inline void close_every_window() {
    while (Window* w = win_front()) {
        if (Dialog* d = dlg_of(w)) {
            dlg_destroy(d);
        } else {
            win_close(w);
        }
    }
}
