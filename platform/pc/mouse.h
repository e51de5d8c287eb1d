// The mouse driver of the emulated PC (INT 33h functions 0 to 9). Coordinates are in the
// driver's virtual range, which each video mode set resets to the mode's pixels (text modes
// 640 x 200, cells of 8). Buttons: 0 left, 1 right; state bits: 1 left, 2 right.
// Whether a driver is installed at all shows in vector 33h (YX_MOUSE).
#pragma once

#include <cstdint>

namespace mouse {

struct ResetResult {
    uint16_t ax = 0;      // FFFFh: driver installed
    uint16_t buttons = 0; // BX
};
ResetResult reset(); // 0: pointer hidden (counter -1), centred, arrow shape, counters cleared
void show();         // 1: show counter + 1 (at most 0); the pointer is visible at 0
void hide();         // 2: show counter - 1

struct State {
    uint16_t buttons = 0; // BX
    int16_t x = 0;        // CX
    int16_t y = 0;        // DX
};
State state();                           // 3
void set_position(int16_t x, int16_t y); // 4

struct ButtonInfo {
    uint16_t count = 0;   // BX: presses (releases) since the last call; the count is reset
    int16_t x = 0;        // CX: position of the last press (release)
    int16_t y = 0;        // DX
    uint16_t buttons = 0; // AX: current button state
};
ButtonInfo press_info(uint16_t button);     // 5
ButtonInfo release_info(uint16_t button);   // 6
void set_x_range(int16_t min, int16_t max); // 7
void set_y_range(int16_t min, int16_t max); // 8
// 9: graphics pointer: hot spot, then 16 words of screen (AND) mask and 16 words of cursor
// (XOR) mask, bit 15 of each word the leftmost pixel.
void set_graphics_cursor(int16_t hot_x, int16_t hot_y, const uint16_t masks[32]);

// For the presenter's pointer overlay.
bool pointer_visible();

} // namespace mouse
