// The emulated PC: its 1 MB address space, its I/O ports, its interrupt vector table and the
// choice of machine (YX_MACHINE). Video memory, ROM fonts and ROM signatures, the BIOS data area
// and the display adapters' registers answer here the way the hardware would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// Memory, addressed as segment:offset (linear = segment * 16 + offset, wrapping at 1 MB).
// Unmapped addresses read FFh and ignore writes; ROM ignores writes.
uint8_t peek8(uint16_t seg, uint16_t off);
uint16_t peek16(uint16_t seg, uint16_t off); // little-endian
void poke8(uint16_t seg, uint16_t off, uint8_t value);
void poke16(uint16_t seg, uint16_t off, uint16_t value);

// Host pointer to `len` contiguous bytes of plain RAM or ROM at seg:off (for reading ROM fonts
// in one go); nullptr when any part of the range is video memory, unmapped, or past 1 MB.
const uint8_t* far_ptr(uint16_t seg, uint16_t off, std::size_t len);

// I/O ports. Ports of absent hardware read FFh and ignore writes.
uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);
// Word output: the low byte goes to `port`, the high byte to `port + 1` (index then data).
void outpw(uint16_t port, uint16_t value);

// Interrupt vectors (the table at 0000:0000, four bytes an entry): DOS functions 35h and 25h.
struct FarPtr {
    uint16_t seg = 0;
    uint16_t off = 0;
};
FarPtr get_vector(uint8_t n);
void set_vector(uint8_t n, FarPtr v);

// The machine. The first use of any pc::, bios:: or mouse:: function builds the machine named
// by YX_MACHINE, or when it is unset the default profile (below). select_machine rebuilds it
// from scratch (memory cleared, start-up video mode set); false for an unknown profile name.
bool select_machine(std::string_view profile);
std::string machine_name();
// Where the default profile comes from: the presenter that will show the machine ("vga" for
// a window, "mda" for a terminal or headless) answers when the machine is first built,
// whatever the program did first (a display library detects the adapter before it opens the
// screen). Without an answer, "mda".
using DefaultProfile = std::string (*)();
void set_default_profile(DefaultProfile answer);
// Every profile name, for messages and tests.
std::string_view profile_names(); // "vga, mcga, ega, ..."

} // namespace pc
