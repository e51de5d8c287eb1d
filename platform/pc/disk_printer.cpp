// Disk verify (INT 13h AH=04h) and the built-in printer (INT 45h).
#include "platform/dos/devices.h"
#include "platform/dos/names.h"

#include "platform/pc/bios.h"
#include "platform/pc/internal/machine.h"
#include "platform/pc/prt45.h"

namespace bios {

uint8_t disk_verify(uint8_t drive, uint8_t, uint8_t, uint8_t, uint8_t count) {
    if (drive > 1) return 0x01;
    if (count == 0) return 0x01;
    // A floppy drive answers when YX_DRIVES maps its letter to a directory that is there and
    // does not mark it `notready`; otherwise the verify times out (drive not ready).
    dos::DiskFree info;
    return dos::drive_ready(drive) && dos::free_space(drive + 1, info) == 0 ? 0x00 : 0x80;
}

} // namespace bios

namespace prt45 {

uint16_t call(uint16_t ax, uint16_t cx, uint16_t dx) {
    if (ax != 10) return 0;
    auto& mc = pc::detail::m();
    if (cx == 0x1B30) { // initialise
        return 0;
    }
    if (cx == 0x1B6A) { // status: 0 ready; YX_INT45_PAPEROUT gives that many "out of paper"
        if (mc.paper_out_left > 0) {
            --mc.paper_out_left;
            return 0x0001;
        }
        return 0;
    }
    const unsigned char bytes[3] = {static_cast<unsigned char>(cx >> 8),
                                    static_cast<unsigned char>(cx & 0xFF),
                                    static_cast<unsigned char>(dx >> 8)};
    dos::printer_write(bytes, sizeof bytes);
    return 0;
}

} // namespace prt45
