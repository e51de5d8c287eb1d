// The fuzz targets of KIVO's paths: the program's messages go nowhere, and no key is ever read
// from a terminal (the message channel and the replies go through screen hooks that do
// nothing).
#pragma once

#include "framework/utilit.h"

inline void quiet_run() {
    static bool done = [] {
        ScreenHooks hooks;
        hooks.put_text = [](const char*) {};
        hooks.put_char = [](int) {};
        hooks.read_key = [] { return -1; };
        hooks.poll_key = [] { return -1; };
        set_screen_hooks(hooks);
        screen_output = true;
        return true;
    }();
    (void)done;
}
