// The terminal presenter.
#include "platform/host/internal/presenters.h"

namespace host {

std::unique_ptr<pc::Presenter> make_tty() {
    return nullptr;
}

} // namespace host
