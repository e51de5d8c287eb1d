// Loads the input as the blocks of a printer font file, then renders text with it (the input
// itself) through a description with three bytes per graphics column, so glyph records and graphics
// slices of every pass are read.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data/printer/printer_files.h"
#include "fuzz/printfont/null_output.h"
#include "printfont/internal/driver.h"
#include "printfont/prt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/printfont_font_fuzz_" + std::to_string(getpid()) + ".FNT";
    static std::vector<std::uint8_t> description = [] {
        printer_files::Description d;
        d.column_bytes = 3;
        d.default_spacing = 30;
        d.commands = {{'v', "\x1b"
                            "3%c"},
                      {'g', std::string("\x1b*'%c\0", 6)},
                      {'b', "\x1b"
                            "E"}};
        std::string error;
        std::string bytes = printer_files::description_file(d, error);
        return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    }();
    // The validity code is put in front, so the fuzzer spends its time on the blocks.
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite("\x3e\x04", 1, 2, f);
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (prt_load_fonts(nullptr, path) == 1) {
        prt_internal::open_description_bytes(description, std::make_unique<NullOutput>());
        std::string text(reinterpret_cast<const char*>(data), size);
        prt_write("|f02" + text + "\n|f03" + text + "\n");
        prt_finish();
    }
    std::remove(path.c_str());
    return 0;
}
