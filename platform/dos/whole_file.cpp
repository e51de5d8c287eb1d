/*
 * Loads a file into memory in blocks of up to 8192 bytes, refusing devices, and returns either the
 * full contents or a failure reason with an empty vector.
 */
#include "platform/dos/files.h"

namespace dos {

WholeFile read_whole_file(std::string_view name, std::vector<std::uint8_t>& bytes, size_t limit) {
    bytes.clear();
    int handle = 0;
    if (open(name, kRead, handle) != 0) return WholeFile::cannot_open;
    uint16_t info = 0;
    if (device_info(handle, info) != 0 || (info & kDevIsDevice)) {
        close(handle);
        return WholeFile::is_device;
    }
    WholeFile result = WholeFile::ok;
    std::uint8_t buffer[8192];
    for (;;) {
        size_t done = 0;
        if (read(handle, buffer, sizeof buffer, done) != 0) {
            result = WholeFile::cannot_read;
            break;
        }
        if (done == 0) break;
        // Tested before the insert, so bytes never grows past limit; a file of exactly limit bytes
        // still loads.
        if (bytes.size() + done > limit) {
            result = WholeFile::too_large;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + done);
    }
    close(handle);
    if (result != WholeFile::ok) bytes.clear();
    return result;
}

} // namespace dos
