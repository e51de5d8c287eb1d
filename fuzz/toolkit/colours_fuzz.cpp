// Reads arbitrary bytes as a colour file.
#include "toolkit/colours.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Colours table[kColourPairs];
    colour_file_parse(reinterpret_cast<const char*>(data), size, table);
    return 0;
}
