// I/O ports: the CRT controllers, the mode, colour, configuration and status registers of the
// CGA family and the monochrome cards, and the EGA / VGA sequencer, graphics controller,
// attribute controller and DAC.
#include "platform/pc/internal/machine.h"
#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"

namespace pc {
namespace detail {
namespace {

// Status bits as the program sees them while polling: display enable flips at every read,
// vertical retrace every 64 reads.
uint8_t colour_status(uint32_t& reads) {
    // Time plays no part: the read counter alone drives both bits, so a loop waiting for either
    // level of retrace ends within 64 reads. Read 64 gives 08h, read 65 gives 09h.
    ++reads;
    return static_cast<uint8_t>((reads & 1) | ((reads >> 6) & 1) << 3);
}

// Bit 0 of the miscellaneous output register moves the CRTC and status ports between 3Dxh and
// 3Bxh, so a write to 3C2h takes effect on the very next port access.
uint16_t ega_crtc_base(const ColourCard& c) {
    return (c.misc & 1) ? 0x3D4 : 0x3B4;
}

// Returns false for a port this adapter does not decode, which lets inp() try the monochrome card
// next.
bool ega_in(ColourCard& c, uint16_t port, uint8_t& v) {
    uint16_t base = ega_crtc_base(c);
    if (port == base) {
        v = c.crtc.index;
    } else if (port == base + 1) {
        // The index reads back as it was written; only the array access is masked, so index 25h
        // reaches register 5.
        v = c.crtc.reg[c.crtc.index & 31];
    } else if (port == base + 6) { // input status 1 (3BAh / 3DAh)
        // Reading the status makes the next write to 3C0h an index again. Programs rely on this to
        // get the shared port into a known state.
        c.attr_data_next = false;
        v = colour_status(c.status_reads);
        if (base == 0x3B4) v |= 0x80; // bit 7 does not move on a monochrome display
    } else {
        switch (port) {
        case 0x3C0:
            v = c.attr_index;
            break;
        case 0x3C1:
            v = c.attr[c.attr_index & 31];
            break;
        case 0x3C4:
            v = c.seq_index;
            break;
        case 0x3C5:
            v = c.seq[c.seq_index & 7];
            break;
        case 0x3C7:
            v = c.dac_step ? 0x00 : 0x03;
            break;
        case 0x3C8:
            v = c.dac_write;
            break;
        case 0x3C9:
            v = c.dac[c.dac_read][c.dac_step];
            // Three reads deliver one colour, then the entry advances. After 5 is written to 3C7h,
            // the first three reads come from entry 5 and the fourth from entry 6.
            if (++c.dac_step == 3) {
                c.dac_step = 0;
                ++c.dac_read;
            }
            break;
        case 0x3CC:
            v = c.misc;
            break;
        case 0x3CE:
            v = c.gc_index;
            break;
        case 0x3CF:
            v = c.gc[c.gc_index & 15];
            break;
        default:
            return false;
        }
    }
    return true;
}

bool ega_out(ColourCard& c, uint16_t port, uint8_t v) {
    uint16_t base = ega_crtc_base(c);
    if (port == base) {
        c.crtc.index = v;
    } else if (port == base + 1) {
        c.crtc.reg[c.crtc.index & 31] = v;
    } else if (port == base + 6) {
        // feature control: nothing to do
    } else {
        switch (port) {
        case 0x3C0:
            // Index and data share port 3C0h and alternate with each write. Six bits of the index
            // are kept, but the register is chosen by the low five: 30h selects register 10h.
            if (c.attr_data_next)
                c.attr[c.attr_index & 31] = v;
            else
                c.attr_index = v & 0x3F;
            c.attr_data_next = !c.attr_data_next;
            break;
        case 0x3C2:
            c.misc = v;
            break;
        case 0x3C4:
            c.seq_index = v;
            break;
        case 0x3C5:
            c.seq[c.seq_index & 7] = v;
            break;
        case 0x3C7:
            c.dac_read = v;
            // Reading and writing share this step counter, so setting either index drops a
            // half-finished triple and starts again at the first component.
            c.dac_step = 0;
            break;
        case 0x3C8:
            c.dac_write = v;
            c.dac_step = 0;
            break;
        case 0x3C9:
            // DAC components are six bits wide: FFh is stored as 3Fh.
            c.dac[c.dac_write][c.dac_step] = v & 0x3F;
            if (++c.dac_step == 3) {
                c.dac_step = 0;
                ++c.dac_write;
            }
            break;
        case 0x3CE:
            c.gc_index = v;
            break;
        case 0x3CF:
            c.gc[c.gc_index & 15] = v;
            break;
        default:
            return false;
        }
    }
    return true;
}

bool cga_in(ColourCard& c, uint16_t port, uint8_t& v) {
    switch (port) {
    case 0x3D4:
        v = c.crtc.index;
        return true;
    case 0x3D5:
        v = c.crtc.reg[c.crtc.index & 31];
        return true;
    case 0x3DA:
        v = colour_status(c.status_reads);
        return true;
    default:
        return false; // 3D8h and 3D9h cannot be read
    }
}

bool cga_out(ColourCard& c, uint16_t port, uint8_t v) {
    switch (port) {
    case 0x3D4:
        c.crtc.index = v;
        return true;
    case 0x3D5:
        c.crtc.reg[c.crtc.index & 31] = v;
        return true;
    case 0x3D8:
        c.mode_reg = v;
        return true;
    case 0x3D9:
        c.colour_reg = v;
        return true;
    default:
        return false;
    }
}

bool mono_in(MonoCard& mo, uint16_t port, uint8_t& v) {
    switch (port) {
    case 0x3B4:
        v = mo.crtc.index;
        return true;
    case 0x3B5:
        v = mo.crtc.reg[mo.crtc.index & 31];
        return true;
    case 0x3BA: {
        // Bit 0 changes at each read and bit 3 at every second one, over a fixed 70h. The third
        // read gives 79h on the Hercules card and F9h on the MDA.
        ++mo.status_reads;
        v = static_cast<uint8_t>(0x70 | (mo.status_reads & 1) | ((mo.status_reads >> 1) & 1) << 3);
        // The Hercules card's vertical sync shows in bit 7; the MDA leaves it still.
        if (mo.card == Card::hercules)
            v |= static_cast<uint8_t>(((mo.status_reads >> 6) & 1) << 7);
        else
            v |= 0x80;
        return true;
    }
    default:
        return false;
    }
}

// Graphics needs both the permission in bit 0 of the configuration register and the request in bit
// 1 of the mode register.
bool hercules_graphics(const MonoCard& mo) {
    return mo.card == Card::hercules && (mo.config & 1) && (mo.mode_reg & 2);
}

bool mono_out(MonoCard& mo, uint16_t port, uint8_t v) {
    switch (port) {
    case 0x3B4:
        mo.crtc.index = v;
        return true;
    case 0x3B5:
        mo.crtc.reg[mo.crtc.index & 31] = v;
        return true;
    case 0x3B8: {
        // The state is compared before and after the write, so changing other mode bits, such as
        // blanking, does not count as a mode change. The mouse range is renewed first, so the
        // presenter already finds the new coordinates when it is told.
        bool was = hercules_graphics(mo);
        mo.mode_reg = v;
        if (hercules_graphics(mo) != was) {
            mouse_mode_set(0, hercules_graphics(mo));
            if (Presenter* p = presenter()) p->mode_changed();
        }
        return true;
    }
    case 0x3BF:
        if (mo.card != Card::hercules) return false;
        mo.config = v;
        return true;
    default:
        return false;
    }
}

} // namespace
} // namespace detail

using namespace detail;

uint8_t inp(uint16_t port) {
    // With two adapters the colour card is asked first and the monochrome card gets what it
    // declines. A port neither one claims reads FFh.
    Machine& mc = m();
    uint8_t v = 0xFF;
    ColourCard& c = mc.colour;
    if (is_ega_class(c.card)) {
        if (ega_in(c, port, v)) return v;
    } else if (c.card != Card::none) {
        if (cga_in(c, port, v)) return v;
    }
    if (mc.mono.card != Card::none && mono_in(mc.mono, port, v)) return v;
    return 0xFF;
}

void outp(uint16_t port, uint8_t value) {
    Machine& mc = m();
    // Counted before decoding, so any port write asks for a redraw, even one that no card claims
    // or that repeats the old value.
    ++mc.generation;
    ColourCard& c = mc.colour;
    if (is_ega_class(c.card)) {
        if (ega_out(c, port, value)) return;
    } else if (c.card != Card::none) {
        if (cga_out(c, port, value)) return;
    }
    if (mc.mono.card != Card::none) mono_out(mc.mono, port, value);
}

void outpw(uint16_t port, uint16_t value) {
    // The low byte must go first because it selects the register for the high byte: 0F02h sent to
    // 3C4h puts 0Fh into sequencer register 2.
    outp(port, value & 0xFF);
    outp(static_cast<uint16_t>(port + 1), value >> 8);
}

} // namespace pc
