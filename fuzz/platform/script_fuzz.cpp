// The headless script parser on arbitrary text: it accepts or reports a line, never more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/internal/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::Step> steps;
    std::string error;
    if (!host::parse_script(text, steps, error) && error.empty()) __builtin_trap();
    return 0;
}
