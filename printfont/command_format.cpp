// Our own formatter for printer description strings: it knows only the conversions the
// command table uses, so a description file can never act as a general printf format.
#include "printfont/internal/command_format.h"

#include <cstdio>

namespace prt_internal {

std::string format_command(std::string_view stored, bool formatted, int n) {
    std::string out;
    out.reserve(stored.size() + 8);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        auto c = static_cast<unsigned char>(stored[i]);
        if (!formatted || c != '%') {
            out += unescape_byte(c);
            continue;
        }
        std::size_t j = i + 1;
        if (j < stored.size() && stored[j] == '%') {
            out += '%';
            i = j;
            continue;
        }
        if (j < stored.size() && stored[j] == 'c') {
            out += static_cast<char>(n & 0xFF);
            i = j;
            continue;
        }
        bool zero = false;
        if (j < stored.size() && stored[j] == '0') {
            zero = true;
            ++j;
        }
        int width = 0;
        while (j < stored.size() && stored[j] >= '0' && stored[j] <= '9' && width < 100) {
            width = width * 10 + (stored[j] - '0');
            ++j;
        }
        if (j < stored.size() && stored[j] == 'd') {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%d", n);
            std::string_view d(digits);
            std::string_view sign;
            if (!d.empty() && d[0] == '-') {
                sign = d.substr(0, 1);
                d.remove_prefix(1);
            }
            std::size_t len = sign.size() + d.size();
            std::size_t pad = static_cast<std::size_t>(width) > len ? width - len : 0;
            if (!zero) out.append(pad, ' ');
            out += sign;
            if (zero) out.append(pad, '0');
            out += d;
            i = j;
            continue;
        }
        out += '%'; // not a conversion we know: the "%" is sent as it stands
    }
    return out;
}

} // namespace prt_internal
