// A base set for the "copy" lines of fuzzed font sources: every code 0..255 has a glyph of
// 16 rows.
#pragma once

#include "data/screenfonts/chs_compiler.h"

inline const chs::BaseSet& synthetic_base() {
    static const chs::BaseSet base = [] {
        chs::BaseSet b;
        for (int code = 0; code < 256; ++code)
            for (int row = 0; row < 16; ++row)
                b[code].push_back(static_cast<unsigned char>(code ^ (row * 17)));
        return b;
    }();
    return base;
}
