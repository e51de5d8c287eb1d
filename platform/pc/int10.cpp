// The video BIOS (INT 10h): mode set and query, colours, overscan, blink, font information,
// display combination and EGA information, with the BIOS data area kept in step.
#include <algorithm>
#include <array>

#include "platform/pc/bios.h"
#include "platform/pc/internal/machine.h"
#include "platform/pc/presenter.h"

namespace pc::detail {
namespace {

using Regs = std::array<uint8_t, 16>;
constexpr Regs kCgaText = {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C,
                           0x02, 0x07, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr Regs kCgaGraphics = {0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70,
                               0x02, 0x01, 0x06, 0x07, 0x00, 0x00, 0x00, 0x00};
constexpr Regs kMonoText = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19,
                            0x02, 0x0D, 0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<uint8_t, 16> kColourPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr std::array<uint8_t, 16> kMonoPalette = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
                                                  0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};

void load_crtc(Crtc& crtc, const Regs& regs) {
    std::fill(crtc.reg.begin(), crtc.reg.end(), 0);
    std::copy(regs.begin(), regs.end(), crtc.reg.begin());
}

void fill_text(std::vector<uint8_t>& mem, size_t bytes) {
    for (size_t i = 0; i + 1 < std::min(bytes, mem.size()); i += 2) {
        mem[i] = 0x20;
        mem[i + 1] = 0x07;
    }
}

bool is_text(uint8_t mode) {
    return mode == 2 || mode == 3 || mode == 7;
}

struct ModeFacts {
    uint8_t char_height = 8;
    uint8_t rows = 25;
    uint16_t page_bytes = 4096;
    uint8_t mode_reg = 0x29;
    uint8_t colour_reg = 0x30;
};

bool program_mono(Machine& mc, bool clear, ModeFacts& f) {
    MonoCard& mo = mc.mono;
    load_crtc(mo.crtc, kMonoText);
    mo.mode_reg = 0x29;
    if (clear) fill_text(mo.mem, 0x1000);
    f = {14, 25, 4096, 0x29, 0x30};
    return true;
}

bool program_cga(Machine& mc, uint8_t mode, bool clear, ModeFacts& f) {
    ColourCard& c = mc.colour;
    uint8_t height = c.card == Card::mcga ? 16 : 8;
    if (is_text(mode)) {
        load_crtc(c.crtc, kCgaText);
        c.mode_reg = mode == 2 ? 0x2D : 0x29;
        c.colour_reg = 0x30;
        if (clear) fill_text(c.linear, 0x4000);
        f = {height, 25, 4096, c.mode_reg, c.colour_reg};
    } else {
        load_crtc(c.crtc, kCgaGraphics);
        c.mode_reg = 0x1E;
        c.colour_reg = 0x3F;
        if (clear) std::fill(c.linear.begin(), c.linear.end(), 0);
        f = {static_cast<uint8_t>(mode == 0x74 ? 16 : 8), 25,
             static_cast<uint16_t>(mode == 0x74 ? 0x8000 : 0x4000), c.mode_reg, c.colour_reg};
    }
    return true;
}

bool program_ega(Machine& mc, uint8_t mode, bool clear, ModeFacts& f) {
    ColourCard& c = mc.colour;
    bool vga = c.card == Card::vga;
    bool text = is_text(mode);
    bool planar = mode == 0x10 || mode == 0x12;
    uint8_t height = 8;
    if (mode == 7 || mode == 0x10) height = 14;
    if (mode == 2 || mode == 3) height = vga ? 16 : 14;
    if (mode == 0x12 || mode == 0x74) height = 16;
    uint16_t pixels_high = mode == 0x12 ? 480 : mode == 0x10 ? 350 : 200;

    c.seq = {0x03,
             0x00,
             static_cast<uint8_t>(text ? 0x03 : 0x0F),
             0x00,
             static_cast<uint8_t>(text ? 0x02 : 0x06),
             0,
             0,
             0};
    c.gc = {};
    c.gc[5] = text ? 0x10 : 0x00;
    c.gc[6] = mode == 7 ? 0x0A : text ? 0x0E : planar ? 0x05 : 0x0D;
    c.gc[7] = 0x0F;
    c.gc[8] = 0xFF;
    c.latch = {};
    c.attr = {};
    const auto& pal = mode == 7 ? kMonoPalette : kColourPalette;
    std::copy(pal.begin(), pal.end(), c.attr.begin());
    c.attr[0x10] = mode == 7 ? 0x0E : text ? 0x08 : 0x01;
    c.attr[0x12] = 0x0F;
    c.attr_data_next = false;
    c.misc = mode == 7 ? 0x62 : 0x63;
    c.crtc.reg = {};
    c.crtc.reg[1] = 79;
    c.crtc.reg[9] = static_cast<uint8_t>(height - 1);
    c.crtc.reg[10] = static_cast<uint8_t>(height - 3);
    c.crtc.reg[11] = static_cast<uint8_t>(height - 2);
    if (clear) {
        if (text)
            fill_text(c.linear, c.linear.size());
        else
            std::fill(c.linear.begin(), c.linear.end(), 0);
        for (auto& p : c.planes)
            std::fill(p.begin(), p.end(), 0);
    }
    uint8_t rows = text ? 25 : static_cast<uint8_t>(pixels_high / height);
    if (mode == 6 || mode == 0x74) rows = 25;
    f = {height, rows,
         static_cast<uint16_t>(text     ? 4096
                               : planar ? (mode == 0x12 ? 0x9600 : 0x6D60)
                                        : 0x4000),
         static_cast<uint8_t>(text ? 0x29 : 0x1E), 0x30};
    return true;
}

// Sets a mode; false when this machine has no such mode (the call is then ignored).
bool set_mode(uint8_t requested, bool notify) {
    Machine& mc = m();
    bool clear = !(requested & 0x80);
    uint8_t mode = requested & 0x7F;
    ColourCard& c = mc.colour;
    bool ega = is_ega_class(c.card);
    bool colour_card = c.card != Card::none;
    ModeFacts f;
    bool mono_now = false;
    if (mode == 7 && mc.mono.card != Card::none) {
        program_mono(mc, clear, f);
        mono_now = true;
    } else if (mode == 7 && ega) {
        program_ega(mc, mode, clear, f);
        mono_now = true;
    } else if ((mode == 2 || mode == 3 || mode == 6) && colour_card) {
        if (c.mono_display) return false; // an EGA on a monochrome display has mode 7 only
        ega ? program_ega(mc, mode, clear, f) : program_cga(mc, mode, clear, f);
    } else if (mode == 0x10 && ega) {
        program_ega(mc, mode, clear, f);
    } else if (mode == 0x12 && c.card == Card::vga) {
        program_ega(mc, mode, clear, f);
    } else if (mode == 0x74 && (c.card == Card::toshiba ||
                                (mc.mode74_anywhere && colour_card && !c.mono_display))) {
        ega ? program_ega(mc, mode, clear, f) : program_cga(mc, mode, clear, f);
    } else {
        return false;
    }
    set_bda8(0x49, mode);
    set_bda16(0x4A, 80);
    set_bda16(0x4C, f.page_bytes);
    set_bda16(0x4E, 0);
    for (int i = 0; i < 8; ++i)
        set_bda16(static_cast<uint16_t>(0x50 + 2 * i), 0);
    set_bda16(0x60, mono_now ? 0x0B0C : 0x0607);
    set_bda8(0x62, 0);
    set_bda16(0x63, mono_now ? 0x3B4 : 0x3D4);
    set_bda8(0x65, f.mode_reg);
    set_bda8(0x66, f.colour_reg);
    set_bda8(0x84, static_cast<uint8_t>(f.rows - 1));
    set_bda16(0x85, f.char_height);
    set_bda8(0x87, static_cast<uint8_t>(c.mono_display ? 0x62 : 0x60));
    uint16_t equipment = static_cast<uint16_t>((bda16(0x10) & ~0x30) | (mono_now ? 0x30 : 0x20));
    set_bda16(0x10, equipment);
    mouse_mode_set(mode, false);
    ++mc.generation;
    if (notify)
        if (Presenter* p = presenter()) p->mode_changed();
    return true;
}

} // namespace

void set_mode_quietly(uint8_t mode) {
    set_mode(mode, false);
}

bool mono_active() {
    return bda16(0x63) == 0x3B4;
}

} // namespace pc::detail

namespace pc {

int display_mode() {
    detail::Machine& mc = detail::m();
    const detail::MonoCard& mo = mc.mono;
    if (mo.card == detail::Card::hercules && (mo.config & 1) && (mo.mode_reg & 2))
        return kHerculesGraphics;
    return detail::bda8(0x49);
}

uint8_t start_mode() {
    return detail::m().start_mode;
}

} // namespace pc

namespace bios {

using namespace pc::detail;

void set_video_mode(uint8_t mode) {
    set_mode(mode, true);
}

VideoMode get_video_mode() {
    return {bda8(0x49), static_cast<uint8_t>(bda16(0x4A)), bda8(0x62)};
}

void set_color(uint8_t bh, uint8_t bl) {
    Machine& mc = m();
    ColourCard& c = mc.colour;
    if (mono_active() || c.card == Card::none) return;
    if (is_ega_class(c.card)) {
        if (bh != 0) return;
        uint8_t mode = bda8(0x49);
        if (mode != 2 && mode != 3) c.attr[0] = bl & 0x1F; // graphics: the background
        c.attr[0x11] = bl & 0x1F;
    } else if (bh == 0) {
        c.colour_reg = static_cast<uint8_t>((c.colour_reg & 0xE0) | (bl & 0x1F));
    } else if (bh == 1) {
        c.colour_reg = static_cast<uint8_t>((c.colour_reg & ~0x20) | ((bl & 1) << 5));
    }
    set_bda8(0x66, c.colour_reg);
    ++mc.generation;
}

void set_overscan(uint8_t colour) {
    Machine& mc = m();
    if (!is_ega_class(mc.colour.card)) return;
    mc.colour.attr[0x11] = colour;
    ++mc.generation;
}

void set_blink(bool blink) {
    Machine& mc = m();
    if (!is_ega_class(mc.colour.card)) return;
    mc.colour.attr[0x10] =
        static_cast<uint8_t>((mc.colour.attr[0x10] & ~0x08) | (blink ? 0x08 : 0));
    ++mc.generation;
}

FontInfo font_info(uint8_t bh) {
    Machine& mc = m();
    if (!mc.video_rom) return {};
    uint16_t current = bda16(0x85);
    int height = 0;
    uint16_t off = 0;
    switch (bh) {
    case 1:
        height = current == 8 ? 8 : current == 14 ? 14 : 16;
        break;
    case 2:
        height = 14;
        break;
    case 3:
        height = 8;
        break;
    case 4:
        height = 8;
        off = 128 * 8;
        break; // upper half of the 8 x 8 font
    case 6:
        height = 16;
        break;
    default:
        return {};
    }
    uint32_t base = height == 8 ? kRomFont8 : height == 14 ? kRomFont14 : kRomFont16;
    // CX and DL describe the font on the screen, whichever font was asked for.
    return {0xC000, static_cast<uint16_t>(base - 0xC0000 + off), current, bda8(0x84)};
}

DisplayCombination display_combination() {
    Machine& mc = m();
    uint8_t own = 0;
    if (mc.colour.card == Card::vga) own = mc.colour.mono_display ? 0x07 : 0x08;
    if (mc.colour.card == Card::mcga) own = 0x0C;
    if (own == 0) return {};
    uint8_t other = mc.mono.card != Card::none ? 0x01 : 0x00;
    if (other && mono_active()) return {0x1A, other, own};
    return {0x1A, own, other};
}

EgaInfo ega_info() {
    Machine& mc = m();
    if (!is_ega_class(mc.colour.card)) return {};
    return {static_cast<uint8_t>(mc.colour.mono_display ? 1 : 0), 0x03, 0x00, mc.colour.switches};
}

} // namespace bios
