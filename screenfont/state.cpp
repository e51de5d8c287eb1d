// The library flag word, shared by every module of the library.
#include "screenfont/internal/state.h"
#include "screenfont/screen.h"

namespace sf::detail {

unsigned& library_flags() {
    // Being local to the function, the word is ready however early another module first calls in.
    static unsigned flags = 0;
    return flags;
}

void (*save_mode_changed)() = nullptr;

} // namespace sf::detail

using namespace sf::detail;

void sf_set_flags(unsigned bits) {
    const unsigned before = library_flags();
    library_flags() = (before | bits) & 0xFF;
    // The XOR leaves only bits that really changed, so setting a save-mode bit already set skips
    // the hook. The new word is stored first, so the hook sees it.
    if ((before ^ library_flags()) & SF_FLAG_SAVE_MONO && save_mode_changed) save_mode_changed();
}

void sf_clear_flags(unsigned bits) {
    const unsigned before = library_flags();
    library_flags() = before & ~bits & 0xFF;
    if ((before ^ library_flags()) & SF_FLAG_SAVE_MONO && save_mode_changed) save_mode_changed();
}

unsigned sf_test_flags(unsigned bits) {
    return library_flags() & bits;
}
