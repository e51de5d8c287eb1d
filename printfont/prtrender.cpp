// Rendering text lines into print passes: font selection by "|fNN" codes, glyph output with
// the pass filter for characters taller than one print line, underline, spacing codes, the
// return to the normal line position after a multi-pass line, and page breaks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "printfont/internal/state.h"
#include "printfont/prt.h"

namespace prt_internal {
namespace {

struct Render {
    int font = 1;            // current font
    int line_font = 1;       // font at the start of the line being printed
    int pass = 0;            // pass being printed, 0 = first
    int line_passes = 1;     // passes of the current line
    int line_feed = 0;       // line feed between its passes
    int spacing = 0;         // line spacing asked for by the text
    int saved_spacing = 0;   // the normal line spacing, taken when a font is selected
    int printer_spacing = 0; // the spacing last sent to the printer
    bool underline = false;  // underline asked for
    bool underline_on = false;
    std::string pending = "|f01"; // font code carried out at the start of the next pass
    std::uint8_t lead = '|';
    std::string line;
};

Render g;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

void put(std::uint8_t b) {
    driver_put(b);
}

void put_code(char letter) {
    put(g.lead);
    put(static_cast<std::uint8_t>(letter));
}

void put_code_number(char letter, int value) {
    value = std::clamp(value, 0, 99);
    put_code(letter);
    put(static_cast<std::uint8_t>('0' + value / 10));
    put(static_cast<std::uint8_t>('0' + value % 10));
}

int passes_of(int font) {
    const Font* f = font_slot(font);
    return f ? f->passes : 1;
}

// A spacing as a "v" code, when it is above 0 and not what the printer has. Two digits carry
// at most 99: a larger spacing (only a description's own default can be one) goes to the driver
// directly, so the printer gets it back unchanged after a multi-pass line.
void emit_spacing(int value) {
    if (value <= 0 || value == g.printer_spacing) return;
    if (value > 99 && g.lead == kCodeByte) {
        driver_spacing(value);
    } else {
        put_code_number('v', value);
        value = std::min(value, 99);
    }
    g.printer_spacing = value;
}

// Moves the paper by `units` with the line feed that ends the line: as one "v" code when it
// fits in two digits, otherwise in line feeds of 99 units first.
void emit_move(int units) {
    while (units > 99) {
        emit_spacing(99);
        put('\n');
        units -= 99;
    }
    if (units == 0) {
        put_code_number('v', 0);
        g.printer_spacing = 0;
    } else {
        emit_spacing(units);
    }
}

void sync_underline() {
    if (!g.underline) return;
    bool want = g.pass == passes_of(g.font) - 1;
    if (want != g.underline_on) put_code(want ? '-' : '_');
    g.underline_on = want;
}

void select_font(int n) {
    if (n < 1 || n > kMaxFont) n = 1;
    g.font = n;
    if (const Font* f = font_slot(n)) {
        for (char c : f->select)
            put(static_cast<std::uint8_t>(c));
    }
    sync_underline();
    g.saved_spacing = g.spacing;
}

void put_char(char c) {
    auto b = static_cast<std::uint8_t>(c);
    if (b == kCodeByte && g.lead == kCodeByte) put(b); // a literal 25 towards the driver
    put(b);
}

// One blank in a later pass: space codes by the unit count when the width factor is above 1,
// else one space; the underline is kept off under it.
void blank(int units) {
    bool ul = g.underline_on;
    if (ul) put_code('_');
    if (prt_width_factor() > 1) {
        for (int i = 0; i < units; ++i)
            put_code('s');
    } else {
        put(' ');
    }
    if (ul) put_code('-');
}

bool two_digits(std::string_view s, std::size_t i) {
    return i + 1 < s.size() && is_digit(s[i]) && is_digit(s[i + 1]);
}

int number_at(std::string_view s, std::size_t i) {
    return (s[i] - '0') * 10 + (s[i + 1] - '0');
}

void send_glyph(const PrtGlyph& glyph) {
    const int font_passes = passes_of(g.font);
    std::string_view out = glyph.output;
    // A one-pass glyph goes out as it is, except that a graphics section towards a printer with
    // graphics is cut or padded to its stated size below, so a short one cannot swallow the text
    // that follows it.
    if (font_passes == 1 && g.pass == 0 &&
        (column_bytes() == 0 || out.find(static_cast<char>(kCodeByte)) == std::string_view::npos)) {
        for (char c : out)
            put(static_cast<std::uint8_t>(c));
        return;
    }
    const std::size_t cb = static_cast<std::size_t>(column_bytes());
    for (std::size_t j = 0; j < out.size(); ++j) {
        auto b = static_cast<std::uint8_t>(out[j]);
        if (b == kCodeByte && j + 1 < out.size() && out[j + 1] == 'g' && two_digits(out, j + 2)) {
            // A graphics section: only this pass's slice of d columns is sent.
            std::size_t d = static_cast<std::size_t>(number_at(out, j + 2));
            std::size_t slice = d * cb;
            std::size_t total = slice * static_cast<std::size_t>(font_passes);
            std::size_t avail = std::min(total, out.size() - (j + 4));
            for (std::size_t k = 0; k < 4; ++k)
                put(static_cast<std::uint8_t>(out[j + k]));
            std::size_t first = slice * static_cast<std::size_t>(g.pass);
            for (std::size_t k = 0; k < slice; ++k) {
                std::size_t idx = first + k;
                put(idx < avail ? static_cast<std::uint8_t>(out[j + 4 + idx]) : 0);
            }
            j += 3 + avail;
            continue;
        }
        if (g.pass > 0 && b == kCodeByte) {
            blank(glyph.width);
            return;
        }
        if (g.pass > 0 && b >= 32) {
            blank(glyph.width);
            continue;
        }
        put(b);
    }
}

void send_plain(char c) {
    if (c == '\r') {
        put('\r');
        return;
    }
    if (g.pass > 0) {
        const Font* f = font_slot(g.font);
        blank(f ? f->space_units : 1);
        return;
    }
    if (g.line_passes > 1 && g.underline && !g.underline_on) {
        put_code('-');
        put_char(c);
        put_code('_');
        return;
    }
    put_char(c);
}

// Carries out the code at line[i] (a "|" or byte 25); returns the position after it.
std::size_t do_code(std::string_view s, std::size_t i) {
    const char lead = s[i];
    const char next = i + 1 < s.size() ? s[i + 1] : '\n';
    if (next == lead) { // doubled: prints one
        send_plain(lead);
        return i + 2;
    }
    if (next == ' ' || next == '\n' || static_cast<std::uint8_t>(next) == kCodeByte) {
        send_plain(lead);
        return i + 1;
    }
    switch (next) {
    case '-':
        g.underline = true;
        put_code('-');
        g.underline_on = true;
        if (g.pass != passes_of(g.font) - 1) {
            put_code('_');
            g.underline_on = false;
        }
        return i + 2;
    case '_':
        g.underline = false;
        g.underline_on = false;
        put_code('_');
        return i + 2;
    case 'd':
    case 'u':
        emit_spacing(g.saved_spacing);
        put_code(next);
        emit_spacing(g.spacing);
        return i + 2;
    case 'f':
        if (!two_digits(s, i + 2)) {
            send_plain(lead);
            return i + 1;
        }
        select_font(number_at(s, i + 2));
        return i + 4;
    case 'h':
    case 'v':
        if (!two_digits(s, i + 2)) break;
        put_code(next);
        put(static_cast<std::uint8_t>(s[i + 2]));
        put(static_cast<std::uint8_t>(s[i + 3]));
        if (next == 'v') g.spacing = g.printer_spacing = number_at(s, i + 2);
        return i + 4;
    default:
        break;
    }
    put_code(next);
    return i + 2;
}

void print_pass() {
    if (!g.pending.empty()) {
        std::string code = g.pending;
        g.pending.clear();
        do_code(code, 0);
    }
    sync_underline();
    std::string_view s = g.line;
    std::size_t i = 0;
    while (i < s.size()) {
        // Without a font, and with nothing to do between the characters, the text up to the
        // next code goes out as it is.
        if (g.pass == 0 && font_slot(g.font) == nullptr &&
            !(g.line_passes > 1 && g.underline && !g.underline_on)) {
            std::size_t end = i;
            while (end < s.size() && s[end] != '|' &&
                   static_cast<std::uint8_t>(s[end]) != kCodeByte)
                ++end;
            if (end > i) {
                driver_put_bytes(s.data() + i, end - i);
                i = end;
                continue;
            }
        }
        std::optional<PrtGlyph> glyph = find_glyph(s.substr(i), g.font);
        const char c = s[i];
        if ((c == '|' || static_cast<std::uint8_t>(c) == kCodeByte) &&
            !(glyph && glyph->source.size() > 1)) {
            i = do_code(s, i);
            continue;
        }
        if (glyph) {
            send_glyph(*glyph);
            i += glyph->source.size();
            continue;
        }
        send_plain(c);
        ++i;
    }

    if (g.pass + 1 < g.line_passes) {
        emit_move(g.line_feed);
        ++g.pass;
        if (g.font != g.line_font) {
            char code[8];
            std::snprintf(code, sizeof code, "|f%02d", g.line_font);
            g.pending = code;
        }
        driver_put_bytes("\r\n", 2);
        return;
    }
    const bool multi = g.line_passes > 1;
    if (multi) {
        // Back to the normal line position: the line as a whole moves by the saved spacing.
        int offset = g.saved_spacing - g.line_feed * (g.line_passes - 1);
        if (offset < 0) {
            int up = -offset;
            for (; up >= 49; up -= 49) {
                emit_spacing(98);
                put_code('u');
            }
            if (up > 0) {
                emit_spacing(2 * up);
                put_code('u');
            }
            emit_spacing(g.saved_spacing);
            put_code('u');
            put_code('u');
        } else {
            emit_move(offset);
        }
    }
    driver_put_bytes("\r\n", 2);
    if (multi) emit_spacing(g.saved_spacing);
    g.pass = 0;
}

void print_line() {
    g.line_passes = passes_of(g.font);
    g.line_feed = font_slot(g.font) ? font_slot(g.font)->pass_feed : 0;
    std::string_view s = g.line;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c != '|' && static_cast<std::uint8_t>(c) != kCodeByte) continue;
        if (i + 1 < s.size() && s[i + 1] == c) {
            ++i;
            continue;
        }
        if (i + 1 < s.size() && s[i + 1] == 'f' && two_digits(s, i + 2)) {
            int n = number_at(s, i + 2);
            if (n < 1 || n > kMaxFont) n = 1;
            const Font* f = font_slot(n);
            if (f && f->passes > g.line_passes) {
                g.line_passes = f->passes;
                g.line_feed = f->pass_feed;
            }
        }
    }
    g.line_font = g.font;
    g.pass = 0;
    do {
        print_pass();
    } while (g.pass != 0);
}

void page_break() {
    if (std::optional<PrtGlyph> glyph = find_glyph("\f", g.font)) {
        send_glyph(*glyph);
    } else {
        put(12);
    }
}

} // namespace

void renderer_fonts_loaded() {
    g.font = 1;
    g.pending = "|f01";
    g.pass = 0;
    g.underline = g.underline_on = false;
}

void renderer_output_opened() {
    g.lead = code_lead();
    g.spacing = g.saved_spacing = g.printer_spacing = default_spacing();
    g.pass = 0;
}

void renderer_output_closing() {}

} // namespace prt_internal

using namespace prt_internal;

namespace {

// The position of the first line end or form feed in text, or its size.
std::size_t line_end(std::string_view text) {
    const void* nl = std::memchr(text.data(), '\n', text.size());
    std::size_t end = nl ? std::size_t(static_cast<const char*>(nl) - text.data()) : text.size();
    const void* ff = std::memchr(text.data(), '\f', end);
    return ff ? std::size_t(static_cast<const char*>(ff) - text.data()) : end;
}

// True when the whole line can go out as it is: no line begun before it, no font, no code
// waiting or in the line, no underline; print_line would then send the same bytes.
bool plain_line(std::string_view line) {
    return g.line.empty() && g.pending.empty() && !g.underline && font_slot(g.font) == nullptr &&
           std::memchr(line.data(), '|', line.size()) == nullptr &&
           std::memchr(line.data(), kCodeByte, line.size()) == nullptr;
}

// The line state after plain lines went out as they are, as print_line leaves it after one.
void plain_lines_sent() {
    g.line_passes = 1;
    g.line_feed = 0;
    g.line_font = g.font;
    g.pass = 0;
}

// Sends the complete lines at the start of text in one piece, each with CR LF, when they can go
// out as they are (see plain_line; nothing in text asks for a font, a code or a page break),
// and takes them off text.
void put_plain_lines(std::string_view& text) {
    const void* last_nl = text.empty() ? nullptr : memrchr(text.data(), '\n', text.size());
    if (last_nl == nullptr || !plain_line(text) ||
        std::memchr(text.data(), '\f', text.size()) != nullptr) {
        return;
    }
    const std::size_t last = std::size_t(static_cast<const char*>(last_nl) - text.data());
    // At most one CR is added per byte.
    static std::vector<char> bytes;
    if (bytes.size() < 2 * (last + 1)) bytes.resize(2 * (last + 1));
    char* out = bytes.data();
    for (const char *p = text.data(), *end = p + last + 1; p < end;) {
        const auto* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        std::memcpy(out, p, std::size_t(nl - p));
        out += nl - p;
        *out++ = '\r';
        *out++ = '\n';
        p = nl + 1;
    }
    driver_put_bytes(bytes.data(), std::size_t(out - bytes.data()));
    plain_lines_sent();
    text.remove_prefix(last + 1);
}

} // namespace

void prt_write(std::string_view text) {
    put_plain_lines(text);
    while (!text.empty()) {
        std::size_t end = line_end(text);
        if (end < text.size() && text[end] == '\n' && plain_line(text.substr(0, end))) {
            if (end > 0) driver_put_bytes(text.data(), end);
            driver_put_bytes("\r\n", 2);
            plain_lines_sent();
            text.remove_prefix(end + 1);
            continue;
        }
        g.line.append(text.substr(0, end));
        if (end == text.size()) return;
        if (text[end] == '\n') {
            print_line();
            g.line.clear();
        } else {
            if (!g.line.empty()) print_line();
            g.line.clear();
            page_break();
        }
        text.remove_prefix(end + 1);
    }
}

bool prt_finish() {
    if (!g.line.empty() && prt_is_open()) {
        print_line();
        g.line.clear();
    }
    bool ok = prt_close();
    prt_free_fonts();
    g.line.clear();
    renderer_fonts_loaded();
    return ok;
}
