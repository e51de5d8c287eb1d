// The collating sequence that stands when an answer file gives none (no \cseq field): every
// printable ASCII character from "!" to "~", each a main element of its own, in code order,
// with upper and lower case apart. KIVO's settings, ansq's dictionary default, the tests and
// the benchmarks all take it from here.
#pragma once

#include <string>
#include <vector>

namespace yx_data {

inline std::vector<std::string> default_main_sequence() {
    std::vector<std::string> main;
    for (char c = '!'; c <= '~'; ++c)
        main.emplace_back(1, c);
    return main;
}

} // namespace yx_data
