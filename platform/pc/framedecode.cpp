// The frame decoder: reads only the emulated hardware state (video memory, registers, the mode
// number in the BIOS data area) and produces the picture the monitor would show.
#include <algorithm>
#include <cstdio>

#include "data/basefont/basefont.h"
#include "platform/pc/frame.h"
#include "platform/pc/internal/machine.h"
#include "platform/pc/mouse.h"

namespace pc {
namespace {

using detail::Card;
using detail::ColourCard;
using detail::Machine;
using detail::MonoCard;

// Indexed by the attribute's four colour bits: 1 blue, 2 green, 4 red, 8 bright. Index 6 is brown
// (AA5500), not the dark yellow that the plain bit pattern would give.
constexpr uint32_t kCgaColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
// Black, normal and bright; render_text picks these three indexes itself from the monochrome
// attribute.
constexpr uint32_t kMonoColours[3] = {0x000000, 0xAAAAAA, 0xFFFFFF};

// Widens 6-bit DAC levels to 8 bits: 63 becomes 255, 42 becomes 170 (AAh). Levels must not exceed
// 63, or the scaled value would run into the neighbouring colour's bits.
uint32_t dac_rgb(const ColourCard& c, uint8_t index) {
    const auto& e = c.dac[index];
    auto scale = [](uint8_t v) { return static_cast<uint32_t>(v * 255 / 63); };
    return scale(e[0]) << 16 | scale(e[1]) << 8 | scale(e[2]);
}

// The 16 colours of an EGA / VGA through the attribute palette and the DAC.
std::vector<uint32_t> ega_palette(const ColourCard& c) {
    std::vector<uint32_t> p(16);
    // Two lookups: the colour number selects an attribute register, whose low six bits select one
    // of the first 64 DAC entries.
    for (int i = 0; i < 16; ++i)
        p[i] = dac_rgb(c, c.attr[i] & 0x3F);
    return p;
}

// Finds the border colour in the palette or appends it, so the indexes already stored in the
// pixels keep their meaning: a new colour after 16 entries becomes index 16. The palette must be
// filled before this call.
void set_border(Frame& f, uint32_t rgb) {
    auto it = std::find(f.palette.begin(), f.palette.end(), rgb);
    if (it == f.palette.end()) {
        f.palette.push_back(rgb);
        // push_back may move the storage, so the iterator is taken afresh.
        it = f.palette.end() - 1;
    }
    f.border = static_cast<uint8_t>(it - f.palette.begin());
}

// How text_source tells render_text to draw a cell. With `nine` set, font8 stays null and the 9 x
// 14 cell table is used instead.
struct TextLook {
    int cell_w = 8;
    int cell_h = 16;
    const uint8_t* font8 = nullptr; // 256 x cell_h rows of 8 pixels
    bool nine = false;              // 9 x 14 cells of the monochrome adapters
    int cursor_start = 0, cursor_end = 0;
};

// Which text memory and registers the active display shows; false in graphics.
bool text_source(Machine& mc, const std::vector<uint8_t>*& mem, const detail::Crtc*& crtc,
                 TextScreen& out, TextLook& look) {
    uint8_t mode = detail::bda8(0x49);
    ColourCard& c = mc.colour;
    MonoCard& mo = mc.mono;
    out = TextScreen{};
    out.columns = 80;
    out.rows = 25;
    // A Hercules card programmed for graphics is what is shown, whatever 40:63 says.
    if (mo.card == Card::hercules && (mo.config & 1) && (mo.mode_reg & 2)) return false;
    if (detail::mono_active() && mo.card != Card::none) {
        mem = &mo.mem;
        crtc = &mo.crtc;
        out.blink = mo.mode_reg & 0x20;
        out.monochrome = true;
        // The clamps keep odd CRTC values from giving an empty or huge screen: a register of 0
        // still yields one column or row.
        out.columns = std::clamp<int>(mo.crtc.reg[1], 1, 90);
        out.rows = std::clamp<int>(mo.crtc.reg[6], 1, 50);
        look.cell_w = 9;
        look.cell_h = 14;
        look.nine = true;
    } else if (detail::is_ega_class(c.card)) {
        if (mode != 2 && mode != 3 && mode != 7) return false;
        mem = &c.linear;
        crtc = &c.crtc;
        out.blink = c.attr[0x10] & 0x08;
        out.monochrome = mode == 7;
        // 40:84 holds the row count less one, so 24 means 25 rows.
        out.rows = detail::bda8(0x84) + 1;
        look.cell_h = (c.crtc.reg[9] & 0x1F) + 1;
        if (mode == 7) {
            look.cell_w = 9;
            look.nine = true;
            look.cell_h = 14;
        } else {
            // Rounds the character height down to a ROM font that exists: 16 and above give 16, 14
            // and 15 give 14, the rest 8.
            look.cell_h = look.cell_h >= 16 ? 16 : look.cell_h >= 14 ? 14 : 8;
            look.font8 = detail::rom_font(look.cell_h);
        }
    } else if (c.card != Card::none) {
        if (c.mode_reg & 0x02) return false;
        mem = &c.linear;
        crtc = &c.crtc;
        out.blink = c.mode_reg & 0x20;
        out.columns = (c.mode_reg & 1) ? 80 : 40;
        look.cell_h = c.card == Card::mcga ? 16 : 8;
        look.font8 = detail::rom_font(look.cell_h);
    } else {
        return false;
    }
    // An implausible count, such as 256 from a data area byte of FFh, falls back to 25 rows.
    if (out.rows < 1 || out.rows > 60) out.rows = 25;
    // Cursor: CRTC 0Eh/0Fh; off when register 0Ah asks for it or it is parked past the end.
    int pos = crtc->reg[14] << 8 | crtc->reg[15];
    bool off = (crtc->reg[10] & 0x60) == 0x20;
    // The position counts cells, not bytes: 85 on 80 columns is row 1, column 5. Otherwise row and
    // column keep their -1, which matches no cell in render_text.
    if (!off && pos < out.columns * out.rows) {
        out.cursor_row = pos / out.columns;
        out.cursor_column = pos % out.columns;
    }
    look.cursor_start = crtc->reg[10] & 0x1F;
    look.cursor_end = crtc->reg[11] & 0x1F;
    out.cells.resize(static_cast<size_t>(out.columns * out.rows));
    // Cell i sits at bytes 2i (character) and 2i + 1 (attribute). Cells beyond the end of the
    // memory become 0, since the CRTC geometry may ask for more than the card holds.
    for (int i = 0; i < out.columns * out.rows; ++i) {
        size_t at = static_cast<size_t>(i) * 2;
        uint8_t ch = at + 1 < mem->size() ? (*mem)[at] : 0;
        uint8_t attr = at + 1 < mem->size() ? (*mem)[at + 1] : 0;
        out.cells[static_cast<size_t>(i)] = static_cast<uint16_t>(ch | attr << 8);
    }
    return true;
}

// Needs `t` and `look` from the same successful text_source call: the cell count, font and cell
// height have to fit together.
void render_text(Machine& mc, const TextScreen& t, const TextLook& look, Frame& f,
                 bool with_pointer) {
    f.width = t.columns * look.cell_w;
    f.height = t.rows * look.cell_h;
    f.pixels.assign(static_cast<size_t>(f.width * f.height), 0);
    if (t.monochrome) {
        f.palette.assign(std::begin(kMonoColours), std::end(kMonoColours));
    } else if (detail::is_ega_class(mc.colour.card)) {
        f.palette = ega_palette(mc.colour);
    } else {
        f.palette.assign(std::begin(kCgaColours), std::end(kCgaColours));
    }
    int pointer_cell = -1;
    if (with_pointer && mouse::pointer_visible()) {
        const auto& s = mc.mouse;
        // The mouse position counts 8 units to a cell both ways, whatever the font height: x = 16,
        // y = 8 on 80 columns is cell 82.
        pointer_cell = (s.y / 8) * t.columns + s.x / 8;
    }
    for (int row = 0; row < t.rows; ++row) {
        for (int col = 0; col < t.columns; ++col) {
            int cell = row * t.columns + col;
            uint16_t w = t.cells[static_cast<size_t>(cell)];
            uint8_t ch = w & 0xFF;
            uint8_t attr = w >> 8;
            // Flips the foreground and background colours but keeps the bright and blink bits: 07h
            // becomes 70h.
            if (cell == pointer_cell) attr ^= 0x77;
            uint8_t fg = 0, bg = 0;
            bool underline = false;
            if (t.monochrome) {
                // Bright and blink are masked out first, so 08h, 80h and 88h are as invisible as
                // 00h, and 78h is reverse video like 70h.
                uint8_t low = attr & 0x77;
                bool bright = attr & 0x08;
                if (low == 0x00) {
                    fg = bg = 0;
                } else if (low == 0x70) {
                    fg = 0;
                    bg = 1;
                } else {
                    fg = bright ? 2 : 1;
                    bg = (!t.blink && (attr & 0x80)) ? 1 : 0;
                    underline = (attr & 0x07) == 0x01;
                }
            } else {
                fg = attr & 0x0F;
                // With blink on, bit 7 is no part of the colour: attribute 9Fh has background 1,
                // with blink off background 9. Blinking characters are drawn steadily.
                bg = t.blink ? (attr >> 4) & 0x07 : attr >> 4;
            }
            bool cursor_here = row == t.cursor_row && col == t.cursor_column;
            for (int y = 0; y < look.cell_h; ++y) {
                uint16_t bits = 0;
                if (look.nine) {
                    bits = basefont::kCells9x14[ch * 14 + y];
                } else {
                    bits = static_cast<uint16_t>(look.font8[ch * look.cell_h + y]);
                }
                // The second row from the bottom, row 12 of 14. 1FFh fills nine pixels; in 8-pixel
                // cells the top bit is simply not tested.
                if (underline && y == look.cell_h - 2) bits = 0x1FF;
                // A start line below the end line shows no cursor at all.
                if (cursor_here && look.cursor_start <= look.cursor_end && y >= look.cursor_start &&
                    y <= look.cursor_end)
                    bits = 0x1FF;
                uint8_t* out = &f.pixels[static_cast<size_t>((row * look.cell_h + y) * f.width +
                                                             col * look.cell_w)];
                for (int x = 0; x < look.cell_w; ++x) {
                    // The leftmost pixel is the highest bit of the cell: bit 8 in 9-pixel cells,
                    // bit 7 in 8-pixel ones.
                    bool on = bits & (1u << (look.cell_w - 1 - x));
                    out[x] = on ? fg : bg;
                }
            }
        }
    }
    // The colour register already holds an index into the CGA palette, while the EGA / VGA
    // overscan is a DAC colour that may not be in the palette yet.
    if (t.monochrome)
        f.border = 0;
    else if (detail::is_ega_class(mc.colour.card))
        set_border(f, dac_rgb(mc.colour, mc.colour.attr[0x11] & 0x3F));
    else
        f.border = mc.colour.colour_reg & 0x0F;
}

// Two-colour bitmaps with interleaved banks: CGA mode 6, mode 74h, Hercules graphics.
void render_banked(const std::vector<uint8_t>& mem, size_t base, int width, int height,
                   int bytes_per_row, int banks, Frame& f) {
    // Pixels become only 0 or 1; the caller sets the two-colour palette.
    f.width = width;
    f.height = height;
    f.pixels.assign(static_cast<size_t>(width * height), 0);
    for (int y = 0; y < height; ++y) {
        size_t row = base + static_cast<size_t>((y % banks) * 0x2000 + (y / banks) * bytes_per_row);
        for (int x = 0; x < width; ++x) {
            size_t at = row + static_cast<size_t>(x / 8);
            // Bytes beyond the memory show as background, so register-driven geometry cannot read
            // past the end.
            if (at < mem.size() && (mem[at] & (0x80 >> (x & 7))))
                f.pixels[static_cast<size_t>(y * width + x)] = 1;
        }
    }
}

// Rows are 80 bytes with no bounds check, so each plane needs at least 80 * height bytes: 38400
// for 480 rows.
void render_planar(const ColourCard& c, int height, Frame& f) {
    f.width = 640;
    f.height = height;
    f.pixels.assign(static_cast<size_t>(640 * height), 0);
    uint8_t enable = c.attr[0x12] & 0x0F;
    for (int y = 0; y < height; ++y) {
        for (int xb = 0; xb < 80; ++xb) {
            size_t at = static_cast<size_t>(y * 80 + xb);
            for (int bit = 0; bit < 8; ++bit) {
                uint8_t v = 0;
                // Plane p supplies bit p of the colour: a pixel set in planes 0 and 2 is colour 5.
                // Planes not enabled in attribute register 12h then count as 0.
                for (int p = 0; p < 4; ++p)
                    if ((c.planes[p][at] >> (7 - bit)) & 1) v |= static_cast<uint8_t>(1 << p);
                f.pixels[static_cast<size_t>(y * 640 + xb * 8 + bit)] = v & enable;
            }
        }
    }
    f.palette = ega_palette(c);
}

void overlay_pointer(const detail::MouseState& s, Frame& f) {
    // In a two-colour picture only bit 0 may flip, or the index would leave the palette; with 16
    // colours all four bits flip.
    uint8_t invert = f.palette.size() <= 3 ? 1 : 15;
    for (int r = 0; r < 16; ++r) {
        // The hot spot, not the corner of the shape, lies on the mouse position, so parts may fall
        // outside the picture and are clipped.
        int y = s.y - s.hot_y + r;
        if (y < 0 || y >= f.height) continue;
        for (int col = 0; col < 16; ++col) {
            int x = s.x - s.hot_x + col;
            if (x < 0 || x >= f.width) continue;
            uint16_t bit = static_cast<uint16_t>(0x8000 >> col);
            uint8_t& px = f.pixels[static_cast<size_t>(y * f.width + x)];
            // The first 16 masks keep (1) or clear (0) the pixel, the next 16 invert it, in that
            // order: clear then invert gives a solid pixel, keep without invert leaves the picture
            // showing.
            if (!(s.masks[r] & bit)) px = 0;
            if (s.masks[16 + r] & bit) px ^= invert;
        }
    }
}

} // namespace

// On false, `out` has still been reset to 80 x 25 with no cells, so it must not go on to
// text_snapshot, which indexes a cell for every position.
bool decode_text(TextScreen& out) {
    const std::vector<uint8_t>* mem = nullptr;
    const detail::Crtc* crtc = nullptr;
    TextLook look;
    return text_source(detail::m(), mem, crtc, out, look);
}

Frame decode_frame(bool with_pointer) {
    Machine& mc = detail::m();
    Frame f;
    const std::vector<uint8_t>* mem = nullptr;
    const detail::Crtc* crtc = nullptr;
    TextScreen text;
    TextLook look;
    // Returns before overlay_pointer, because render_text has already shown the pointer as an
    // inverted cell.
    if (text_source(mc, mem, crtc, text, look)) {
        render_text(mc, text, look, f, with_pointer);
        return f;
    }
    uint8_t mode = detail::bda8(0x49);
    ColourCard& c = mc.colour;
    MonoCard& mo = mc.mono;
    bool pointer = with_pointer && mouse::pointer_visible();
    if (mo.card == Card::hercules &&
        (detail::mono_active() || (mo.config & 1 && mo.mode_reg & 2))) {
        // Hercules graphics: the geometry comes from the CRT controller as on the card.
        const auto& r = mo.crtc.reg;
        // Register 1 counts 16-pixel units and register 6 rows per bank: 45 gives 90 bytes or 720
        // pixels, and 87 with 4 banks gives 348 rows.
        int bytes = 2 * r[1];
        int banks = (r[9] & 0x1F) + 1;
        int height = r[6] * banks;
        // The second page at 8000h is shown only when the configuration register allows it too.
        size_t base = (mo.mode_reg & 0x80) && (mo.config & 2) ? 0x8000 : 0;
        render_banked(mo.mem, base, std::clamp(bytes * 8, 8, 1024), std::clamp(height, 1, 1024),
                      bytes, banks, f);
        f.palette.assign({0x000000, 0xAAAAAA});
        // With the video enable bit clear the screen goes black but keeps its size.
        if (!(mo.mode_reg & 0x08)) std::fill(f.pixels.begin(), f.pixels.end(), 0);
    } else if (detail::is_ega_class(c.card) && (mode == 0x10 || mode == 0x12)) {
        render_planar(c, mode == 0x12 ? 480 : 350, f);
        // Has to follow render_planar, which replaces the palette.
        set_border(f, dac_rgb(c, c.attr[0x11] & 0x3F));
    } else if (c.card != Card::none) {
        bool ega = detail::is_ega_class(c.card);
        if (mode == 0x74)
            render_banked(c.linear, 0, 640, 400, 80, 4, f);
        else
            render_banked(c.linear, 0, 640, 200, 80, 2, f);
        f.double_rows = mode != 0x74;
        // The CGA foreground comes from the colour register; on an EGA / VGA it is fixed white
        // here.
        uint32_t fg = ega ? 0xFFFFFF : kCgaColours[c.colour_reg & 0x0F];
        f.palette.assign({0x000000, fg});
        if (!ega && !(c.mode_reg & 0x08)) std::fill(f.pixels.begin(), f.pixels.end(), 0);
    } else {
        f.width = 640;
        f.height = 200;
        f.pixels.assign(640 * 200, 0);
        f.palette.assign({0x000000});
    }
    // Comes last because the overlay reads the palette size and draws into the finished pixels,
    // even blanked ones.
    if (pointer) overlay_pointer(mc.mouse, f);
    return f;
}

std::string text_snapshot(const TextScreen& t) {
    std::string s;
    for (int row = 0; row < t.rows; ++row) {
        std::string line;
        for (int col = 0; col < t.columns; ++col)
            line += cp437_to_utf8(t.cells[static_cast<size_t>(row * t.columns + col)] & 0xFF);
        // Trailing spaces are dropped from the character lines only; the attribute rows below keep
        // two digits for each column.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        s += line;
        s += '\n';
    }
    s += '\n';
    char hex[4];
    for (int row = 0; row < t.rows; ++row) {
        for (int col = 0; col < t.columns; ++col) {
            std::snprintf(hex, sizeof hex, "%02X",
                          t.cells[static_cast<size_t>(row * t.columns + col)] >> 8);
            s += hex;
        }
        s += '\n';
    }
    return s;
}

} // namespace pc
