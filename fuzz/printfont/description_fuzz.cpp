// The input is a printer description without its validity code (its length in the first two
// bytes) followed by a
// rendered byte stream that the driver then interprets.
#include <string>
#include <vector>

#include "fuzz/printfont/null_output.h"
#include "printfont/internal/driver.h"
#include "printfont/prt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t len = data[0] | static_cast<std::size_t>(data[1]) << 8;
    data += 2;
    size -= 2;
    if (len > size) len = size;
    std::vector<std::uint8_t> description = {0x04, 0x05}; // the validity code
    description.insert(description.end(), data, data + len);
    if (prt_internal::open_description_bytes(description, std::make_unique<NullOutput>()) ==
        PRT_DESC_LOADED) {
        for (std::size_t i = len; i < size; ++i)
            driver_put(data[i]);
        std::string text(reinterpret_cast<const char*>(data + len), size - len);
        prt_write(text + "\n");
    }
    prt_close();
    return 0;
}
