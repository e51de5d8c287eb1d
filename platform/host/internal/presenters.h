// The window and terminal presenters; each returns nullptr when it cannot run here.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/presenter.h"

namespace host {

// `why` says why there is no window when there is none.
std::unique_ptr<pc::Presenter> make_sdl(const std::string& title, std::string& why);
// Whether a display is named for a window to open on (DISPLAY, WAYLAND_DISPLAY or
// SDL_VIDEODRIVER); make_sdl tries nothing without one.
bool display_named();
// Whether a window can open on the display named: for this machine's own X server whether
// its socket answers, else SDL's video is started to see (once; make_sdl builds on it).
bool display_opens();
std::unique_ptr<pc::Presenter> make_tty();

// Console key reads (dos::key_read, con_getch, the key poll) come from the presenter while on.
void console_keys(bool on);

} // namespace host
