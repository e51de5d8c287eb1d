// Opens arbitrary bytes as a strings file and fetches every entry it may hold.
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// mkstemp writes the unique name into tmpl itself, once per process; later calls return the same
// path, so each input overwrites the file of the one before.
const std::string& scratch_file() {
    static std::string path = [] {
        char tmpl[] = "/tmp/yx-fuzz-strings-XXXXXX";
        int fd = ::mkstemp(tmpl);
        if (fd >= 0) ::close(fd);
        return std::string(tmpl);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = scratch_file();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (str_open(path.c_str()) == 0) {
        for (int n = 1; n <= 300; ++n) {
            // Numbers are tried whether or not the file holds them; only an entry that str_get
            // gave is released.
            if (str_get(n, true)) str_release(n);
            int16_t v[4];
            str_get_numbers(n, v, true);
        }
        str_purge();
        str_close();
    }
    return 0;
}
