// Building printer font files and printer descriptions from their parts. Used by the compilers
// (pfontc, prtc) and by the tests that make small fixture files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace printer_files {

inline void put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void set16(std::string& s, std::size_t at, unsigned v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

struct Glyph {
    std::string source; // the text it stands for (at least one byte)
    int width = 0;      // printer horizontal units
    std::string output; // bytes sent for it
};

struct Font {
    int number = 1;
    int passes = 1;
    int pass_feed = 0;
    int space_units = 1;
    int width_factor = 0;
    int second_factor = 0;
    std::string select; // bytes sent when the font is selected
    std::string note;   // a text line stored after the block ("" = none)
    std::vector<Glyph> glyphs;
};

// A graphics section from dot rows: rows[r][c] is '#' for a dot. There are 8 x column_bytes x
// passes rows, top row first; each column byte holds 8 rows, its high bit the top one.
// Returns "" and sets `error` when the rows do not fit.
inline std::string graphics_section(const std::vector<std::string>& rows, int column_bytes,
                                    int passes, std::string& error) {
    const std::size_t per_pass = 8u * static_cast<std::size_t>(column_bytes);
    if (column_bytes < 1 || passes < 1 ||
        rows.size() != per_pass * static_cast<std::size_t>(passes)) {
        error = "a graphics glyph needs " +
                std::to_string(per_pass * static_cast<std::size_t>(std::max(passes, 1))) +
                " rows, it has " + std::to_string(rows.size());
        return "";
    }
    const std::size_t columns = rows[0].size();
    if (columns == 0 || columns > 99) {
        error = "a graphics glyph has 1 to 99 columns";
        return "";
    }
    for (const std::string& r : rows) {
        if (r.size() != columns) {
            error = "every row of a graphics glyph has the same length";
            return "";
        }
    }
    std::string out;
    out += static_cast<char>(25);
    out += 'g';
    out += static_cast<char>('0' + columns / 10);
    out += static_cast<char>('0' + columns % 10);
    for (int p = 0; p < passes; ++p) {
        for (std::size_t c = 0; c < columns; ++c) {
            for (int k = 0; k < column_bytes; ++k) {
                unsigned byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    std::size_t r = static_cast<std::size_t>(p) * per_pass +
                                    static_cast<std::size_t>(k) * 8 + static_cast<std::size_t>(bit);
                    if (rows[r][c] == '#') byte |= 0x80u >> bit;
                }
                out += static_cast<char>(byte);
            }
        }
    }
    return out;
}

// One font block as it is in memory (its length word first). Glyphs are grouped by their first
// byte; within a group longer sources come first, so the longest match wins.
inline std::string font_block(const Font& f, std::string& error) {
    std::string b(522, '\0');
    b[516] = static_cast<char>(f.passes);
    b[517] = static_cast<char>(f.pass_feed);
    b[518] = static_cast<char>(f.space_units);
    b[519] = static_cast<char>(f.width_factor);
    b[520] = static_cast<char>(f.second_factor);
    set16(b, 2, f.note.empty() ? 0 : 1);
    put16(b, static_cast<unsigned>(4 + f.select.size()));
    put16(b, 0);
    b += f.select;
    std::vector<Glyph> glyphs = f.glyphs;
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& x, const Glyph& y) {
        if (x.source[0] != y.source[0])
            return static_cast<unsigned char>(x.source[0]) <
                   static_cast<unsigned char>(y.source[0]);
        return x.source.size() > y.source.size();
    });
    for (const Glyph& g : glyphs) {
        if (g.source.empty() || g.source.size() > 255) {
            error = "a glyph needs 1 to 255 source characters";
            return "";
        }
        auto first = static_cast<unsigned char>(g.source[0]);
        if (b[4 + 2 * first] == 0 && b[5 + 2 * first] == 0)
            set16(b, 4 + 2 * std::size_t{first}, static_cast<unsigned>(b.size()));
        std::size_t len = 4 + g.source.size() + g.output.size();
        put16(b, static_cast<unsigned>(len));
        b += static_cast<char>(g.width);
        b += static_cast<char>(g.source.size());
        b += g.source;
        b += g.output;
    }
    if (b.size() > 65535) {
        error = "font " + std::to_string(f.number) + " is larger than 65535 bytes";
        return "";
    }
    set16(b, 0, static_cast<unsigned>(b.size()));
    return b;
}

// A whole printer font file: the validity code, then each block with its number.
inline std::string font_file(const std::vector<Font>& fonts, std::string& error) {
    std::string out;
    put16(out, 1086);
    for (const Font& f : fonts) {
        std::string block = font_block(f, error);
        if (block.empty()) return "";
        out += static_cast<char>(f.number);
        out += block;
        if (!f.note.empty()) out += f.note.substr(0, 80) + "\r\n";
    }
    return out;
}

struct Command {
    int code = 0;      // a code letter ('v') or a number (1, 7, 30)
    std::string bytes; // the bytes as sent; in "v", "h" and "g" "%" starts a conversion
};

struct Description {
    bool move_command = false;
    bool wide_itself = false;
    bool no_half_lines = false;
    bool real_underline = false;
    int offset = 0;
    int move_step = 1;
    int column_bytes = 0;
    int default_spacing = 0;
    int default_pitch = 0;
    bool utf8 = false;  // the printer takes UTF-8: overstriking keeps a character's bytes together
    std::string device; // at most 19 characters; "" = the built-in printer
    std::vector<Command> commands;
};

// The stored form of a command's bytes: NUL, "%" (outside conversions) and "\" as 128, 165, 220.
inline bool stored_bytes(const std::string& bytes, bool formatted, std::string& out,
                         std::string& error) {
    out.clear();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c == 128 || c == 165 || c == 220) {
            error = "the bytes 128, 165 and 220 cannot be sent";
            return false;
        }
        if (c == 0) {
            out += static_cast<char>(128);
        } else if (c == '\\') {
            out += static_cast<char>(220);
        } else if (c == '%' && !formatted) {
            out += static_cast<char>(165);
        } else {
            out += static_cast<char>(c);
        }
    }
    return true;
}

// A printer description file. The commands "v", "h" and "g" come first (the ones sent with a
// number); a missing one gets an empty string.
inline std::string description_file(const Description& d, std::string& error) {
    std::vector<Command> order;
    for (int code : {'v', 'h', 'g'}) {
        Command c{code, ""};
        for (const Command& x : d.commands)
            if (x.code == code) c = x;
        order.push_back(c);
    }
    for (const Command& x : d.commands) {
        if (x.code == 'v' || x.code == 'h' || x.code == 'g') continue;
        for (const Command& y : order) {
            if (y.code == x.code) {
                error = "command " + std::to_string(x.code) + " is given twice";
                return "";
            }
        }
        if (x.code < 1 || x.code > 255) {
            error = "command codes are 1 to 255";
            return "";
        }
        order.push_back(x);
    }
    if (d.device.size() > 19) {
        error = "the device line holds at most 19 characters";
        return "";
    }
    std::string pool;
    std::vector<unsigned> offsets;
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::string s;
        if (!stored_bytes(order[i].bytes, i < 3, s, error)) return "";
        offsets.push_back(static_cast<unsigned>(pool.size()));
        pool += s;
        pool += '\0';
    }
    if (pool.size() > 65535) {
        error = "the command strings are larger than 65535 bytes";
        return "";
    }
    std::string out;
    put16(out, 1284);
    put16(out, static_cast<unsigned>(order.size()));
    for (const Command& c : order)
        out += static_cast<char>(c.code);
    out += static_cast<char>(d.move_command);
    out += static_cast<char>(d.wide_itself);
    out += static_cast<char>(d.no_half_lines);
    out += static_cast<char>(d.real_underline);
    out += static_cast<char>(d.offset);
    out += static_cast<char>(d.move_step);
    out += static_cast<char>(d.column_bytes);
    out += static_cast<char>(d.utf8 ? 1 : 0);
    put16(out, static_cast<unsigned>(d.default_spacing + d.offset));
    put16(out, static_cast<unsigned>(d.default_pitch + d.offset));
    put16(out, static_cast<unsigned>(pool.size()));
    for (unsigned o : offsets)
        put16(out, o);
    out += pool;
    out += d.device;
    out += '\0';
    return out;
}

} // namespace printer_files
