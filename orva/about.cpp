/*
 * Runs two nested boxes, each until its item 1 is chosen or the application fails; item 2 of the
 * first opens the second, and the first resumes once that closes.
 */
#include "orva/about.h"

#include "orva/app_state.h"
#include "orva/entry_dialog.h"

namespace {

constexpr int kAboutCannotOpen = 1109;

// The second box, closed by its item 1.
void more_box() {
    Dialog* d = open_entry_dialog(247, 248);
    if (!d) return;
    while (!app_failed() && dlg_next(nullptr) != 1) {
    }
    dlg_destroy(d);
}

} // namespace

void about_box() {
    Dialog* d = open_entry_dialog(245, 246);
    if (!d) {
        app_error = kAboutCannotOpen;
        return;
    }
    while (!app_failed()) {
        const int item = dlg_next(nullptr);
        if (item == 1) break;
        if (item == 2) more_box();
    }
    dlg_destroy(d);
}
