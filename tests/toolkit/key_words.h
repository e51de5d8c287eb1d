// Key words as the keyboard gives them to the tests on the stand-in machine: the scan code in
// the high byte, the character in the low byte; and the shift-state bits that go with them.
#pragma once

#include "toolkit/events.h"

#include <cstdint>

namespace key_words {

constexpr uint16_t kEnter = 0x1C0D, kEsc = 0x011B, kTab = 0x0F09, kShiftTab = 0x0F00,
                   kSpace = 0x3920, kBackspace = 0x0E08, kInsert = 0x5200, kDelete = 0x5300,
                   kHome = 0x4700, kEnd = 0x4F00, kPgUp = 0x4900, kPgDn = 0x5100, kUp = 0x4800,
                   kDown = 0x5000, kLeft = 0x4B00, kRight = 0x4D00, kF1 = 0x3B00, kF10 = 0x4400;
constexpr uint8_t kShift = 0x01, kAlt = 0x08;

// The character typed: its scan code and itself.
inline uint16_t letter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return static_cast<uint16_t>(hotkey_scan_code(u) << 8 | u);
}
// The letter's key with Alt held (given with kAlt): the scan code alone.
inline uint16_t alt_letter(char c) {
    return static_cast<uint16_t>(hotkey_scan_code(static_cast<unsigned char>(c)) << 8);
}

} // namespace key_words
