// The base character sets (code page 437, 8 pixels wide), compiled from the text art in
// data/basefont: 256 glyphs of `height` bytes each, character 0 first, bit 7 the leftmost pixel.
#pragma once

#include <cstdint>

namespace basefont {

extern const uint8_t kRows8[256 * 8];
extern const uint8_t kRows10[256 * 10];
extern const uint8_t kRows14[256 * 14];
extern const uint8_t kRows16[256 * 16];
// 9 x 14 cells of the monochrome adapters: bit 8 the leftmost pixel.
extern const uint16_t kCells9x14[256 * 14];

} // namespace basefont
