#include "orva/internal/entry_text.h"

#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

namespace orva_internal {

std::string entry_text(int number) {
    int error = tk_error();
    const char* text = str_get(number, true);
    if (!text) {
        tk_set_error(error);
        return {};
    }
    std::string copy = text;
    str_release(number);
    return copy;
}

} // namespace orva_internal
