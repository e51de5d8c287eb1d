/*
 * Keeps one error code for the whole toolkit: a nonzero code set here hides the display's own,
 * clearing resets both, and beeps go to stderr without a display.
 */
#include "toolkit/internal/machine.h"
#include "toolkit/toolkit.h"

#include <cstdio>

namespace {

int g_error = 0;

} // namespace

int tk_error() {
    if (g_error == 0 && tk_internal::has_display()) return tk_internal::display().error();
    return g_error;
}

void tk_set_error(int code) {
    g_error = code;
}

void tk_clear_error() {
    g_error = 0;
    if (tk_internal::has_display()) tk_internal::display().clear_error();
}

void tk_beep() {
    if (tk_internal::has_display()) {
        tk_internal::display().beep();
    } else {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}
