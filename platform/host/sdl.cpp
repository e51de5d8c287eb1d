// The window presenter (SDL2).
#include "platform/host/internal/presenters.h"

namespace host {

std::unique_ptr<pc::Presenter> make_sdl() {
    return nullptr;
}

} // namespace host
