// Display detection, screen modes and geometry.
#pragma once

#include <cstdint>

// Adapter types.
enum : int {
    SF_ADAPTER_MDA = 1, // MDA or none found: text only
    SF_ADAPTER_CGA = 2, // also MCGA
    SF_ADAPTER_EGA = 3,
    SF_ADAPTER_MCGA = 4, // becomes SF_ADAPTER_CGA
    SF_ADAPTER_VGA = 5,
    SF_ADAPTER_HERCULES = 6,
    SF_ADAPTER_SHARP_LCD = 8, // refused
    SF_ADAPTER_SHARP_CRT = 9, // refused
    SF_ADAPTER_TOSHIBA = 10,
};

// Library flag bits (sf_set_flags and friends).
enum : unsigned {
    SF_FLAG_OPEN = 0x01,      // the screen is open
    SF_FLAG_FONT = 0x02,      // a screen font is loaded
    SF_FLAG_CONTROLS = 0x08,  // console output interprets 7, 8, 9, 10, 13
    SF_FLAG_CODES = 0x10,     // bar codes in text are interpreted
    SF_FLAG_CODE25 = 0x20,    // byte 25 introduces a code too (the reversal program)
    SF_FLAG_SAVE_MONO = 0x40, // EGA/VGA rectangles saved as one bit plane
};

// What sf_info reports.
struct SfInfo {
    std::uint16_t adapter = 0;
    std::uint16_t graphics = 0;
    std::uint16_t cell_width = 0;
    std::uint16_t cell_height = 0;
    std::uint16_t screen_width = 0;
    std::uint16_t screen_height = 0;
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::uint16_t symbol_advance = 0;
    std::uint16_t symbol_height = 0;
    std::uint16_t font_width = 0;
    std::uint16_t font_height = 0;
    const char* font_path = "";
    std::uint16_t base_height = 0;
};

// Decides the adapter (forced_type 0 = detect) and remembers the charset file; 1 usable,
// 0 refused (error 3 or 4).
int sf_init(int forced_type, const char* charset_file);
// Opens the screen; 0 arguments take the defaults. 1, or 0 with error 8 or 9.
int sf_open(int graphics, int cell_width, int cell_height, int text_height, int second_height,
            int want_symbols);
// Sets the chosen mode again and clears the screen state.
void sf_reset();
// Restores the video mode and break-check state found at open.
void sf_close();
void sf_info(SfInfo* record);
const char* sf_version();

void sf_set_flags(unsigned bits);
void sf_clear_flags(unsigned bits);
unsigned sf_test_flags(unsigned bits);
