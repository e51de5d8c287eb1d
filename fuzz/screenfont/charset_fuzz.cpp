// Reads base sets and symbols from a character-set file of arbitrary bytes and length.
#include "screenfont/font.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char name[] = "/tmp/charsetfuzzXXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        return std::string(name);
    }();
    // The tail is 15,798 bytes: stretch short inputs so both sides of each limit are reached.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    const std::size_t repeat = size ? 1 + (data[0] % 8) : 1;
    for (std::size_t i = 0; i < repeat; ++i) {
        if (size) std::fwrite(data, 1, size, f);
    }
    if (size > 1) std::fseek(f, static_cast<long>(data[1]) * 64, SEEK_END), std::fputc(0, f);
    std::fclose(f);
    for (int h : {1, 8, 10, 12, 14, 16}) {
        const auto set = sf_read_base_set(path.c_str(), h);
        if (!set.empty() && set.size() != 256u * h) std::abort();
        const auto sym = sf_read_symbols(path.c_str(), h);
        if (!sym.empty() && sym.size() != 90u * h) std::abort();
    }
    return 0;
}
