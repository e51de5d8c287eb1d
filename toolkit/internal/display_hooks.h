// Links from the toolkit's core (errors, beep) to the display library, set once the screen
// side of the toolkit is linked in, so that the strings file and memory services work alone.
#pragma once

namespace tk_internal {

struct DisplayHooks {
    int (*error)() = nullptr; // the display library's error code
    void (*beep)() = nullptr; // the display library's beep
};

void set_display_hooks(DisplayHooks hooks);

} // namespace tk_internal
