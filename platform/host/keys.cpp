// Key names and characters to BIOS key words.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/host/internal/keys.h"
#include "platform/pc/frame.h"

namespace host {
namespace {

// Set-1 scan codes of the US layout: unshifted and shifted character of each key.
struct KeyCap {
    // `plain` is also how key_by_name reaches a letter, because it lower-cases names before the
    // lookup.
    char plain, shifted;
    uint8_t scan;
};
// No character stands in two rows, so the order of the rows does not matter. Space has the same
// character in both columns, which key_for_char has to allow for.
constexpr KeyCap kCaps[] = {
    {'1', '!', 0x02}, {'2', '@', 0x03},  {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08},  {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D},  {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14},  {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19},  {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20},  {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25},  {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30},  {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},  {' ', ' ', 0x39},
};

// Each word holds the scan code in its high byte and the character in its low byte: 0x1C0D is scan
// code 1Ch with character 0Dh. Names must be lower case, since key_by_name lower-cases its input
// before comparing.
struct Special {
    const char* name;
    uint16_t plain, shift, ctrl, alt;
};
constexpr Special kSpecials[] = {
    {"enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},     {"esc", 0x011B, 0x011B, 0x011B, 0x0100},
    {"escape", 0x011B, 0x011B, 0x011B, 0x0100},    {"tab", 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00}, {"space", 0x3920, 0x3920, 0x3920, 0x3920},
    {"up", 0x4800, 0x4800, 0x8D00, 0x9800},        {"down", 0x5000, 0x5000, 0x9100, 0xA000},
    {"left", 0x4B00, 0x4B00, 0x7300, 0x9B00},      {"right", 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"home", 0x4700, 0x4700, 0x7700, 0x9700},      {"end", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"pgup", 0x4900, 0x4900, 0x8400, 0x9900},      {"pgdn", 0x5100, 0x5100, 0x7600, 0xA100},
    {"insert", 0x5200, 0x5200, 0x9200, 0xA200},    {"delete", 0x5300, 0x5300, 0x9300, 0xA300},
};

// Matches either character of a key, so a caller that cares which one it was must compare again.
// The result points into the constant table and is null for control codes and bytes from 7Fh up.
const KeyCap* cap_of(char c) {
    for (const auto& k : kCaps)
        if (k.plain == c || k.shifted == c) return &k;
    return nullptr;
}

} // namespace

// Answers for letters and digits only; punctuation gives 0 even though kCaps has its scan code.
// The casts to unsigned char matter because tolower and isalnum are undefined for negative values.
uint8_t scan_of(char ch) {
    const KeyCap* k = cap_of(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    return k && std::isalnum(static_cast<unsigned char>(ch)) ? k->scan : 0;
}

// Enter, Tab, Backspace and Esc are tested by hand first. Their codes 13, 10, 9 and 8 also lie in
// the Ctrl+letter range below, where 13 would come out as Ctrl+M (0x320D) instead of 0x1C0D.
// `shifted` may be null.
uint16_t key_for_char(uint8_t ch, bool* shifted) {
    if (shifted) *shifted = false;
    if (ch == '\r' || ch == '\n') return 0x1C0D;
    if (ch == '\t') return 0x0F09;
    if (ch == 8) return 0x0E08;
    if (ch == 27) return 0x011B;
    // Ctrl+letter: 3 becomes 'c', whose scan code 2Eh gives 0x2E03.
    if (ch >= 1 && ch <= 26)
        return static_cast<uint16_t>(scan_of(static_cast<char>('a' + ch - 1)) << 8 | ch);
    if (ch < 128) {
        if (const KeyCap* k = cap_of(static_cast<char>(ch))) {
            // 'A' gives 0x1E41 and reports Shift. The second test keeps Space, the same character
            // with or without Shift, from being reported as shifted.
            if (shifted) *shifted = k->shifted == static_cast<char>(ch) && k->plain != k->shifted;
            return static_cast<uint16_t>(k->scan << 8 | ch);
        }
    }
    // Codes with no key in the table, such as 127 and everything from 128 up, go out with scan
    // code 0.
    return ch;
}

// Strips the modifiers from the front, then tries in turn a hex word, Ctrl+Break, the named keys,
// the function keys and a single character. On false `key` may already hold the modifiers, so
// callers must not use it.
bool key_by_name(std::string_view name, NamedKey& key) {
    key = NamedKey{};
    uint8_t mods = 0;
    std::string rest(name);
    for (auto& c : rest)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (;;) {
        auto plus = rest.find('+');
        // A plus sign at the start or end is not a separator, which leaves the + key itself
        // nameable: "ctrl++" loses "ctrl+" and stops with "+" as the key.
        if (plus == std::string::npos || plus == 0 || plus + 1 == rest.size()) break;
        std::string mod = rest.substr(0, plus);
        if (mod == "shift")
            mods |= kLeftShift;
        else if (mod == "ctrl")
            mods |= kCtrl;
        else if (mod == "alt")
            mods |= kAlt;
        else
            return false;
        rest = rest.substr(plus + 1);
    }
    key.shift = mods;
    // A raw key word such as "0x1c0d". Trailing characters that are not hex digits, or a value
    // over 16 bits, make the name invalid.
    if (rest.size() > 2 && rest[0] == '0' && rest[1] == 'x') {
        char* end = nullptr;
        unsigned long v = std::strtoul(rest.c_str() + 2, &end, 16);
        if (*end || v > 0xFFFF) return false;
        key.word = static_cast<uint16_t>(v);
        return true;
    }
    // "break" without Ctrl falls through all the cases below and is refused.
    if (rest == "break" && (mods & kCtrl)) {
        key.ctrl_break = true;
        return true;
    }
    for (const auto& s : kSpecials) {
        if (rest == s.name) {
            // With several modifiers Alt wins over Ctrl, and Ctrl over Shift: "ctrl+alt+up" gives
            // 0x9800, while key.shift still carries both bits.
            key.word = (mods & kAlt)         ? s.alt
                       : (mods & kCtrl)      ? s.ctrl
                       : (mods & kLeftShift) ? s.shift
                                             : s.plain;
            return true;
        }
    }
    // The length test leaves a lone "f" to the single-character case further down.
    if (rest.size() >= 2 && rest[0] == 'f' && std::isdigit(static_cast<unsigned char>(rest[1]))) {
        int n = std::atoi(rest.c_str() + 1);
        if (n < 1 || n > 12 || rest.size() > 3) return false;
        uint8_t scan = 0;
        if (n <= 10) {
            // F1 to F10 have consecutive scan codes from a base for each modifier: Shift+F3 is
            // 0x54 + 2 = 0x56, so the word is 0x5600.
            uint8_t base = (mods & kAlt)         ? 0x68
                           : (mods & kCtrl)      ? 0x5E
                           : (mods & kLeftShift) ? 0x54
                                                 : 0x3B;
            scan = static_cast<uint8_t>(base + n - 1);
        } else {
            // F11 and F12 do not continue those runs and have bases of their own: Alt+F12 is 0x8B
            // + 1 = 0x8C.
            uint8_t base = (mods & kAlt)         ? 0x8B
                           : (mods & kCtrl)      ? 0x89
                           : (mods & kLeftShift) ? 0x87
                                                 : 0x85;
            scan = static_cast<uint8_t>(base + n - 11);
        }
        key.word = static_cast<uint16_t>(scan << 8);
        return true;
    }
    if (rest.size() == 1) {
        // Already lower case here, so "A" gives 0x1E61 just as "a" does; the capital, 0x1E41,
        // needs "shift+a".
        char c = rest[0];
        const KeyCap* k = cap_of(c);
        if (!k) return false;
        if (mods & kAlt) {
            if (std::isdigit(static_cast<unsigned char>(c))) {
                // Alt with the digit row has its own codes, with 0 after 9: Alt+1 is 0x7800, Alt+9
                // is 0x8000 and Alt+0 is 0x8100.
                key.word = static_cast<uint16_t>((c == '0' ? 0x81 : 0x78 + (c - '1')) << 8);
            } else {
                key.word = static_cast<uint16_t>(k->scan << 8);
            }
        } else if (mods & kCtrl) {
            // Only letters have a Ctrl word here; "ctrl+1" is refused. Ctrl+C gives 0x2E03, the
            // same word key_for_char makes from byte 3.
            if (!std::isalpha(static_cast<unsigned char>(c))) return false;
            key.word = static_cast<uint16_t>(k->scan << 8 | (c - 'a' + 1));
        } else if (mods & kLeftShift) {
            key.word = static_cast<uint16_t>(k->scan << 8 | static_cast<uint8_t>(k->shifted));
        } else {
            key.word = static_cast<uint16_t>(k->scan << 8 | static_cast<uint8_t>(k->plain));
        }
        return true;
    }
    return false;
}

// Searches backwards: the code point is encoded as UTF-8 and compared with the text of each
// upper-half character, the lowest match winning. `out` is left alone on false.
bool cp437_from_unicode(uint32_t cp, uint8_t& out) {
    if (cp >= 0x20 && cp < 0x7F) {
        out = static_cast<uint8_t>(cp);
        return true;
    }
    // Zeroed and longer than the three bytes written at most, so strcmp finds its end.
    char utf8[5] = {};
    if (cp < 0x80) {
        utf8[0] = static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: 0xC0 | 3, then 0x80 | 0x29.
        utf8[0] = static_cast<char>(0xC0 | cp >> 6);
        utf8[1] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        utf8[0] = static_cast<char>(0xE0 | cp >> 12);
        utf8[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        utf8[2] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Code page 437 has no character beyond U+FFFF, so four-byte forms are not built.
        return false;
    }
    for (int c = 128; c < 256; ++c) {
        if (std::strcmp(pc::cp437_to_utf8(static_cast<uint8_t>(c)), utf8) == 0) {
            out = static_cast<uint8_t>(c);
            return true;
        }
    }
    return false;
}

} // namespace host

namespace host {
namespace {

// The key of a CSI or SS3 sequence: final byte and its first two numeric parameters.
bool csi_key(char final, int p1, int p2, NamedKey& key) {
    const char* name = nullptr;
    // Indexed by the first parameter, which counts from 1; home and end appear twice because
    // terminals differ in the number they send.
    static const char* const kTilde[] = {nullptr, "home", "insert", "delete", "end",
                                         "pgup",  "pgdn", "home",   "end"};
    char fname[4] = {};
    switch (final) {
    case 'A':
        name = "up";
        break;
    case 'B':
        name = "down";
        break;
    case 'C':
        name = "right";
        break;
    case 'D':
        name = "left";
        break;
    case 'H':
        name = "home";
        break;
    case 'F':
        name = "end";
        break;
    case 'P':
        name = "f1";
        break;
    case 'Q':
        name = "f2";
        break;
    case 'R':
        name = "f3";
        break;
    case 'S':
        name = "f4";
        break;
    case 'Z':
        name = "tab";
        // Goes through the modifier arithmetic below as Shift, so the name becomes "shift+tab" and
        // the word 0x0F00.
        p2 = 2;
        break; // back tab: Shift+Tab
    case '~':
        if (p1 >= 1 && p1 <= 8) {
            name = kTilde[p1];
        } else {
            // The numbers skip 16 and 22, hence a search instead of a subtraction: 17 is at index
            // 5 and gives "f6".
            static const int kF[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
            for (int i = 0; i < 12; ++i)
                if (kF[i] == p1) {
                    std::snprintf(fname, sizeof fname, "f%d", i + 1);
                    name = fname;
                }
        }
        break;
    default:
        break;
    }
    if (!name) return false;
    std::string full;
    // ESC [ 1 ; 5 C has p2 = 5, so mods is 4 and the name is "ctrl+right", word 0x7400. A missing
    // parameter is 0 and means no modifier.
    int mods = p2 > 1 ? p2 - 1 : 0; // xterm: 1 + (1 Shift, 2 Alt, 4 Ctrl)
    if (mods & 4) full += "ctrl+";
    if (mods & 2) full += "alt+";
    if (mods & 1) full += "shift+";
    full += name;
    return key_by_name(full, key) || key_by_name(name, key);
}

// A plain byte (no ESC before it).
bool byte_key(uint8_t b, NamedKey& key) {
    key = NamedKey{};
    switch (b) {
    case 0x7F:
        return key_by_name("backspace", key);
    case 0x08:
        return key_by_name("ctrl+backspace", key);
    case 0x09:
        return key_by_name("tab", key);
    case 0x0D:
    case 0x0A:
        return key_by_name("enter", key);
    case 0x1B:
        return key_by_name("esc", key);
    case 0x1C:
        return key_by_name("ctrl+break", key);
    default:
        break;
    }
    if (b >= 1 && b <= 26) {
        char name[8] = "ctrl+a";
        name[5] = static_cast<char>('a' + b - 1);
        return key_by_name(name, key);
    }
    // The control codes still left, 0 and 1Dh to 1Fh, give no key.
    if (b < 0x20) return false;
    bool shifted = false;
    // A terminal sends the character and not the Shift key, so Shift is inferred from it: 'A' sets
    // kLeftShift, 'a' does not.
    key.word = key_for_char(b, &shifted);
    key.shift = shifted ? kLeftShift : 0;
    return true;
}

} // namespace

// Returns how many bytes to remove from the front of `in`. 0 asks the caller to come back with
// more input; for input that is not empty it is returned only while `more_may_come` is true, so a
// loop passing false always advances. A count above 0 with `got` false means the bytes were
// dropped or were a mouse report.
size_t decode_terminal_key(std::string_view in, bool more_may_come, NamedKey& key, bool& got,
                           TermMouse* mouse) {
    got = false;
    key = NamedKey{};
    if (mouse) *mouse = TermMouse{};
    if (in.empty()) return 0;
    uint8_t b = static_cast<uint8_t>(in[0]);
    if (b == 0x1B) {
        // A lone ESC may be the Esc key or the start of a sequence, so it counts as the key only
        // once nothing more is expected.
        if (in.size() == 1) {
            if (more_may_come) return 0;
            got = byte_key(b, key);
            return 1;
        }
        char kind = in[1];
        if (kind == '\x1B') { // ESC ESC: the first is the Esc key itself
            got = byte_key(b, key);
            return 1;
        }
        if (kind == '[' || kind == 'O') {
            // CSI: parameters (digits and ;) then a final byte 40h-7Eh; SS3: one final byte.
            size_t i = 2;
            char marker = 0; // a private parameter marker: '<' for mouse reports
            if (kind == '[' && i < in.size() && in[i] >= '<' && in[i] <= '?') marker = in[i++];
            int params[3] = {0, 0, 0};
            int n = 0;
            while (i < in.size() && ((in[i] >= '0' && in[i] <= '9') || in[i] == ';')) {
                if (in[i] == ';') {
                    ++n;
                } else if (n < 3) {
                    // The cap keeps a long run of digits from overflowing the int. Parameters
                    // after the third are read past but not stored.
                    params[n] = std::min(params[n] * 10 + (in[i] - '0'), 10000);
                }
                ++i;
            }
            if (i == in.size()) {
                if (more_may_come) return 0;
                if (i == 2) { // ESC [ or ESC O alone: Alt with that key
                    got = key_by_name(std::string("alt+") + static_cast<char>(std::tolower(kind)),
                                      key);
                    return 2;
                }
                return i; // a cut sequence: dropped
            }
            char final = in[i];
            // The offending byte is not counted, so the next call starts with it; an ESC that
            // interrupts a sequence still opens its own.
            if (static_cast<uint8_t>(final) < 0x40 || static_cast<uint8_t>(final) > 0x7E)
                return i; // not a sequence after all: drop what was read
            if (marker == '<' && (final == 'M' || final == 'm')) {
                // Button bits: 0 left, 1 middle, 2 right, 3 none; 32 a move; 64 the wheel.
                int bits = params[0];
                // Reports count cells from 1 and TermMouse from 0. ESC [ < 2 ; 10 ; 5 M gives
                // column 9, row 4 and button 1 (right) down. The report is consumed even when the
                // caller passed no `mouse`.
                if (mouse && params[1] > 0 && params[2] > 0) {
                    mouse->valid = true;
                    mouse->column = params[1] - 1;
                    mouse->row = params[2] - 1;
                    int which = bits & 3;
                    // Moves and wheel turns update only the position; the middle button is left
                    // out too.
                    if (!(bits & (32 | 64)) && (which == 0 || which == 2)) {
                        mouse->button = which == 0 ? 0 : 1;
                        mouse->down = final == 'M';
                    }
                }
                return i + 1;
            }
            if (marker) return i + 1; // another private sequence: no key
            got = csi_key(final, params[0], params[1], key);
            return i + 1;
        }
        // ESC then a key: that key with Alt.
        NamedKey plain;
        // Goes one level deep only: the next byte is not ESC, '[' or 'O' here, so the inner call
        // takes the plain byte or UTF-8 path. If that has to wait, the ESC stays in the input with
        // it.
        size_t used = decode_terminal_key(in.substr(1), more_may_come, plain, got);
        if (used == 0) return 0;
        if (got) {
            uint8_t c = plain.word & 0xFF;
            std::string name = "alt+";
            if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
            // ESC f is looked up again as "alt+f" and gives 0x2100.
            if (c > 0x20 && c < 0x7F)
                got = key_by_name(name + static_cast<char>(c), key);
            else
                key = plain; // Alt with a control key: the key itself
        }
        return used + 1;
    }
    if (b < 0x80) {
        got = byte_key(b, key);
        return 1;
    }
    // UTF-8: one code page 437 character, scan code 0.
    int extra = (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // A stray continuation byte or an impossible lead byte is dropped alone.
    if (extra < 0) return 1;
    if (in.size() < static_cast<size_t>(extra) + 1) return more_may_come ? 0 : in.size();
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three following
    // bytes.
    uint32_t cp = b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        uint8_t c = static_cast<uint8_t>(in[static_cast<size_t>(k)]);
        // Drops only the bytes before the bad one, which may itself begin a valid key.
        if ((c & 0xC0) != 0x80) return static_cast<size_t>(k);
        cp = cp << 6 | (c & 0x3F);
    }
    uint8_t ch = 0;
    // C3 A9 decodes to U+00E9 and gives word 0x0082. A character outside code page 437 is consumed
    // without a key.
    if (cp437_from_unicode(cp, ch)) {
        key.word = ch;
        got = true;
    }
    return static_cast<size_t>(extra) + 1;
}

} // namespace host
