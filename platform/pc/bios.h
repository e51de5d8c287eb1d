// BIOS services of the emulated PC: video (INT 10h), keyboard (INT 16h), clock (INT 1Ah) and
// disk verify (INT 13h). Each function is one BIOS call with its inputs and result registers.
#pragma once

#include <cstdint>

namespace bios {

// INT 10h AH=00h: set the video mode (bit 7 set keeps the video memory). Modes known per
// machine: 2, 3, 6 and 74h on colour adapters (74h: Toshiba, and accepted on every colour
// adapter for tests), 7 on monochrome adapters, 10h and 12h on EGA and VGA; unknown modes
// are ignored as a BIOS does.
void set_video_mode(uint8_t mode);

struct VideoMode {
    uint8_t mode = 0;    // AL
    uint8_t columns = 0; // AH
    uint8_t page = 0;    // BH
};
VideoMode get_video_mode(); // INT 10h AH=0Fh

// INT 10h AH=0Bh: BH = 0 sets the border (text modes) or the foreground (CGA mode 6, Toshiba
// mode 74h) to BL; BH = 1 selects the CGA palette.
void set_color(uint8_t bh, uint8_t bl);
void set_overscan(uint8_t colour); // INT 10h AX=1001h (EGA, VGA)
void set_blink(bool blink);        // INT 10h AX=1003h: BL = 1 blink, 0 intensity (EGA, VGA)

// INT 10h AX=1130h: font information. BH = 1 the current font, 2 the 8x14, 3 the 8x8 and
// 6 the 8x16 ROM font. seg:off (ES:BP) points at 256 contiguous glyphs in the video ROM.
// Adapters without the service (MDA, CGA, Hercules) return all zero.
struct FontInfo {
    uint16_t seg = 0;            // ES
    uint16_t off = 0;            // BP
    uint16_t bytes_per_char = 0; // CX
    uint8_t rows_minus_1 = 0;    // DL
};
FontInfo font_info(uint8_t bh);

// INT 10h AX=1A00h: display combination. al = 1Ah when supported (VGA, MCGA), else unchanged
// (00h); active / inactive are the display combination codes (BL / BH).
struct DisplayCombination {
    uint8_t al = 0;
    uint8_t active = 0;
    uint8_t inactive = 0;
};
DisplayCombination display_combination();

// INT 10h AH=12h BL=10h: EGA information. Without an EGA BIOS bl stays 10h.
struct EgaInfo {
    uint8_t bh = 0;    // 0 colour, 1 monochrome
    uint8_t bl = 0x10; // memory: 3 = 256 KB
    uint8_t ch = 0;    // feature bits
    uint8_t cl = 0;    // switch settings
};
EgaInfo ega_info();

// INT 16h. Key words: low byte the character, high byte the scan code (character 0 = an
// extended key). key_read waits for a key (the presenter supplies it) and removes it;
// key_ready tells whether one is waiting and, with `peek`, gives it without removing it.
uint16_t key_read();                      // function 0
bool key_ready(uint16_t* peek = nullptr); // function 1
// Function 2: bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt, 4 Scroll Lock, 5 Num Lock,
// 6 Caps Lock, 7 Insert (also at 40:17).
uint8_t shift_state();

// INT 1Ah function 0: the tick count (18.2 a second), CX:DX as one 32-bit number.
uint32_t ticks();

// INT 13h AH=04h: verify sectors. Returns AH: 0 done, 80h time-out (drive not ready),
// 01h bad command (no such unit).
uint8_t disk_verify(uint8_t drive, uint8_t head, uint8_t track, uint8_t sector, uint8_t count);

} // namespace bios
