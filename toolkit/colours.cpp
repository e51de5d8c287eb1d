#include "toolkit/colours.h"

#include "toolkit/strings_scan.h"

#include <cstring>

namespace {

Colours g_table[kColourPairs] = {};

} // namespace

int colour_file_parse(const char* data, std::size_t size, Colours table[kColourPairs]) {
    std::size_t at = 0;
    int16_t values[2 * kColourPairs];
    for (int16_t& value : values) {
        if (at >= size) return 103;
        // One line read: up to 99 bytes, ending after a line feed.
        char line[100];
        std::size_t n = 0;
        while (at < size && n < sizeof line - 1) {
            char c = data[at++];
            line[n++] = c;
            if (c == '\n') break;
        }
        line[n] = '\0';
        long v = tk_internal::leading_number(line);
        // PC colour numbers only: anything else would reach the display code.
        if (v < 0 || v > 15) return 103;
        value = static_cast<int16_t>(v);
    }
    for (int k = 0; k < kColourPairs; ++k)
        table[k] = Colours{values[2 * k], values[2 * k + 1]};
    return 0;
}

Colours colour_pair(int pair) {
    if (pair < 0 || pair >= kColourPairs) pair = kAlertColours;
    return g_table[pair];
}

void colour_table_set(const Colours table[kColourPairs]) {
    std::memcpy(g_table, table, sizeof g_table);
}
