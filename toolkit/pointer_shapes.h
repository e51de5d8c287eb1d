// The sixteen built-in mouse pointer shapes, in the mouse driver's format.
#pragma once

#include <cstdint>

struct PointerShape {
    int16_t hot_x;
    int16_t hot_y;
    uint16_t screen_mask[16]; // AND mask, bit 15 the leftmost pixel
    uint16_t cursor_mask[16]; // XOR mask
};

extern const PointerShape kPointerShapes[16];
