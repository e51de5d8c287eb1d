// EGA / VGA planar memory: four planes behind the graphics controller. Every read loads the
// four latches; read mode 0 returns the plane chosen by read map select, read mode 1 the colour
// compare. Writes go through write modes 0-3, the function select, the bit mask and the
// sequencer's map mask.
#include "platform/pc/internal/machine.h"

namespace pc::detail {

uint8_t planar_read(ColourCard& c, uint32_t off) {
    off &= 0xFFFF;
    for (int p = 0; p < 4; ++p)
        c.latch[p] = c.planes[p][off];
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

void planar_write(ColourCard& c, uint32_t off, uint8_t v) {
    off &= 0xFFFF;
    int write_mode = c.gc[5] & 3;
    int rotate = c.gc[3] & 7;
    int function = (c.gc[3] >> 3) & 3;
    uint8_t map_mask = c.seq[2] & 0x0F;
    if (write_mode == 0 || write_mode == 3)
        v = static_cast<uint8_t>((v >> rotate) | (v << ((8 - rotate) & 7)));
    for (int p = 0; p < 4; ++p) {
        if (!(map_mask & (1 << p))) continue;
        uint8_t& cell = c.planes[p][off];
        if (write_mode == 1) {
            cell = c.latch[p];
            continue;
        }
        uint8_t mask = c.gc[8];
        uint8_t set_reset = (c.gc[0] >> p) & 1 ? 0xFF : 0x00;
        uint8_t d = 0;
        if (write_mode == 0)
            d = (c.gc[1] >> p) & 1 ? set_reset : v;
        else if (write_mode == 2)
            d = (v >> p) & 1 ? 0xFF : 0x00;
        else {
            d = set_reset;
            mask &= v;
        }
        switch (function) {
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
        cell = static_cast<uint8_t>((d & mask) | (c.latch[p] & ~mask));
    }
}

} // namespace pc::detail
