// Key words of the BIOS keyboard (scan code << 8 | character), shared by the presenters.
#pragma once

#include <cstdint>
#include <string_view>

namespace host {

// Shift-state bits (40:17).
constexpr uint8_t kRightShift = 0x01, kLeftShift = 0x02, kCtrl = 0x04, kAlt = 0x08;

// A key by name with optional modifiers ("f10", "alt+f", "ctrl+c", "shift+tab", "0x1C0D",
// "ctrl+break"): its key word and the shift bits held while it is taken. False for an
// unknown name. Ctrl+Break gives word 0 with break set.
struct NamedKey {
    uint16_t word = 0;
    uint8_t shift = 0;
    bool ctrl_break = false;
};
bool key_by_name(std::string_view name, NamedKey& key);

// The key word of a typed code page 437 character (US layout for ASCII: the scan code of its
// key; other characters scan code 0), and whether it needs Shift.
uint16_t key_for_char(uint8_t ch, bool* shifted = nullptr);

// The scan code of a letter or digit key (0 otherwise).
uint8_t scan_of(char ch);

// Code page 437 byte for a Unicode code point; false when there is none.
bool cp437_from_unicode(uint32_t cp, uint8_t& out);

// Decodes the next key of what a terminal sent (UTF-8 text, control bytes, VT and xterm
// escape sequences; ESC before a key is Alt). Returns the bytes used, or 0 when `in` ends
// inside a sequence and more bytes may still come (`more_may_come`); then call again later.
// `got` is false for bytes that make no key (an unknown sequence, a stray byte). Ctrl+\ is
// Ctrl+Break.
// A mouse report (xterm's SGR form, ESC [ < b ; column ; row M or m) gives no key but fills
// `mouse`, when given: the cell from 0, the button (0 left, 1 right, -1 none: a move) and
// whether it went down or up.
struct TermMouse {
    bool valid = false;
    int column = 0, row = 0;
    int button = -1;
    bool down = false;
};
size_t decode_terminal_key(std::string_view in, bool more_may_come, NamedKey& key, bool& got,
                           TermMouse* mouse = nullptr);

} // namespace host
