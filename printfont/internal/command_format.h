// Printer description strings to the bytes sent to the printer.
#pragma once

#include <string>
#include <string_view>

namespace prt_internal {

// The bytes of a command string. The stored bytes 128, 165 and 220 stand for NUL, "%" and "\".
// When `formatted`, the conversions "%d" (with an optional 0 flag and a width), "%c" and "%%"
// take the number n; any other "%" sequence is sent as it stands. A string never chooses what
// else is read: there is only the one number.
std::string format_command(std::string_view stored, bool formatted, int n);

// The stored byte as it is sent (the three escape bytes with their high bit cleared).
inline char unescape_byte(unsigned char c) {
    if (c == 128 || c == 165 || c == 220) return static_cast<char>(c & 0x7F);
    return static_cast<char>(c);
}

} // namespace prt_internal
