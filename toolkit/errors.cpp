#include "toolkit/internal/display_hooks.h"
#include "toolkit/toolkit.h"

#include <cstdio>

namespace {

int g_error = 0;
tk_internal::DisplayHooks g_hooks;

} // namespace

namespace tk_internal {

void set_display_hooks(DisplayHooks hooks) {
    g_hooks = hooks;
}

} // namespace tk_internal

int tk_error() {
    if (g_error == 0 && g_hooks.error) return g_hooks.error();
    return g_error;
}

void tk_set_error(int code) {
    g_error = code;
}

void tk_beep() {
    if (g_hooks.beep) {
        g_hooks.beep();
    } else {
        std::fputc('\a', stderr);
        std::fflush(stderr);
    }
}
