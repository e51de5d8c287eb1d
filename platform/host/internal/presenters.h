// The window and terminal presenters; each returns nullptr when it cannot run here.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/presenter.h"

namespace host {

std::unique_ptr<pc::Presenter> make_sdl(const std::string& title);
std::unique_ptr<pc::Presenter> make_tty();

// Console key reads (dos::key_read, con_getch, the key poll) come from the presenter while on.
void console_keys(bool on);

} // namespace host
