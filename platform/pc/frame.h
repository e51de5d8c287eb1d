// The frame decoder: turns the emulated display state into a picture (one palette index a
// pixel at the mode's own resolution) and, in text modes, into characters and attributes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // width * height palette indexes, row by row
    std::vector<uint32_t> palette; // 0xRRGGBB per index
    uint8_t border = 0;            // palette index of the border (overscan)
    bool double_rows = false;      // 640 x 200 modes: rows shown twice for the aspect
};

// The picture now; with_pointer draws the mouse pointer over it when it is visible.
Frame decode_frame(bool with_pointer);

struct TextScreen {
    int columns = 0;
    int rows = 0;
    std::vector<uint16_t> cells; // character in the low byte, attribute in the high byte
    int cursor_row = -1;         // -1 when the cursor is hidden or parked off the screen
    int cursor_column = -1;
    bool blink = true;       // attribute bit 7 blinks (else: bright background)
    bool monochrome = false; // MDA attributes
};

// The text screen when the active display shows a text mode; false in graphics.
bool decode_text(TextScreen& out);

// The text screen as UTF-8 lines (code page 437), then a blank line and the attributes as
// hexadecimal rows: the headless text snapshot.
std::string text_snapshot(const TextScreen& screen);

// Code page 437 byte to UTF-8 (the graphic forms of 00h-1Fh and 7Fh).
const char* cp437_to_utf8(uint8_t c);

} // namespace pc
