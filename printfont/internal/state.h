// State shared by the parts of the printer-font library: the loaded fonts (prtfont.cpp), the
// renderer (prtrender.cpp) and the printer driver (prtdriver.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace prt_internal {

inline constexpr int kMaxFont = 99;
inline constexpr std::uint8_t kCodeByte = 25; // leads printer codes towards a description

// One loaded font block, checked when it was loaded.
struct Font {
    std::vector<std::uint8_t> block; // the whole block, its length word first
    int passes = 1;                  // print passes its characters need (at least 1)
    int pass_feed = 0;               // line feed between passes, vertical units
    int space_units = 0;             // space units for one blanked character in a later pass
    std::string_view select;         // bytes sent when the font is selected
};

// The font in slot n (1 to 99), or nullptr.
const Font* font_slot(int n);
// Called by prt_load_fonts: resets the renderer for a new set of fonts.
void renderer_fonts_loaded();

// What the renderer needs to know about the output.
std::uint8_t code_lead(); // 25 with a description, '|' otherwise
int column_bytes();       // bytes per graphics column of the description, 0 = none
int default_spacing();    // line spacing the description sets at opening, 0 = unknown
// Sets a line spacing above 99, which no two-digit "v" code carries (description in use only).
void driver_spacing(int value);
// Called by prt_open once the output is open.
void renderer_output_opened();
// Called by prt_close before the output goes: nothing further is buffered there.
void renderer_output_closing();
// Feeds bytes of the rendered stream to the driver: driver_put for each, in one write when
// there is no description.
void driver_put_bytes(const char* bytes, std::size_t n);

// The largest printer file read: a larger one is no printer font or description.
inline constexpr std::size_t kLargestFile = 16u << 20;

// True when an allocation of `bytes` for what a loaded file holds should fail (the framework
// allocator's memory budget and the failure injection of the tests).
bool allocation_fails(std::size_t bytes);

// Reads a little-endian 16-bit word.
inline unsigned le16(const std::uint8_t* p) {
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

} // namespace prt_internal
