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
// by YX_MACHINE (default: see default_machine_name). select_machine rebuilds it from scratch
// (memory cleared, start-up video mode set); false for an unknown profile name.
bool select_machine(std::string_view profile);
std::string machine_name();
// The profile used when YX_MACHINE is unset: "vga" when a window is shown, else "mda".
// The presenter sets it before the machine is first used.
void set_default_machine_name(std::string_view profile);
// Every profile name, for messages and tests.
std::string_view profile_names(); // "vga, mcga, ega, ..."

} // namespace pc
