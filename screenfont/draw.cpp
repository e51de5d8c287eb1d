// Drawing on the open screen: colours, attributes, cursor, viewport, the glyph composer and
// blits, interface symbols, and the rectangle operations of every adapter.
#include "screenfont/draw.h"

#include "platform/pc/bios.h"
#include "platform/pc/block_move.h"
#include "platform/pc/pc.h"
#include "screenfont/internal/screen_state.h"
#include "screenfont/internal/state.h"
#include "screenfont/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace sf::detail {

// Draws on the open screen by going straight to video memory and adapter ports. Public calls cut
// their area to the viewport or the screen, ask variant() which of three families applies, and run
// that family's code; glyphs and symbols pass through apply_effects and end in blit. Colours,
// attributes, cursor and viewport sit in one DrawState shared by every call, while screen sizes
// and symbol tables come from ScreenState. The chosen family is cached, so forget_operations must
// run when the screen changes. Planar code changes EGA/VGA registers and has to put them back
// before it returns.
DrawState& draw_state() {
    static DrawState state;
    return state;
}

namespace {

// The drawing variants: four-plane EGA/VGA, the one-bit adapters (CGA, Toshiba, Hercules) and
// text mode. Chosen on first use after each open.
enum class Variant { none, planar, one_bit, text };
// Cached answer of variant(). It outlives a change of screen mode until forget_operations clears
// it.
Variant g_variant = Variant::none;

// A closed library yields none whatever the cache holds, so drawing calls turn into no-ops. An
// adapter outside the listed ones leaves the cache at none, and the choice is then tried again on
// the next call.
Variant variant() {
    if (!(library_flags() & SF_FLAG_OPEN)) return Variant::none;
    if (g_variant == Variant::none) {
        const ScreenState& s = screen_state();
        if (!s.graphics) {
            g_variant = Variant::text;
        } else if (s.adapter == SF_ADAPTER_EGA || s.adapter == SF_ADAPTER_VGA) {
            g_variant = Variant::planar;
        } else if (s.adapter == SF_ADAPTER_CGA || s.adapter == SF_ADAPTER_TOSHIBA ||
                   s.adapter == SF_ADAPTER_HERCULES) {
            g_variant = Variant::one_bit;
        }
    }
    return g_variant;
}

// Half-open in both directions, so the width is x1 - x0 and touching rectangles share no pixel.
// The units are pixels in graphics and character cells in text mode.
struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // x1, y1 exclusive
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// Two areas that don't meet give a result with x1 below x0 or y1 below y0. Callers therefore test
// empty() before they use a width or loop over bytes.
Rect intersect(Rect a, Rect b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Rect screen_rect() {
    const ScreenState& s = screen_state();
    return {0, 0, s.screen_width, s.frame_height};
}

// The stored viewport is cut to the current screen on each use, so one that was set for a larger
// screen can't lead to offsets past the end of this one.
Rect viewport_rect() {
    const DrawState& d = draw_state();
    return intersect({d.vx, d.vy, d.vx + d.vw, d.vy + d.vh}, screen_rect());
}

// What a drawing operation may touch: the viewport, or the whole screen when unclipped.
Rect clip(int x, int y, int w, int h, bool unclipped) {
    return intersect({x, y, x + w, y + h}, unclipped ? screen_rect() : viewport_rect());
}

// The colour byte is laid out like a text attribute: background in the high four bits, foreground
// in the low four. Colour 0x17 is foreground 7 on background 1.
std::uint8_t background() {
    return draw_state().colour >> 4;
}
std::uint8_t foreground() {
    return draw_state().colour & 0x0F;
}

// ---- one-bit adapters ----

std::uint16_t one_bit_segment() {
    return 0xB800;
}

// Scan lines are interleaved in banks 0x2000 bytes apart: two banks on CGA, four on the others. On
// CGA, y = 3 and byte 5 give 80 + 0x2000 + 5 = 0x2055; on Hercules, y = 6 starts at 90 + 2 *
// 0x2000. Adjacent rows are thus not adjacent in memory, and each row needs its own offset.
std::uint16_t one_bit_offset(int y, int byte) {
    switch (screen_state().adapter) {
    case SF_ADAPTER_CGA:
        return static_cast<std::uint16_t>((y >> 1) * 80 + (y & 1) * 0x2000 + byte);
    case SF_ADAPTER_HERCULES:
        return static_cast<std::uint16_t>((y >> 2) * 90 + (y & 3) * 0x2000 + byte);
    default: // Toshiba mode 74h
        return static_cast<std::uint16_t>((y >> 2) * 80 + (y & 3) * 0x2000 + byte);
    }
}

// With one bit a pixel a colour can only be dark or light. Backgrounds 7 and 15 count as light and
// turn the picture over: background pixels are lit and glyph pixels are dark.
bool light(std::uint8_t colour) {
    const int bg = colour >> 4;
    return bg == 7 || bg == 15;
}

// Changes only the pixels under `mask` by reading the byte, combining and writing it back. Mode 0
// replaces, 1 XORs, 2 draws only the glyph's set bits, and other values erase them to the
// background. With bits 0xF0, a full mask and colour 0x70, mode 0 stores 0x0F, as the light
// background inverts the glyph.
void one_bit_write(int y, int byte, std::uint8_t bits, std::uint8_t mask, std::uint8_t colour,
                   int mode) {
    const std::uint16_t off = one_bit_offset(y, byte);
    std::uint8_t d = pc::peek8(one_bit_segment(), off);
    const bool inv = light(colour);
    const std::uint8_t g = inv ? static_cast<std::uint8_t>(~bits) : bits;
    switch (mode) {
    case 0:
        d = static_cast<std::uint8_t>((d & ~mask) | (g & mask));
        break;
    case 1:
        d ^= g & mask;
        break;
    case 2: // foreground only
        d = inv ? static_cast<std::uint8_t>(d & ~(bits & mask)) : (d | (bits & mask));
        break;
    default: // erase: background where the glyph has bits
        d = inv ? (d | (bits & mask)) : static_cast<std::uint8_t>(d & ~(bits & mask));
        break;
    }
    pc::poke8(one_bit_segment(), off, d);
}

// ---- EGA / VGA ----

void gc(std::uint8_t index, std::uint8_t value) {
    // The word write puts the index in the low byte and the value in the high byte, so the index
    // port and the data port after it are set by one instruction.
    pc::outpw(0x3CE, static_cast<std::uint16_t>(index | (value << 8)));
}
void map_mask(std::uint8_t planes) {
    pc::outpw(0x3C4, static_cast<std::uint16_t>(0x02 | (planes << 8)));
}

// Write mode 2 takes the low four bits of the byte written as a colour for all pixels the bit mask
// selects. `function` 0x00 replaces and 0x18 XORs with the latches. Each call needs a planar_end,
// or later writes to video memory would still be read as colours.
void planar_begin(int function) {
    gc(5, 0x02); // write mode 2
    gc(3, static_cast<std::uint8_t>(function));
    gc(7, 0x00);
}

void planar_end() {
    gc(7, 0x0F);
    gc(8, 0xFF);
    gc(5, 0x00);
    gc(3, 0x00);
    map_mask(0x0F);
}

// Pixels outside `mask` are stored from the latches, which is why the byte has to be read before
// it is written. Without that read they would take the contents of whichever byte was read last.
void planar_put(std::uint16_t off, std::uint8_t mask, std::uint8_t colour) {
    if (!mask) return;
    gc(8, mask);
    (void)pc::peek8(0xA000, off); // load the latches
    pc::poke8(0xA000, off, colour);
}

// Modes 0 and 1 share their code because replace or XOR was already chosen through planar_begin.
// The two masks never overlap, so each pixel is written once; under XOR a second write would
// combine with the first.
void planar_write(int y, int byte, std::uint8_t bits, std::uint8_t mask, std::uint8_t colour,
                  int mode) {
    const std::uint16_t off = static_cast<std::uint16_t>(y * 80 + byte);
    const std::uint8_t fg = colour & 0x0F;
    const std::uint8_t bg = colour >> 4;
    switch (mode) {
    case 0:
    case 1:
        planar_put(off, bits & mask, fg);
        planar_put(off, static_cast<std::uint8_t>(~bits & mask), bg);
        break;
    case 2:
        planar_put(off, bits & mask, fg);
        break;
    default:
        planar_put(off, bits & mask, bg);
        break;
    }
}

// Needs read mode 0, which callers set through register 5. The read plane stays selected
// afterwards, so callers go back to plane 0 when they are done.
std::uint8_t planar_read_plane(std::uint16_t off, int plane) {
    gc(4, static_cast<std::uint8_t>(plane));
    return pc::peek8(0xA000, off);
}

// ---- pixel rows, for scrolling and shifting ----

// Colours (0..15 on EGA/VGA, bits 0/1 on the one-bit adapters) of pixels x0..x1-1 of row y.
std::vector<std::uint8_t> read_pixels(int y, int x0, int x1) {
    // The span must hold at least one pixel: the size is computed unsigned, so x1 below x0 would
    // ask for a huge vector.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(x1 - x0));
    if (variant() == Variant::planar) {
        gc(5, 0x00);
        for (int b = x0 / 8; b <= (x1 - 1) / 8; ++b) {
            const std::uint16_t off = static_cast<std::uint16_t>(y * 80 + b);
            std::uint8_t planes[4];
            for (int p = 0; p < 4; ++p)
                planes[p] = planar_read_plane(off, p);
            for (int i = 0; i < 8; ++i) {
                const int x = b * 8 + i;
                if (x < x0 || x >= x1) continue;
                std::uint8_t c = 0;
                // Plane p supplies bit p of the colour. A pixel set in planes 0 and 2 only comes
                // out as 1 + 4 = 5.
                for (int p = 0; p < 4; ++p)
                    c |= ((planes[p] >> (7 - i)) & 1) << p;
                out[static_cast<std::size_t>(x - x0)] = c;
            }
        }
        gc(4, 0);
    } else {
        for (int b = x0 / 8; b <= (x1 - 1) / 8; ++b) {
            const std::uint8_t v = pc::peek8(one_bit_segment(), one_bit_offset(y, b));
            for (int i = 0; i < 8; ++i) {
                const int x = b * 8 + i;
                if (x >= x0 && x < x1) out[static_cast<std::size_t>(x - x0)] = (v >> (7 - i)) & 1;
            }
        }
    }
    return out;
}

// The counterpart of read_pixels, taking the same pixel values. Pixels are gathered into one mask
// and four plane bytes for each screen byte, so video memory is written bytewise; the one-bit
// adapters use just planes[0], which holds bit 0 of each value.
void write_pixels(int y, int x0, const std::vector<std::uint8_t>& px) {
    const int x1 = x0 + static_cast<int>(px.size());
    if (x1 <= x0) return;
    for (int b = x0 / 8; b <= (x1 - 1) / 8; ++b) {
        std::uint8_t mask = 0;
        std::uint8_t planes[4] = {0, 0, 0, 0};
        for (int i = 0; i < 8; ++i) {
            const int x = b * 8 + i;
            if (x < x0 || x >= x1) continue;
            mask |= static_cast<std::uint8_t>(0x80 >> i);
            const std::uint8_t c = px[static_cast<std::size_t>(x - x0)];
            for (int p = 0; p < 4; ++p) {
                if (c & (1 << p)) planes[p] |= static_cast<std::uint8_t>(0x80 >> i);
            }
        }
        if (variant() == Variant::planar) {
            const std::uint16_t off = static_cast<std::uint16_t>(y * 80 + b);
            gc(5, 0x00);
            gc(3, 0x00);
            gc(8, mask);
            (void)pc::peek8(0xA000, off);
            // One latch load serves all four writes, since writing doesn't alter the latches. The
            // map mask lets each write reach its own plane, and the bit mask keeps the
            // neighbouring pixels.
            for (int p = 0; p < 4; ++p) {
                map_mask(static_cast<std::uint8_t>(1 << p));
                pc::poke8(0xA000, off, planes[p]);
            }
            map_mask(0x0F);
            gc(8, 0xFF);
        } else {
            const std::uint16_t off = one_bit_offset(y, b);
            const std::uint8_t d = pc::peek8(one_bit_segment(), off);
            pc::poke8(one_bit_segment(), off,
                      static_cast<std::uint8_t>((d & ~mask) | (planes[0] & mask)));
        }
    }
}

// The pixel value that the background colour gives.
std::uint8_t background_pixel() {
    if (variant() == Variant::planar) return background();
    return light(draw_state().colour) ? 1 : 0;
}

// ---- rows of whole bytes, for clearing and scrolling ----

// The bytes a pixel span x0..x1-1 covers: those it covers whole (first_full up to end_full),
// and the partly covered bytes at its two ends with the mask of their covered pixels.
struct ByteSpan {
    int first_full = 0, end_full = 0;
    int left = -1, right = -1; // byte index, or -1 when the end is byte-aligned
    std::uint8_t left_mask = 0, right_mask = 0;
};

// Needs x1 > x0. For pixels 3 to 19, byte 0 is the left edge with mask 0x1F, byte 1 is whole, and
// byte 2 is the right edge with mask 0xF0. A span inside one byte, such as pixels 2 to 4, gives
// only a left edge with mask 0x38 and no whole bytes.
ByteSpan byte_span(int x0, int x1) {
    ByteSpan b;
    const int first = x0 / 8, last = (x1 - 1) / 8;
    auto mask_of = [&](int byte) {
        const int from = std::max(x0, byte * 8) - byte * 8;
        const int to = std::min(x1, byte * 8 + 8) - byte * 8;
        return static_cast<std::uint8_t>((0xFF >> from) & (0xFF << (8 - to)));
    };
    b.first_full = first;
    b.end_full = last + 1;
    if (mask_of(first) != 0xFF) {
        b.left = first;
        b.left_mask = mask_of(first);
        b.first_full = first + 1;
    }
    // The test against b.left keeps a byte that is both first and last from being reported twice,
    // which would process it twice.
    if (last != b.left && mask_of(last) != 0xFF) {
        b.right = last;
        b.right_mask = mask_of(last);
        b.end_full = last;
    }
    b.end_full = std::max(b.end_full, b.first_full);
    return b;
}

// The partly covered bytes of a span, each with its mask.
template <class F> void for_each_edge(const ByteSpan& b, F f) {
    if (b.left >= 0) f(b.left, b.left_mask);
    if (b.right >= 0) f(b.right, b.right_mask);
}

// Pixel rows `rows` (each a destination and a source row, in the order given) copied over the
// span, through the latches on EGA / VGA; the bits outside the span stay.
void copy_rows(const std::vector<std::pair<int, int>>& rows, int x0, int x1) {
    if (rows.empty()) return;
    const ByteSpan b = byte_span(x0, x1);
    const int full = b.end_full - b.first_full;
    if (variant() == Variant::planar) {
        if (full > 0) {
            gc(5, 0x01); // write mode 1: each byte read is stored from the latches
            map_mask(0x0F);
            // Rows lie end to end in memory only when all 80 bytes of each are copied; a narrower
            // span has a gap after every row and is moved row by row.
            const bool whole_rows = full == 80;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Rows that follow one another up the screen are one run.
                std::size_t j = i;
                // Joins rows into one move while destination and source both step down by one and
                // the data goes towards lower addresses. Scrolling rows 0 to 199 up by 8 becomes a
                // single move of 192 * 80 = 15360 bytes. A downward scroll lists its rows bottom
                // first, so they don't chain and are copied one at a time.
                while (whole_rows && j + 1 < rows.size() &&
                       rows[j + 1].first == rows[j].first + 1 &&
                       rows[j + 1].second == rows[j].second + 1 && rows[i].first < rows[i].second)
                    ++j;
                pc::move_bytes(0xA000,
                               static_cast<std::uint16_t>(rows[i].first * 80 + b.first_full),
                               static_cast<std::uint16_t>(rows[i].second * 80 + b.first_full),
                               static_cast<std::size_t>(full) * (j - i + 1));
                i = j;
            }
        }
        // Write mode 1 ignores the bit mask and could only copy entire bytes, so the edges go
        // through write mode 0, plane by plane. They lie in other byte columns than the block
        // moved above, so doing them afterwards reads no overwritten data.
        if (b.left >= 0 || b.right >= 0) {
            gc(5, 0x00);
            gc(3, 0x00);
            for (const auto& moved : rows) {
                const int dst = moved.first, src = moved.second;
                for_each_edge(b, [&](int byte, std::uint8_t mask) {
                    const std::uint16_t from = static_cast<std::uint16_t>(src * 80 + byte);
                    const std::uint16_t to = static_cast<std::uint16_t>(dst * 80 + byte);
                    std::uint8_t planes[4];
                    for (int p = 0; p < 4; ++p)
                        planes[p] = planar_read_plane(from, p);
                    // The source planes must be read before this point: each read refills the
                    // latches, and the last read before the writes has to be the destination's.
                    gc(8, mask);
                    (void)pc::peek8(0xA000, to); // the latches keep the bits outside the mask
                    for (int p = 0; p < 4; ++p) {
                        map_mask(static_cast<std::uint8_t>(1 << p));
                        pc::poke8(0xA000, to, planes[p]);
                    }
                });
            }
            map_mask(0x0F);
        }
        return;
    }
    // The banks of the one-bit adapters keep neighbouring rows apart, so rows are never joined
    // here and both offsets are worked out anew for each one.
    for (const auto& moved : rows) {
        const int dst = moved.first, src = moved.second;
        if (full > 0)
            pc::move_bytes(one_bit_segment(), one_bit_offset(dst, b.first_full),
                           one_bit_offset(src, b.first_full), static_cast<std::size_t>(full));
        for_each_edge(b, [&](int byte, std::uint8_t mask) {
            const std::uint8_t from = pc::peek8(one_bit_segment(), one_bit_offset(src, byte));
            const std::uint16_t to = one_bit_offset(dst, byte);
            const std::uint8_t d = pc::peek8(one_bit_segment(), to);
            pc::poke8(one_bit_segment(), to,
                      static_cast<std::uint8_t>((d & ~mask) | (from & mask)));
        });
    }
}

// Pixel rows y0..y1-1 over the span filled with the background colour (EGA / VGA: in write
// mode 2, as planar_begin sets it).
void fill_rows(int y0, int y1, int x0, int x1) {
    // An empty range of rows is allowed, as a scroll may leave nothing to clear. The column span,
    // in contrast, must not be empty, because byte_span relies on that.
    if (y0 >= y1) return;
    const ByteSpan b = byte_span(x0, x1);
    const int full = b.end_full - b.first_full;
    if (variant() == Variant::planar) {
        const std::uint8_t bg = background();
        if (full > 0) {
            // With every bit selected nothing comes from the latches, so whole bytes can be filled
            // without being read first. The mask is set here because an earlier operation may have
            // left a narrower one.
            gc(8, 0xFF);
            if (full == 80) {
                pc::fill_bytes(0xA000, static_cast<std::uint16_t>(y0 * 80), bg,
                               static_cast<std::size_t>(80 * (y1 - y0)));
            } else {
                for (int y = y0; y < y1; ++y)
                    pc::fill_bytes(0xA000, static_cast<std::uint16_t>(y * 80 + b.first_full), bg,
                                   static_cast<std::size_t>(full));
            }
        }
        for (int y = y0; y < y1; ++y)
            for_each_edge(b, [&](int byte, std::uint8_t mask) {
                planar_put(static_cast<std::uint16_t>(y * 80 + byte), mask, bg);
            });
        return;
    }
    // A light background means lit pixels, the same rule one_bit_write follows, so cleared areas
    // match the background around glyphs.
    const std::uint8_t fill = light(draw_state().colour) ? 0xFF : 0x00;
    for (int y = y0; y < y1; ++y) {
        if (full > 0)
            pc::fill_bytes(one_bit_segment(), one_bit_offset(y, b.first_full), fill,
                           static_cast<std::size_t>(full));
        for_each_edge(b, [&](int byte, std::uint8_t mask) {
            const std::uint16_t off = one_bit_offset(y, byte);
            const std::uint8_t d = pc::peek8(one_bit_segment(), off);
            pc::poke8(one_bit_segment(), off,
                      static_cast<std::uint8_t>((d & ~mask) | (fill & mask)));
        });
    }
}

// The registers as the drawing operations leave them.
void planar_rows_end(bool copied) {
    // Only copying partial bytes selects another read plane, so the reset is needed just when rows
    // were moved. The remaining registers go back to write mode 0, replace, all planes and all
    // bits.
    if (copied) gc(4, 0);
    gc(5, 0x00);
    gc(3, 0x00);
    map_mask(0x0F);
    gc(8, 0xFF);
}

// ---- text mode ----

std::uint16_t text_segment() {
    // The BIOS data area holds the display controller's port at 40:63. Port 0x3B4 means a
    // monochrome display, whose text memory is at B000; colour text is at B800.
    return pc::peek16(0x40, 0x63) == 0x3B4 ? 0xB000 : 0xB800;
}
std::uint16_t text_offset(int column, int row) {
    // Columns and rows count from 0 here and a row is taken as 80 cells of two bytes. Column 2 of
    // row 1 is at (80 + 2) * 2 = 164.
    return static_cast<std::uint16_t>((row * 80 + column) * 2);
}
std::uint16_t text_word(int column, int row) {
    return pc::peek16(text_segment(), text_offset(column, row));
}
void set_text_word(int column, int row, std::uint16_t w) {
    pc::poke16(text_segment(), text_offset(column, row), w);
}
std::uint16_t blank_word() {
    return static_cast<std::uint16_t>(' ' | (draw_state().colour << 8));
}
// Cells x0..x1-1 of text row `row` made blanks in the current colours.
void blank_cells(int row, int x0, int x1) {
    // The row is built in memory as character and attribute pairs, low byte first as the screen
    // stores them, and then written in one go. x1 must not be below x0.
    std::vector<std::uint8_t> blanks(static_cast<std::size_t>(x1 - x0) * 2);
    const std::uint16_t w = blank_word();
    for (std::size_t i = 0; i < blanks.size(); i += 2) {
        blanks[i] = static_cast<std::uint8_t>(w);
        blanks[i + 1] = static_cast<std::uint8_t>(w >> 8);
    }
    pc::write_bytes(text_segment(), text_offset(x0, row), blanks.data(), blanks.size());
}

// ---- attribute effects ----

void shift_row(std::uint8_t* row, int bytes, int amount) {
    // A positive amount moves the row right, a negative one left; bits pushed out are lost and
    // zeros come in. The copy is needed because the row is rewritten in place, and its size limits
    // a row to 8 bytes.
    if (amount == 0) return;
    std::uint8_t copy[8];
    std::memcpy(copy, row, static_cast<std::size_t>(bytes));
    const int total = bytes * 8;
    for (int i = 0; i < total; ++i) {
        const int src = i - amount;
        const bool bit = src >= 0 && src < total && (copy[src / 8] & (0x80 >> (src % 8)));
        if (bit) {
            row[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        } else {
            row[i / 8] &= static_cast<std::uint8_t>(~(0x80 >> (i % 8)));
        }
    }
}

// Applies the attributes in their fixed order to `bytes`-wide rows; the composer carries bold
// across bytes and takes grey rows from the bottom, the strip does neither.
void apply_effects(std::uint8_t* g, int bytes, int height, unsigned attr, bool strip) {
    if (attr & SF_ATTR_BOLD) {
        for (int r = 0; r < height; ++r) {
            std::uint8_t* row = g + r * bytes;
            if (strip) {
                row[0] |= row[0] >> 1;
            } else {
                // The lowest bit of each byte is carried into the top bit of the next, so a stroke
                // ending at a byte boundary still thickens into the following byte. The carry out
                // of the last byte is dropped, so the glyph grows no wider.
                std::uint8_t carry = 0;
                for (int b = 0; b < bytes; ++b) {
                    const std::uint8_t v = row[b];
                    row[b] = static_cast<std::uint8_t>(v | (v >> 1) | carry);
                    carry = static_cast<std::uint8_t>((v & 1) << 7);
                }
            }
        }
    }
    if (attr & SF_ATTR_ITALIC) {
        // The height is split into four bands, rounded up, each shifted one pixel less than the
        // band above. At height 16, q is 4: rows 0 to 3 move right by 2, rows 4 to 7 by 1, rows 8
        // to 11 stay, and rows 12 to 15 move left by 1.
        const int q = (height + 3) / 4;
        for (int r = 0; r < height; ++r)
            shift_row(g + r * bytes, bytes, (height - r - 1) / q - 1);
    }
    if (attr & SF_ATTR_GREY) {
        for (int r = 0; r < height; ++r) {
            // Alternating 0xAA and 0x55 rows give a checkerboard. Counted from the bottom, the
            // last row takes 0xAA whatever the height; counted from the top, row 0 takes 0x55.
            const bool odd = strip ? (r % 2 == 1) : ((height - r) % 2 == 1);
            for (int b = 0; b < bytes; ++b)
                g[r * bytes + b] &= odd ? 0xAA : 0x55;
        }
    }
    // Inversion comes after grey, so the dots are inverted too, and before the lines below, so
    // underline and box stay solid in the foreground colour instead of vanishing into the inverted
    // background.
    if (attr & SF_ATTR_INVERSE) {
        for (int i = 0; i < bytes * height; ++i)
            g[i] = static_cast<std::uint8_t>(~g[i]);
    }
    if (attr & SF_ATTR_UNDERLINE && height > 0) {
        std::memset(g + (height - 1) * bytes, 0xFF, static_cast<std::size_t>(bytes));
    }
    // A box is just the top and bottom rows with no sides, so that the lines of neighbouring
    // characters join into one frame.
    if (attr & SF_ATTR_BOXED && height > 0) {
        std::memset(g, 0xFF, static_cast<std::size_t>(bytes));
        std::memset(g + (height - 1) * bytes, 0xFF, static_cast<std::size_t>(bytes));
    }
}

// Each bit doubled: `bytes`-wide rows into 2 x `bytes`-wide rows.
void double_width(const std::uint8_t* in, int bytes, int height, std::uint8_t* out) {
    for (int r = 0; r < height; ++r) {
        for (int b = 0; b < bytes; ++b) {
            const std::uint8_t v = in[r * bytes + b];
            std::uint16_t w = 0;
            for (int i = 0; i < 8; ++i) {
                // Bit i from the left fills the pair of bits 2i and 2i + 1. The byte 0x81 becomes
                // 0xC003, stored as 0xC0 and then 0x03.
                if (v & (0x80 >> i)) w |= static_cast<std::uint16_t>(0xC000 >> (2 * i));
            }
            out[r * bytes * 2 + b * 2] = static_cast<std::uint8_t>(w >> 8);
            out[r * bytes * 2 + b * 2 + 1] = static_cast<std::uint8_t>(w);
        }
    }
}

// An 8-pixel-wide glyph of `height` rows at a pixel position (symbols, second set).
void strip(const std::uint8_t* glyph, int height, int x, int y, unsigned attr) {
    if (!glyph || height <= 0) return;
    // The work arrays hold 32 rows, so taller glyphs lose their lower rows. The effects are
    // applied to a copy, which leaves the symbol tables unchanged.
    height = std::min(height, 32);
    std::uint8_t g[32];
    std::memcpy(g, glyph, static_cast<std::size_t>(height));
    apply_effects(g, 1, height, attr, true);
    if (attr & SF_ATTR_DOUBLE) {
        std::uint8_t wide[64];
        double_width(g, 1, height, wide);
        // The doubled rows alternate left and right bytes. They are separated into two 8-pixel
        // strips, and the second is drawn 8 pixels further right.
        std::uint8_t left[32], right[32];
        for (int r = 0; r < height; ++r) {
            left[r] = wide[2 * r];
            right[r] = wide[2 * r + 1];
        }
        blit(x, y, left, 8, height, draw_state().colour, 0);
        blit(x + 8, y, right, 8, height, draw_state().colour, 0);
    } else {
        blit(x, y, g, 8, height, draw_state().colour, 0);
    }
}

void write_header(std::uint8_t* buffer, unsigned rows, unsigned second) {
    put16(buffer, rows);
    put16(buffer + 2, second);
}

} // namespace

// Has to be called when a screen is opened or its mode changes. Otherwise variant() would go on
// returning the family of the previous screen and drawing would use the wrong memory layout.
void forget_operations() {
    g_variant = Variant::none;
}

// On CGA and Toshiba graphics the foreground colour is sent to the BIOS, as the pixels themselves
// carry no colour. EGA and VGA graphics and text mode get the border instead, and Hercules gets
// nothing. A closed library is left alone, so colours can be set before opening.
void apply_colours() {
    if (!(library_flags() & SF_FLAG_OPEN)) return;
    const ScreenState& s = screen_state();
    const DrawState& d = draw_state();
    if (s.graphics) {
        if (s.adapter == SF_ADAPTER_CGA || s.adapter == SF_ADAPTER_TOSHIBA) {
            bios::set_color(0, d.colour & 0x0F);
        } else if (s.adapter == SF_ADAPTER_EGA || s.adapter == SF_ADAPTER_VGA) {
            bios::set_overscan(static_cast<std::uint8_t>(d.border));
        }
    } else {
        bios::set_color(0, static_cast<std::uint8_t>(d.border));
    }
}

// The common end of glyph and symbol drawing. `bitmap` has rows of (width + 7) / 8 bytes with the
// leftmost pixel in the top bit. A mode of SF_UNCLIPPED or more lifts the viewport limit but not
// the screen's, and the low byte selects the way of writing. In text mode nothing is drawn.
void blit(int x, int y, const std::uint8_t* bitmap, int width, int height, std::uint8_t colour,
          int mode) {
    const Variant v = variant();
    if (!bitmap || width <= 0 || height <= 0 || (v != Variant::planar && v != Variant::one_bit)) {
        return;
    }
    const Rect r = clip(x, y, width, height, mode >= SF_UNCLIPPED);
    if (r.empty()) return;
    const int m = mode & 0xFF;
    const int bytes = (width + 7) / 8;
    if (v == Variant::planar) planar_begin(m == 1 ? 0x18 : 0x00);
    for (int yy = r.y0; yy < r.y1; ++yy) {
        const std::uint8_t* src = bitmap + (yy - y) * bytes;
        // Bytes outside the bitmap's row read as 0, because the shifting below may ask for one
        // byte past its end.
        auto at = [&](int k) -> unsigned { return k >= 0 && k < bytes ? src[k] : 0u; };
        for (int b = r.x0 / 8; b <= (r.x1 - 1) / 8; ++b) {
            const int from = std::max(r.x0, b * 8) - b * 8;
            const int to = std::min(r.x1, b * 8 + 8) - b * 8; // exclusive
            // Covers the destination pixels inside the clipped area. An 8-pixel glyph at x = 10
            // has mask 0x3F in byte 1 and 0xC0 in byte 2.
            const std::uint8_t mask =
                static_cast<std::uint8_t>((0xFF >> from) & (0xFF << (8 - to)));
            // Relates the byte grid of the screen to that of the bitmap. At x = 10, byte 1 gives s
            // = -2, so the first source byte is shifted right by 2; byte 2 gives s = 6, so its low
            // 2 bits move to the top and the next source byte fills the rest. Clipping keeps a
            // negative s above -8.
            const int s = b * 8 - x; // source bit under the destination's top bit
            unsigned bits;
            if (s >= 0) {
                const int q = s >> 3;
                const int sh = s & 7;
                // With sh at 0 the next byte isn't needed, and the test avoids bringing it in
                // through a shift by 8.
                bits = ((at(q) << sh) | (sh ? at(q + 1) >> (8 - sh) : 0)) & 0xFF;
            } else {
                bits = at(0) >> (-s);
            }
            if (v == Variant::planar) {
                planar_write(yy, b, static_cast<std::uint8_t>(bits), mask, colour, m);
            } else {
                one_bit_write(yy, b, static_cast<std::uint8_t>(bits), mask, colour, m);
            }
        }
    }
    if (v == Variant::planar) planar_end();
}

// Bold toggles the intensity bit, so it dims a foreground that is already bright. It comes before
// the swap, which then carries the changed nibble into the background: colour 0x07 with both
// attributes becomes 0x0F and then 0xF0.
std::uint8_t text_attribute(unsigned attributes) {
    std::uint8_t a = draw_state().colour;
    if (attributes & SF_ATTR_BOLD) a ^= 0x08;
    if (attributes & SF_ATTR_INVERSE) a = static_cast<std::uint8_t>((a << 4) | (a >> 4));
    return a;
}

// Column and row count from 0, unlike the cursor's. Outside text mode or the permitted area the
// call does nothing.
void text_cell(int column, int row, std::uint8_t ch, std::uint8_t attribute, bool unclipped) {
    if (variant() != Variant::text) return;
    const Rect r = clip(column, row, 1, 1, unclipped);
    if (r.empty()) return;
    set_text_word(column, row, static_cast<std::uint16_t>(ch | (attribute << 8)));
}

} // namespace sf::detail

using namespace sf::detail;

// Negative corners move to 0 without shortening the size, and the size is then cut to the screen.
// A size that ends up negative, as when x = 700 on a screen 640 wide, selects the entire screen. A
// size of 0 is kept and makes clipped drawing do nothing.
void sf_viewport_set(int x, int y, int width, int height) {
    const ScreenState& s = screen_state();
    DrawState& d = draw_state();
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = std::min(width, s.screen_width - x);
    height = std::min(height, s.frame_height - y);
    if (width < 0 || height < 0) {
        d.vx = d.vy = 0;
        d.vw = s.screen_width;
        d.vh = s.frame_height;
        return;
    }
    d.vx = x;
    d.vy = y;
    d.vw = width;
    d.vh = height;
}

void sf_viewport_get(int* x, int* y, int* width, int* height) {
    const DrawState& d = draw_state();
    if (x) *x = d.vx;
    if (y) *y = d.vy;
    if (width) *width = d.vw;
    if (height) *height = d.vh;
}

// A negative argument leaves that colour as it is. Others keep their low four bits, and the
// hardware is updated at once through apply_colours.
void sf_colors_set(int foreground, int background, int border) {
    DrawState& d = draw_state();
    if (foreground >= 0)
        d.colour = static_cast<std::uint8_t>((d.colour & 0xF0) | (foreground & 15));
    if (background >= 0) {
        d.colour = static_cast<std::uint8_t>((d.colour & 0x0F) | ((background & 15) << 4));
    }
    if (border >= 0) d.border = border & 15;
    apply_colours();
}

void sf_colors_get(int* foreground, int* background, int* border) {
    const DrawState& d = draw_state();
    if (foreground) *foreground = d.colour & 0x0F;
    if (background) *background = d.colour >> 4;
    if (border) *border = d.border;
}

// Two separate sets are kept, one for drawing and one for measuring; setting one doesn't touch the
// other. Bits above the low eight are dropped.
void sf_attr_set(unsigned bits, int measuring) {
    (measuring ? draw_state().measure_attr : draw_state().attr) = bits & 0xFF;
}

unsigned sf_attr_get(int measuring) {
    return measuring ? draw_state().measure_attr : draw_state().attr;
}

// Cells count from 1 and pixels from 0, and both positions are stored so that either can be read
// back. Nothing is clamped, so the cursor may lie off the screen.
void sf_goto(int column, int row) {
    const ScreenState& s = screen_state();
    DrawState& d = draw_state();
    d.column = column;
    d.row = row;
    d.x = (column - 1) * s.cell_width;
    d.y = (row - 1) * s.cell_height;
}

void sf_move(int dcolumn, int drow) {
    sf_goto(draw_state().column + dcolumn, draw_state().row + drow);
}

void sf_where(int* column, int* row) {
    if (column) *column = draw_state().column;
    if (row) *row = draw_state().row;
}

// The exact pixel position is kept while the cell is rounded down. With cells 8 wide, x = 20 is
// column 3, whose own start is 16, so a later sf_move works from the cell and drops the extra 4
// pixels. The lower bound of 1 guards against dividing by a zero cell size.
void sf_goto_pixel(int x, int y) {
    const ScreenState& s = screen_state();
    DrawState& d = draw_state();
    d.x = x;
    d.y = y;
    d.column = x / std::max(s.cell_width, 1) + 1;
    d.row = y / std::max(s.cell_height, 1) + 1;
}

void sf_where_pixel(int* x, int* y) {
    if (x) *x = draw_state().x;
    if (y) *y = draw_state().y;
}

void sf_blit(int x, int y, const std::uint8_t* bitmap, int width, int height, std::uint8_t colour,
             int mode) {
    blit(x, y, bitmap, width, height, colour, mode);
}

// Plain glyphs go straight to blit at their full size. With attributes the work is done on a copy,
// so the caller's bitmap isn't altered and the size limit below applies.
void sf_glyph(int x, int y, const std::uint8_t* bitmap, int width, int height,
              unsigned attributes) {
    if (!bitmap || width <= 0 || height <= 0) return;
    const std::uint8_t colour = draw_state().colour;
    if (attributes == 0) {
        blit(x, y, bitmap, width, height, colour, 0);
        return;
    }
    // Glyphs larger than a cell can be (32 x 32) are cut to it.
    const int bytes_in = (width + 7) / 8;
    const int w = std::min(width, 32);
    const int h = std::min(height, 32);
    const int bytes = (w + 7) / 8;
    // Room for 32 rows of 4 bytes, the largest glyph after the cut.
    std::uint8_t work[128] = {};
    // Source and copy can differ in row length: a glyph 40 pixels wide has 5 bytes a row, of which
    // 4 are kept. Copying in one block would misplace all rows after the first.
    for (int r = 0; r < h; ++r) {
        std::memcpy(work + r * bytes, bitmap + r * bytes_in, static_cast<std::size_t>(bytes));
    }
    apply_effects(work, bytes, h, attributes, false);
    if (attributes & SF_ATTR_DOUBLE) {
        std::uint8_t wide[256] = {};
        double_width(work, bytes, h, wide);
        blit(x, y, wide, w * 2, h, colour, 0);
    } else {
        blit(x, y, work, w, h, colour, 0);
    }
}

// An index outside 0 to 89 draws symbol 0. In text mode x and y are cells, the viewport is ignored
// and the attributes have no effect; in graphics they are pixels and the viewport applies.
void sf_symbol(int index, int x, int y, unsigned attributes) {
    if (!(library_flags() & SF_FLAG_OPEN)) return;
    const ScreenState& s = screen_state();
    if (index < 0 || index >= 90) index = 0;
    if (!s.graphics) {
        const std::vector<std::uint8_t>& table = s.symbols;
        // A table without exactly 90 entries isn't indexed, and a space is shown instead.
        const std::uint8_t ch = table.size() == 90 ? table[static_cast<std::size_t>(index)] : ' ';
        text_cell(x, y, ch, draw_state().colour, true);
        return;
    }
    // All 90 symbols must be present at the current height, otherwise nothing is drawn; this keeps
    // the pointer below inside the table.
    if (s.symbols.size() < static_cast<std::size_t>(90 * s.symbol_height)) return;
    strip(s.symbols.data() + index * s.symbol_height, s.symbol_height, x, y, attributes);
}

// The string ends at a zero byte, so index 0 can't be passed as itself; a byte of 90 or more also
// draws symbol 0. Returns the number of symbols gone through, including any that were clipped
// away.
int sf_symbols(const char* indices, int x, int y, unsigned attributes) {
    if (!indices) return 0;
    int count = 0;
    for (; indices[count]; ++count) {
        sf_symbol(static_cast<unsigned char>(indices[count]), x, y, attributes);
        x += screen_state().symbol_advance;
    }
    return count;
}

void sf_char_at(int ch, int x, int y, unsigned attributes) {
    if (!(library_flags() & SF_FLAG_OPEN)) return;
    const ScreenState& s = screen_state();
    ch &= 0xFF;
    if (!s.graphics) {
        text_cell(x, y, static_cast<std::uint8_t>(ch), text_attribute(attributes), true);
        // Text cells can't be widened, so a double-width character is followed by a blank in the
        // same attribute. That makes it fill the two cells that sf_chars_at steps over.
        if (attributes & SF_ATTR_DOUBLE) text_cell(x + 1, y, ' ', text_attribute(attributes), true);
        return;
    }
    // Without a full set of 256 glyphs nothing is drawn, so any character code can be used as an
    // index.
    if (s.second_set.size() < static_cast<std::size_t>(256 * s.second_height)) return;
    strip(s.second_set.data() + ch * s.second_height, s.second_height, x, y, attributes);
}

int sf_chars_at(const char* text, int x, int y, unsigned attributes) {
    if (!text) return 0;
    int count = 0;
    for (; text[count]; ++count) {
        sf_char_at(static_cast<unsigned char>(text[count]), x, y, attributes);
        x += screen_state().symbol_advance * (attributes & SF_ATTR_DOUBLE ? 2 : 1);
    }
    return count;
}

// Sends the bell character to the error stream and flushes it, so the sound isn't held back in a
// buffer.
void sf_beep() {
    std::fputc(7, stderr);
    std::fflush(stderr);
}

// Fills with the current background colour, limited to the viewport. fill_rows relies on the write
// mode that planar_begin sets, so that call has to come first.
void sf_rect_clear(int x, int y, int width, int height) {
    const Variant v = variant();
    const Rect r = clip(x, y, width, height, false);
    if (v == Variant::none || r.empty()) return;
    if (v == Variant::text) {
        for (int row = r.y0; row < r.y1; ++row)
            blank_cells(row, r.x0, r.x1);
        return;
    }
    if (v == Variant::planar) planar_begin(0);
    fill_rows(r.y0, r.y1, r.x0, r.x1);
    if (v == Variant::planar) planar_end();
}

// Applying it twice to the same area restores the screen. In text mode the two colour nibbles
// change places; on EGA/VGA each pixel is XORed with 15, so colour 5 becomes 10; on the one-bit
// adapters the bits flip.
void sf_rect_invert(int x, int y, int width, int height) {
    const Variant v = variant();
    const Rect r = clip(x, y, width, height, false);
    if (v == Variant::none || r.empty()) return;
    if (v == Variant::text) {
        for (int row = r.y0; row < r.y1; ++row) {
            for (int c = r.x0; c < r.x1; ++c) {
                const std::uint16_t w = text_word(c, row);
                const std::uint8_t a = static_cast<std::uint8_t>(w >> 8);
                const std::uint8_t swapped = static_cast<std::uint8_t>((a << 4) | (a >> 4));
                set_text_word(c, row, static_cast<std::uint16_t>((w & 0xFF) | (swapped << 8)));
            }
        }
        return;
    }
    if (v == Variant::planar) planar_begin(0x18);
    for (int yy = r.y0; yy < r.y1; ++yy) {
        for (int b = r.x0 / 8; b <= (r.x1 - 1) / 8; ++b) {
            const int from = std::max(r.x0, b * 8) - b * 8;
            const int to = std::min(r.x1, b * 8 + 8) - b * 8;
            const std::uint8_t mask =
                static_cast<std::uint8_t>((0xFF >> from) & (0xFF << (8 - to)));
            if (v == Variant::planar) {
                planar_put(static_cast<std::uint16_t>(yy * 80 + b), mask, 0x0F);
            } else {
                const std::uint16_t off = one_bit_offset(yy, b);
                pc::poke8(one_bit_segment(), off,
                          static_cast<std::uint8_t>(pc::peek8(one_bit_segment(), off) ^ mask));
            }
        }
    }
    if (v == Variant::planar) planar_end();
}

// A positive dy moves the contents down, a negative one up. With rows 0 to 9 and dy = 3, row 9
// takes row 6 and so on to row 3 taking row 0, then rows 0 to 2 are cleared. A shift of the full
// height or more moves nothing and clears everything.
void sf_scroll_v(int dy, int x, int y, int width, int height) {
    const Variant v = variant();
    const Rect r = clip(x, y, width, height, false);
    if (v == Variant::none || r.empty()) return;
    // Rows are copied in the order that never overwrites a row still to be read; the rows
    // that nothing moves into are cleared.
    std::vector<std::pair<int, int>> moved; // destination row, source row
    const int h = r.y1 - r.y0;
    for (int i = 0; i < h; ++i) {
        const int row = dy > 0 ? r.y1 - 1 - i : r.y0 + i;
        const int src = row - dy;
        if (src >= r.y0 && src < r.y1) moved.emplace_back(row, src);
    }
    const int cleared0 = dy > 0 ? r.y0 : std::max(r.y0, r.y1 + dy);
    const int cleared1 = dy > 0 ? std::min(r.y1, r.y0 + dy) : r.y1;
    if (v == Variant::text) {
        const std::size_t bytes = static_cast<std::size_t>(r.x1 - r.x0) * 2;
        for (const auto& [row, src] : moved)
            pc::move_bytes(text_segment(), text_offset(r.x0, row), text_offset(r.x0, src), bytes);
        for (int row = cleared0; row < cleared1; ++row)
            blank_cells(row, r.x0, r.x1);
        return;
    }
    copy_rows(moved, r.x0, r.x1);
    // copy_rows leaves write mode 0 or 1 behind, while fill_rows needs mode 2 for the background
    // to be taken as a colour.
    if (v == Variant::planar && cleared0 < cleared1) {
        gc(5, 0x02);
        gc(3, 0x00);
    }
    fill_rows(cleared0, cleared1, r.x0, r.x1);
    if (v == Variant::planar) planar_rows_end(!moved.empty());
}

// A positive dx moves the contents right. Each row is read completely before any of it is written,
// so the direction of the shift doesn't matter, and places with no source take the background.
void sf_scroll_h(int dx, int x, int y, int width, int height) {
    const Variant v = variant();
    const Rect r = clip(x, y, width, height, false);
    if (v == Variant::none || r.empty()) return;
    const int w = r.x1 - r.x0;
    for (int row = r.y0; row < r.y1; ++row) {
        if (v == Variant::text) {
            std::vector<std::uint16_t> words(static_cast<std::size_t>(w));
            for (int c = 0; c < w; ++c)
                words[static_cast<std::size_t>(c)] = text_word(r.x0 + c, row);
            for (int c = 0; c < w; ++c) {
                const int src = c - dx;
                set_text_word(r.x0 + c, row,
                              src >= 0 && src < w ? words[static_cast<std::size_t>(src)]
                                                  : blank_word());
            }
        } else {
            const std::vector<std::uint8_t> px = read_pixels(row, r.x0, r.x1);
            std::vector<std::uint8_t> out(static_cast<std::size_t>(w), background_pixel());
            for (int c = 0; c < w; ++c) {
                const int src = c - dx;
                if (src >= 0 && src < w)
                    out[static_cast<std::size_t>(c)] = px[static_cast<std::size_t>(src)];
            }
            write_pixels(row, r.x0, out);
        }
    }
}

// Moves the rows first_row to last_row, counted from 1, up by one cell height, then puts the
// cursor at the start of the freed bottom row. A range of a single row is ignored and the cursor
// stays. The scroll is limited to the viewport.
void sf_lines_up(int first_row, int last_row) {
    if (!(library_flags() & SF_FLAG_OPEN) || first_row >= last_row) return;
    const ScreenState& s = screen_state();
    sf_scroll_v(-s.cell_height, 0, (first_row - 1) * s.cell_height, s.screen_width,
                (last_row - first_row + 1) * s.cell_height);
    sf_goto(1, last_row);
}

// The opposite of sf_lines_up: the freed row is the top one, and the cursor goes to its start.
void sf_lines_down(int first_row, int last_row) {
    if (!(library_flags() & SF_FLAG_OPEN) || first_row >= last_row) return;
    const ScreenState& s = screen_state();
    sf_scroll_v(s.cell_height, 0, (first_row - 1) * s.cell_height, s.screen_width,
                (last_row - first_row + 1) * s.cell_height);
    sf_goto(1, first_row);
}

namespace {

// Decides the layout of saved rectangles. The buffer doesn't record which layout it has, so
// SF_FLAG_SAVE_MONO must be the same when saving and restoring.
bool four_plane() {
    return variant() == Variant::planar && !(library_flags() & SF_FLAG_SAVE_MONO);
}

} // namespace

std::uint32_t sf_save_size(int width, int height) {
    const Variant v = variant();
    if (v == Variant::none || width <= 0 || height <= 0) return 4;
    const std::uint32_t w = static_cast<std::uint32_t>(width);
    const std::uint32_t h = static_cast<std::uint32_t>(height);
    if (v == Variant::text) return h * w * 2 + 4;
    // Whole screen bytes are saved, so an unaligned rectangle may touch one more: 10 pixels from x
    // = 7 lie in bytes 0 to 2, and (10 + 7) / 8 + 1 = 3. The 5 covers the four-byte header and the
    // mask of the last column.
    if (four_plane()) return h * ((w + 7) / 8 + 1) * 4 + 5; // room for any alignment
    return h * ((w + 7) / 8) + 4;
}

// Reads from the screen without regard to the viewport, and the header records the size after
// cutting to the screen. The buffer must have the room sf_save_size gives. An area off the screen
// stores zero sizes, which sf_restore_rect takes as nothing to do.
void sf_save_rect(int x, int y, int width, int height, std::uint8_t* buffer) {
    const Variant v = variant();
    if (!buffer) return;
    const Rect r = v == Variant::none ? Rect{} : clip(x, y, width, height, true);
    if (r.empty()) {
        write_header(buffer, 0, 0);
        if (four_plane()) buffer[4] = 0;
        return;
    }
    const int w = r.x1 - r.x0;
    const int h = r.y1 - r.y0;
    if (v == Variant::text) {
        write_header(buffer, static_cast<unsigned>(h), static_cast<unsigned>(w));
        std::uint8_t* out = buffer + 4;
        for (int row = r.y0; row < r.y1; ++row) {
            for (int c = r.x0; c < r.x1; ++c, out += 2)
                put16(out, text_word(c, row));
        }
        return;
    }
    if (four_plane()) {
        const int b0 = r.x0 / 8;
        const int bytes = (r.x1 - 1) / 8 - b0 + 1;
        const int last = (r.x1 - 1) % 8;
        write_header(buffer, static_cast<unsigned>(h), static_cast<unsigned>(bytes));
        // Marks the pixels of the last byte that belong to the rectangle. If it ends at pixel 2 of
        // that byte, the shift by 5 gives 0xE0.
        buffer[4] = static_cast<std::uint8_t>(0xFF << (7 - last));
        std::uint8_t* out = buffer + 5;
        gc(5, 0x00);
        // Planes are stored one after another from 3 down to 0, and sf_restore_rect must go
        // through them in that same order.
        for (int plane = 3; plane >= 0; --plane) {
            gc(4, static_cast<std::uint8_t>(plane));
            for (int row = r.y0; row < r.y1; ++row) {
                for (int b = 0; b < bytes; ++b) {
                    *out++ = pc::peek8(0xA000, static_cast<std::uint16_t>(row * 80 + b0 + b));
                }
            }
        }
        gc(4, 0);
        return;
    }
    // One bit a pixel: the screen's own bits, or on EGA/VGA the pixels of the foreground colour.
    write_header(buffer, static_cast<unsigned>(h), static_cast<unsigned>(w));
    // Rows are packed from the rectangle's left edge, not from the screen's byte grid, which is
    // the form blit expects when the picture is put back.
    const int bytes = (w + 7) / 8;
    std::uint8_t* out = buffer + 4;
    const std::uint8_t fg = foreground();
    for (int row = r.y0; row < r.y1; ++row, out += bytes) {
        std::memset(out, 0, static_cast<std::size_t>(bytes));
        const std::vector<std::uint8_t> px = read_pixels(row, r.x0, r.x1);
        for (int i = 0; i < w; ++i) {
            // On EGA/VGA the pixels are compared with the foreground colour in force now; all
            // other colours are saved as clear bits.
            const bool set = v == Variant::planar ? px[static_cast<std::size_t>(i)] == fg
                                                  : px[static_cast<std::size_t>(i)] != 0;
            if (set) out[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
        }
    }
}

// Puts a saved rectangle at any position, cut to the screen but not to the viewport. With
// `xor_flag` the data is XORed with what is there, so a second call with the same arguments undoes
// the first.
void sf_restore_rect(const std::uint8_t* buffer, int x, int y, int xor_flag) {
    const Variant v = variant();
    if (!buffer || v == Variant::none) return;
    const int h = static_cast<int>(get16(buffer));
    const int second = static_cast<int>(get16(buffer + 2));
    if (h == 0 || second == 0) return;
    if (v == Variant::text) {
        const std::uint8_t* in = buffer + 4;
        for (int row = 0; row < h; ++row) {
            for (int c = 0; c < second; ++c, in += 2) {
                const Rect r = clip(x + c, y + row, 1, 1, true);
                if (r.empty()) continue;
                std::uint16_t w = static_cast<std::uint16_t>(get16(in));
                if (xor_flag) w ^= text_word(x + c, y + row);
                set_text_word(x + c, y + row, w);
            }
        }
        return;
    }
    if (four_plane()) {
        const int bytes = second;
        const std::uint8_t last_mask = buffer[4];
        const std::uint8_t* in = buffer + 5;
        // The planes were saved as whole bytes, so the position is rounded down to a byte: x = 13
        // starts at byte 1, as x = 8 would.
        const int b0 = x / 8;
        const Rect screen = screen_rect();
        gc(5, 0x00);
        gc(3, xor_flag ? 0x18 : 0x00);
        for (int plane = 3; plane >= 0; --plane) {
            map_mask(static_cast<std::uint8_t>(1 << plane));
            for (int row = 0; row < h; ++row) {
                // The input pointer advances in the loop header, so bytes skipped for lying off
                // the screen are still consumed and the rest stay in step.
                for (int b = 0; b < bytes; ++b, ++in) {
                    const int yy = y + row;
                    const int bx = b0 + b;
                    if (yy < 0 || yy >= screen.y1 || bx < 0 || bx * 8 >= screen.x1) continue;
                    const std::uint16_t off = static_cast<std::uint16_t>(yy * 80 + bx);
                    // Only the last column is masked, which keeps the pixels to the right of the
                    // rectangle.
                    gc(8, b == bytes - 1 ? last_mask : 0xFF);
                    (void)pc::peek8(0xA000, off);
                    pc::poke8(0xA000, off, *in);
                }
            }
        }
        planar_end();
        return;
    }
    const int mode = SF_UNCLIPPED + (xor_flag ? 1 : 0);
    if (v == Variant::planar) {
        // One bit a pixel has no colours of its own: set bits return in the current foreground and
        // clear bits in the current background, which may differ from those in force at the save.
        blit(x, y, buffer + 4, second, h, draw_state().colour, mode);
    } else {
        blit(x, y, buffer + 4, second, h, 0x01, mode); // the screen's own bits, as saved
    }
}
