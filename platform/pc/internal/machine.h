// The state of the emulated PC, shared by the modules of platform/pc. Nothing outside
// platform/ includes this.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace pc::detail {

enum class Card : uint8_t { none, mda, hercules, cga, mcga, toshiba, sharp, ega, vga };

inline bool is_ega_class(Card c) {
    return c == Card::ega || c == Card::vga;
}

struct Crtc {
    uint8_t index = 0;
    std::array<uint8_t, 32> reg{};
};

// The adapter at 3D4h / B800h: the CGA family, or an EGA / VGA (which also has A000h and
// moves to 3B4h / B000h for monochrome modes).
struct ColourCard {
    Card card = Card::none;
    Crtc crtc;
    uint8_t mode_reg = 0;        // 3D8h (CGA family)
    uint8_t colour_reg = 0;      // 3D9h
    std::vector<uint8_t> linear; // 32 KB: text, CGA graphics and mode 74h
    uint32_t status_reads = 0;
    // EGA / VGA
    uint8_t switches = 0;                       // INT 10h AH=12h CL
    bool mono_display = false;                  // an EGA on a monochrome display
    std::array<std::vector<uint8_t>, 4> planes; // 64 KB each
    std::array<uint8_t, 4> latch{};
    uint8_t seq_index = 0;
    std::array<uint8_t, 8> seq{};
    uint8_t gc_index = 0;
    std::array<uint8_t, 16> gc{};
    uint8_t attr_index = 0;
    bool attr_data_next = false;
    std::array<uint8_t, 32> attr{};
    uint8_t dac_read = 0, dac_write = 0, dac_step = 0;
    std::array<std::array<uint8_t, 3>, 256> dac{};
    uint8_t misc = 0x63; // bit 0: CRTC at 3D4h
};

// The adapter at 3B4h / B000h: MDA or Hercules.
struct MonoCard {
    Card card = Card::none;
    Crtc crtc;
    uint8_t mode_reg = 0;     // 3B8h
    uint8_t config = 0;       // 3BFh (Hercules)
    std::vector<uint8_t> mem; // 4 KB (MDA) or 64 KB (Hercules)
    uint32_t status_reads = 0;
};

struct MouseState {
    bool installed = true;
    bool reset_fails = false;
    bool in_use = false; // the program has reset the driver
    int show = -1;
    int x = 0, y = 0;
    uint16_t buttons = 0;
    struct Counter {
        uint16_t count = 0;
        int16_t x = 0, y = 0;
    };
    std::array<Counter, 2> press{}, release{};
    int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
    int hot_x = 0, hot_y = 0;
    std::array<uint16_t, 32> masks{};
};

struct Machine {
    std::string name;
    ColourCard colour;
    MonoCard mono;
    std::vector<uint8_t> mem;        // 1 MB: RAM, ROM images, the BIOS data area
    std::vector<bool> page_mapped;   // per 4 KB outside video memory: RAM or ROM present
    std::vector<bool> page_writable; // per 4 KB: RAM
    bool a000_ram = false;           // RAM at A000h with no EGA (the Sharp's external CRT)
    bool video_rom = false;          // fonts at C000h (EGA, VGA, MCGA)
    uint8_t start_mode = 3;
    bool mode74_anywhere = true;
    uint64_t generation = 1;
    // keyboard
    std::deque<uint16_t> keys;
    // clock
    bool virtual_clock = false;
    uint64_t virtual_ticks_256 = 0; // in 1/256 tick
    uint32_t real_start_ticks = 0;
    int64_t real_start_ns = 0;
    // mouse
    MouseState mouse;
    // printer
    long paper_out_left = 0;
    uint32_t beeps = 0;
};

// The machine, built on first use from YX_MACHINE (every port and memory access asks for
// it, so the test for a built machine is inline).
extern Machine* g_current;
Machine& first_machine();
inline Machine& m() {
    return g_current ? *g_current : first_machine();
}

// Linear addresses of fixed things.
constexpr uint32_t kBda = 0x400;
constexpr uint32_t kRomFont8 = 0xC0000;     // 256 x 8 at C000:0000
constexpr uint32_t kRomFont14 = 0xC0800;    // 256 x 14 at C000:0800
constexpr uint32_t kRomFont16 = 0xC1600;    // 256 x 16 at C000:1600
constexpr uint32_t kSysFont8 = 0xFFA6E;     // characters 0-127, 8 x 8, at F000:FA6E
constexpr uint32_t kSysFont8High = 0xFC000; // characters 128-255 at F000:C000 (vector 1Fh)
constexpr uint16_t kIretOffset = 0xFF53;    // F000:FF53 holds IRET
constexpr uint16_t kMouseOffset = 0xF000;   // F000:F000, the mouse driver's entry

// BIOS data area helpers.
uint8_t bda8(uint16_t off);
uint16_t bda16(uint16_t off);
void set_bda8(uint16_t off, uint8_t v);
void set_bda16(uint16_t off, uint16_t v);

// Mode set without telling the presenter (machine start).
void set_mode_quietly(uint8_t mode);
// True when the current BIOS mode is shown by the monochrome card.
bool mono_active();
void touch(); // video state changed

// The ROM glyphs of `height` rows (8, 14, 16).
const uint8_t* rom_font(int height);

// Video memory (A0000h-BFFFFh, less RAM at A000h) as the adapters map it: where the byte at
// linear address `a` lives, and how many bytes from `a` on lie in the same place, one after
// another (`room`). Every read and write of video memory goes through this map.
bool video_address(const Machine& mc, uint32_t a);
struct VideoSpan {
    enum Kind : uint8_t { none, planar, linear };
    Kind kind = none;         // none: nothing answers (reads FFh, writes are dropped)
    uint8_t* bytes = nullptr; // linear: the byte itself
    uint32_t planar_off = 0;  // planar: the offset in the four planes
    uint32_t room = 0;
};
VideoSpan video_span(Machine& mc, uint32_t a);

// Planar memory of an EGA / VGA.
uint8_t planar_read(ColourCard& c, uint32_t off);
void planar_write(ColourCard& c, uint32_t off, uint8_t v);
// The same for `n` bytes at rising offsets (off + n at most 64 KB): reads into `out`, writes
// from `in`, writes of one value, and each byte read from `src` written to `dst`.
void planar_read_block(ColourCard& c, uint32_t off, uint8_t* out, std::size_t n);
void planar_write_block(ColourCard& c, uint32_t off, const uint8_t* in, std::size_t n);
void planar_fill(ColourCard& c, uint32_t off, uint8_t v, std::size_t n);
void planar_move(ColourCard& c, uint32_t dst, uint32_t src, std::size_t n);

// The mouse range for a mode.
void mouse_mode_set(uint8_t mode, bool hercules_graphics);

} // namespace pc::detail
