// Where the printer driver sends its bytes: standard output, a device or a file. The one seam
// of the library, so that the fuzz targets can drive it with an output that keeps nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace prt_internal {

class Output {
public:
    virtual ~Output() = default;
    virtual bool write(const std::uint8_t* bytes, std::size_t n) = 0;
    virtual bool flush() = 0;
    virtual bool close() = 0; // false when a write, flush or close failed
    // Ends the output when the program exits in the middle of it: what went to a device stays
    // sent, a file being written is dropped and an old file of that name kept.
    virtual void abandon() = 0;
    virtual bool is_device() const = 0;
    virtual bool is_stdout() const = 0;
    // Character devices are put into raw mode (no translation of the bytes).
    virtual void set_raw() {}
};

// "-" is standard output in binary mode; otherwise the name is opened for binary writing, a
// file through the writing-over helper. nullptr when it cannot be opened.
std::unique_ptr<Output> open_output(const std::string& name);

} // namespace prt_internal
