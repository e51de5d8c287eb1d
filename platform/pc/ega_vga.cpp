// EGA / VGA planar memory: four planes behind the graphics controller. Every read loads the
// four latches; read mode 0 returns the plane chosen by read map select, read mode 1 the colour
// compare. Writes go through write modes 0-3, the function select, the bit mask and the
// sequencer's map mask. The block forms do what the byte forms do at each offset in turn.
#include <cstring>

#include "platform/pc/internal/machine.h"

namespace pc::detail {
namespace {

// The value a read returns once the latches hold the byte.
uint8_t read_result(const ColourCard& c) {
    if (c.gc[5] & 0x08) {
        // Colour compare: a bit is set where every plane that counts (colour don't care)
        // matches the colour compare register.
        uint8_t result = 0xFF;
        for (int p = 0; p < 4; ++p) {
            if (!(c.gc[7] & (1 << p))) continue;
            uint8_t want = (c.gc[2] >> p) & 1 ? 0xFF : 0x00;
            result &= static_cast<uint8_t>(~(c.latch[p] ^ want));
        }
        return result;
    }
    return c.latch[c.gc[4] & 3];
}

void load_latches(ColourCard& c, uint32_t off) {
    for (int p = 0; p < 4; ++p)
        c.latch[p] = c.planes[p][off];
}

// What a write of `v` stores in plane `p`: it depends on the value, the latches and the
// registers, never on what the plane held before.
uint8_t write_result(const ColourCard& c, int p, uint8_t v) {
    const int write_mode = c.gc[5] & 3;
    if (write_mode == 1) return c.latch[p];
    if (write_mode == 0 || write_mode == 3) {
        const int rotate = c.gc[3] & 7;
        v = static_cast<uint8_t>((v >> rotate) | (v << ((8 - rotate) & 7)));
    }
    uint8_t mask = c.gc[8];
    const uint8_t set_reset = (c.gc[0] >> p) & 1 ? 0xFF : 0x00;
    uint8_t d = 0;
    if (write_mode == 0)
        d = (c.gc[1] >> p) & 1 ? set_reset : v;
    else if (write_mode == 2)
        d = (v >> p) & 1 ? 0xFF : 0x00;
    else {
        d = set_reset;
        mask &= v;
    }
    switch ((c.gc[3] >> 3) & 3) {
    case 1:
        d &= c.latch[p];
        break;
    case 2:
        d |= c.latch[p];
        break;
    case 3:
        d ^= c.latch[p];
        break;
    default:
        break;
    }
    return static_cast<uint8_t>((d & mask) | (c.latch[p] & ~mask));
}

bool plane_written(const ColourCard& c, int p) {
    return c.seq[2] & (1 << p);
}

// A write that stores the CPU's byte as it is in every plane it reaches.
bool plain_writes(const ColourCard& c) {
    return (c.gc[5] & 3) == 0 && (c.gc[3] & 0x1F) == 0 && (c.gc[1] & 0x0F) == 0 && c.gc[8] == 0xFF;
}

} // namespace

uint8_t planar_read(ColourCard& c, uint32_t off) {
    load_latches(c, off & 0xFFFF);
    return read_result(c);
}

void planar_write(ColourCard& c, uint32_t off, uint8_t v) {
    off &= 0xFFFF;
    for (int p = 0; p < 4; ++p)
        if (plane_written(c, p)) c.planes[p][off] = write_result(c, p, v);
}

void planar_read_block(ColourCard& c, uint32_t off, uint8_t* out, std::size_t n) {
    if (n == 0) return;
    if (!(c.gc[5] & 0x08)) {
        std::memcpy(out, &c.planes[c.gc[4] & 3][off], n);
        load_latches(c, off + static_cast<uint32_t>(n) - 1);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = planar_read(c, off + static_cast<uint32_t>(i));
}

void planar_write_block(ColourCard& c, uint32_t off, const uint8_t* in, std::size_t n) {
    if (plain_writes(c)) {
        for (int p = 0; p < 4; ++p)
            if (plane_written(c, p)) std::memcpy(&c.planes[p][off], in, n);
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        planar_write(c, off + static_cast<uint32_t>(i), in[i]);
}

void planar_fill(ColourCard& c, uint32_t off, uint8_t v, std::size_t n) {
    // No read happens, so the latches stay and every byte gets the same result.
    for (int p = 0; p < 4; ++p)
        if (plane_written(c, p)) std::memset(&c.planes[p][off], write_result(c, p, v), n);
}

void planar_move(ColourCard& c, uint32_t dst, uint32_t src, std::size_t n) {
    if (n == 0) return;
    // The latched copy (write mode 1) is a move of each plane written; done at once unless
    // the destination starts inside the source, where the byte order shows.
    if ((c.gc[5] & 3) == 1 && (dst <= src || dst >= src + n)) {
        for (int p = 0; p < 4; ++p)
            if (plane_written(c, p)) std::memmove(&c.planes[p][dst], &c.planes[p][src], n);
        load_latches(c, src + static_cast<uint32_t>(n) - 1);
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t k = static_cast<uint32_t>(i);
        planar_write(c, dst + k, planar_read(c, src + k));
    }
}

} // namespace pc::detail
