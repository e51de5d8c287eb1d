/*
 * Copies an optional strings-file text, so that its entry can be released at once.
 */
#include "orva/internal/entry_text.h"

#include "toolkit/strings.h"

namespace orva_internal {

std::string entry_text(int number) {
    const char* text = str_get(number, true);
    if (!text) return {};
    std::string copy = text;
    str_release(number);
    return copy;
}

} // namespace orva_internal
