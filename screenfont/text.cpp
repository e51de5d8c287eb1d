// Console-style text output, in-text codes, text through a screen font, and measuring.
#include "screenfont/text.h"

#include "screenfont/draw.h"
#include "screenfont/font.h"
#include "screenfont/internal/screen_state.h"
#include "screenfont/internal/state.h"
#include "screenfont/screen.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sf::detail {
namespace {

constexpr const char* kCodeLetters = "beirhvfduyz12345678-_s";

bool open() {
    return library_flags() & SF_FLAG_OPEN;
}

int lower(int c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}
bool digit(int c) {
    return c >= '0' && c <= '9';
}

// True when byte c introduces an in-text code.
bool code_start(int c) {
    const unsigned f = library_flags();
    return (c == '|' && (f & SF_FLAG_CODES)) || (c == 25 && (f & SF_FLAG_CODE25));
}

// The console glyph of a character: its rows in the base set (or the 1Fh table), 8 wide.
const std::uint8_t* console_glyph(int ch, int& height) {
    const ScreenState& s = screen_state();
    height = s.base_height;
    if (s.base_height == 8 && ch >= 128 && s.upper8.size() >= 1024) {
        return s.upper8.data() + (ch - 128) * 8;
    }
    if (s.base_set.size() < static_cast<std::size_t>(256 * s.base_height)) return nullptr;
    return s.base_set.data() + ch * s.base_height;
}

void advance(int columns) {
    const ScreenState& s = screen_state();
    DrawState& d = draw_state();
    d.column += columns;
    d.x += columns * s.cell_width;
}

// Draws a glyph of the cell's size at the cursor and moves on one cell (two when double).
void draw_cell(const std::uint8_t* cell) {
    const ScreenState& s = screen_state();
    DrawState& d = draw_state();
    sf_glyph(d.x, d.y, cell, s.cell_width, s.cell_height, d.attr);
    advance(d.attr & SF_ATTR_DOUBLE ? 2 : 1);
}

struct Glyph {
    int width = 0;
    int height = 0;
    const std::uint8_t* bits = nullptr;
    std::size_t size = 0; // display-code bytes it takes: 4 + bitmap
};

// The glyph in display codes at d (25 'm' width height bitmap), if there is one.
bool glyph_at(const std::uint8_t* d, std::size_t length, Glyph& g) {
    if (length < 4 || d[0] != SF_CODE_GLYPH || d[1] != 'm') return false;
    g.width = d[2];
    g.height = d[3];
    const std::size_t bytes = static_cast<std::size_t>((g.width + 7) / 8 * g.height);
    if (4 + bytes > length) return false;
    g.bits = d + 4;
    g.size = 4 + bytes;
    return true;
}

// ORs a font glyph into a cell-sized buffer: bottom-aligned, cut to the cell.
void combine(std::uint8_t* cell, const Glyph& g) {
    const ScreenState& s = screen_state();
    const int cell_bytes = (s.cell_width + 7) / 8;
    const int glyph_bytes = (g.width + 7) / 8;
    const int width = std::min(g.width, s.cell_width);
    const int height = std::min(g.height, s.cell_height);
    const int top = s.cell_height - height;
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* src = g.bits + (g.height - height + r) * glyph_bytes;
        std::uint8_t* dst = cell + (top + r) * cell_bytes;
        for (int x = 0; x < width; ++x) {
            if (src[x / 8] & (0x80 >> (x % 8)))
                dst[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
}

// Processes an in-text code at text; returns the bytes it takes (0 = not a code). `attr` is
// the drawing or the measuring copy; measuring follows only the codes that change widths
// (double width on and off, the font). `bar` is set when the code draws a bar.
std::size_t in_text_code(const char* text, unsigned& attr, int measuring, bool& bar) {
    bar = false;
    if (!code_start(static_cast<unsigned char>(text[0]))) return 0;
    const int c = lower(static_cast<unsigned char>(text[1]));
    if (c == 0) return 0;
    if (c == '|') {
        bar = true;
        return 2;
    }
    if (!std::strchr(kCodeLetters, c)) return 0;
    const bool strict = library_flags() & SF_FLAG_CODE25;
    switch (c) {
    case 'b':
        if (!measuring) attr |= SF_ATTR_BOLD;
        return 2;
    case 'i':
        if (!measuring) attr |= SF_ATTR_ITALIC;
        return 2;
    case 'e':
        attr |= SF_ATTR_DOUBLE;
        return 2;
    case 'r':
        attr &= ~(SF_ATTR_BOLD | SF_ATTR_ITALIC | SF_ATTR_DOUBLE);
        return 2;
    case '-':
        if (!measuring) attr |= SF_ATTR_UNDERLINE;
        return 2;
    case '_':
        if (!measuring) attr &= ~SF_ATTR_UNDERLINE;
        return 2;
    case 'u':
        if (!measuring) attr |= SF_ATTR_INVERSE;
        return 2;
    case 'd':
        if (!measuring) attr &= ~SF_ATTR_INVERSE;
        return 2;
    case 'f':
    case 'h':
    case 'v': {
        const int a = static_cast<unsigned char>(text[2]);
        const int b = a ? static_cast<unsigned char>(text[3]) : 0;
        if (strict) {
            if (!(digit(a) && digit(b))) return 2;
        }
        const std::size_t length = a == 0 ? 2 : b == 0 ? 3 : 4;
        if (c == 'f') {
            int number = a - '0';
            if (b != 0) number = number * 10 + (b - '0');
            if (a != 0 && number >= 1 && number <= 99) sf_font_select(number, measuring);
        }
        return length;
    }
    default: // 1..8, s, y, z: printer codes, skipped
        return 2;
    }
}

// Walks text as the screen shows it: with `font`, the longest entry of the font in use (which
// in-text codes may change) at each place,
// whose glyphs make up a cell (a glyph laid over the one before it, or waiting for the next to
// be laid over it), in-text codes, and characters as the console shows them. What is done at
// each step is the Steps' own: drawing (Draw) or counting the cells (Count).
//   steps.attributes()  the attributes the in-text codes change
//   steps.measuring()   1 when only the codes that change widths count
//   steps.lay_over(g)   adds a glyph to the cell being composed
//   steps.cell_done()   the composed cell is complete
//   steps.character(c)  a character as the console shows it ('|' for a bar code)
template <class Steps>
void walk_text(const char* text, std::size_t length, bool font, Steps& steps) {
    bool pending = false; // a cell is being composed
    bool waiting = false; // its glyph waits for the next one to be laid over it
    const std::uint8_t* last = nullptr;
    auto end_cell = [&] {
        if (pending) steps.cell_done();
        pending = waiting = false;
        last = nullptr;
    };
    auto new_cell = [&](const Glyph& g) {
        end_cell();
        pending = true;
        steps.lay_over(g);
    };
    for (std::size_t i = 0; i < length;) {
        const std::uint8_t* e = font ? sf_find_entry(std::string_view(text + i, length - i),
                                                     sf_font_current(steps.measuring()))
                                     : nullptr;
        if (!e) {
            end_cell();
            bool bar = false;
            const std::size_t code =
                in_text_code(text + i, steps.attributes(), steps.measuring(), bar);
            if (code > 0) {
                if (bar) steps.character('|');
                i += code;
            } else {
                steps.character(static_cast<unsigned char>(text[i]));
                ++i;
            }
            continue;
        }
        const std::size_t key = e[3];
        const std::size_t dl = get16(e) - 4 - key;
        const std::uint8_t* def = e + 4 + key;
        Glyph g;
        if (dl > 1 && def[0] == SF_CODE_OVERSTRIKE && glyph_at(def + 1, dl - 1, g)) {
            // Laid over the glyph before it (unless that is the same entry).
            if (!pending || last == e) {
                new_cell(g);
            } else {
                steps.lay_over(g);
            }
            waiting = false;
        } else if (glyph_at(def, dl, g)) {
            // Laid over a glyph that waits for it; itself waiting when an overstrike follows.
            const bool then_over = g.size < dl && def[g.size] == SF_CODE_OVERSTRIKE;
            const bool over = then_over ? pending && waiting && last != e : pending && waiting;
            if (over) {
                steps.lay_over(g);
            } else {
                new_cell(g);
            }
            waiting = then_over;
        } else {
            end_cell();
            if (dl > 0) steps.character(def[0]);
        }
        last = e;
        i += key;
    }
    end_cell();
}

// Drawing at the cursor: composed cells drawn as glyphs (or, in a text mode, shown as the
// character 15), characters through sf_putc.
struct Draw {
    std::uint8_t cell[128] = {};
    unsigned& attributes() { return draw_state().attr; }
    int measuring() const { return 0; }
    void lay_over(const Glyph& g) { combine(cell, g); }
    void cell_done() {
        if (screen_state().graphics)
            draw_cell(cell);
        else
            sf_putc(15);
        std::memset(cell, 0, sizeof cell);
    }
    void character(int c) { sf_putc(c); }
};

// Counting the character cells the same text takes, with its own attributes.
struct Count {
    unsigned attr = 0;
    int columns = 0;
    unsigned& attributes() { return attr; }
    int measuring() const { return 1; }
    void lay_over(const Glyph&) {}
    void cell_done() { columns += attr & SF_ATTR_DOUBLE ? 2 : 1; }
    void character(int) { cell_done(); }
};

} // namespace
} // namespace sf::detail

using namespace sf::detail;

void sf_putc(int ch) {
    if (!open()) return;
    ch &= 0xFF;
    const ScreenState& s = screen_state();
    DrawState& d = draw_state();
    if (library_flags() & SF_FLAG_CONTROLS) {
        switch (ch) {
        case 7:
            sf_beep();
            return;
        case 8:
            sf_move(-1, 0);
            return;
        case 9: {
            // Blanks up to the next tab stop; a double-width blank may step over it.
            const int stop = (d.column - 1) / 8 * 8 + 8 + 1;
            do {
                sf_putc(' ');
            } while (d.column < stop);
            return;
        }
        case 10:
            if (d.row >= s.rows) {
                sf_lines_up(1, s.rows);
                sf_goto(1, s.rows);
            } else {
                sf_goto(1, d.row + 1);
            }
            return;
        case 13:
            sf_goto(1, d.row);
            return;
        default:
            break;
        }
    }
    if (!s.graphics) {
        const std::uint8_t a = text_attribute(d.attr);
        text_cell(d.column - 1, d.row - 1, static_cast<std::uint8_t>(ch), a, false);
        advance(1);
        if (d.attr & SF_ATTR_DOUBLE) {
            text_cell(d.column - 1, d.row - 1, ' ', a, false);
            advance(1);
        }
        return;
    }
    int height = 0;
    const std::uint8_t* glyph = console_glyph(ch, height);
    if (!glyph) {
        advance(d.attr & SF_ATTR_DOUBLE ? 2 : 1);
        return;
    }
    if (s.cell_width > 8 || s.cell_height > height) {
        // Bottom-aligned in the cell; a glyph taller than the cell keeps its bottom rows.
        std::uint8_t cell[128] = {};
        const int bytes = (s.cell_width + 7) / 8;
        const int rows = std::min(height, s.cell_height);
        const int top = s.cell_height - rows;
        for (int r = 0; r < rows; ++r) {
            cell[(top + r) * bytes] = glyph[height - rows + r];
        }
        draw_cell(cell);
    } else {
        sf_glyph(d.x, d.y, glyph, 8, height, d.attr);
        advance(d.attr & SF_ATTR_DOUBLE ? 2 : 1);
    }
}

int sf_puts(const char* text) {
    if (!text || !open()) return 0;
    const int start = draw_state().column;
    Draw draw;
    walk_text(text, std::strlen(text), false, draw);
    return draw_state().column - start;
}

int sf_put_text(const char* text) {
    if (!text || !open()) return 0;
    const int start = draw_state().column;
    Draw draw;
    walk_text(text, std::strlen(text), library_flags() & SF_FLAG_FONT ? sf_font_current(0) : 0,
              draw);
    return draw_state().column - start;
}

int sf_put_text_n(const char* text, std::size_t length) {
    if (!text) return 0;
    const std::string copy(text, length);
    return sf_put_text(copy.c_str());
}

int sf_text_columns(const char* text, std::size_t length, unsigned attributes) {
    if (!text) return 0;
    // The text up to its first NUL, with a NUL after it for the in-text codes' look-ahead.
    const std::string copy(text, length);
    Count count;
    count.attr = attributes;
    walk_text(copy.c_str(), std::strlen(copy.c_str()), library_flags() & SF_FLAG_FONT, count);
    return count.columns;
}

int sf_text_unit(const char* text) {
    if (!text || !text[0]) return 0;
    const std::size_t length = std::strlen(text);
    if (library_flags() & SF_FLAG_FONT) {
        const int font = sf_font_current(1);
        const std::uint8_t* e = sf_find_entry(std::string_view(text, length), font);
        if (e) {
            std::size_t unit = e[3];
            std::vector<const std::uint8_t*> seen = {e};
            for (;;) {
                const std::size_t dl = get16(e) - 4 - e[3];
                if (dl == 0 || e[4 + e[3] + dl - 1] != SF_CODE_OVERSTRIKE || unit >= length) break;
                const std::uint8_t* next =
                    sf_find_entry(std::string_view(text + unit, length - unit), font);
                if (!next || std::find(seen.begin(), seen.end(), next) != seen.end()) break;
                seen.push_back(next);
                unit += next[3];
                e = next;
            }
            return static_cast<int>(unit);
        }
    }
    if (code_start(static_cast<unsigned char>(text[0]))) {
        const int c = static_cast<unsigned char>(text[1]);
        if (c == 0 || c == '\n' || c == '\r' || c == ' ') return 1;
        bool bar = false;
        const std::size_t n = in_text_code(text, draw_state().measure_attr, 1, bar);
        if (n > 0) return static_cast<int>(n);
    }
    return 1;
}
