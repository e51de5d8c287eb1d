// Any bytes as an answer file for ORVA: the reader must cope, and what it read, written with
// every field, must read back and be written again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "orva/alerts.h"
#include "orva/ans_read.h"
#include "orva/ans_write.h"
#include "orva/app_state.h"
#include "platform/dos/streams.h"
#include "toolkit/toolkit.h"

namespace {

// A file of its own in the temporary directory, removed when the run ends.
struct TempFile {
    std::string path;
    TempFile() {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/orva-fuzz-XXXXXX.ans";
        int fd = ::mkstemps(path.data(), 4);
        if (fd >= 0) ::close(fd);
    }
    ~TempFile() { ::unlink(path.c_str()); }
};

std::string bytes_of(const std::string& path) {
    dos::StreamPtr in(dos::fopen(path, "rb"));
    std::string bytes;
    char buffer[4096];
    std::size_t n;
    while (in && (n = dos::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        bytes.append(buffer, n);
    return bytes;
}

// Reads `from` into a fresh document and writes it, with every field, to `to`.
void read_and_write(const std::string& from, const std::string& to) {
    Document doc;
    doc_reset(doc);
    ans_read(doc, from);
    if (!ans_write(doc, to, true)) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TempFile input, first, second;
    set_alert_proc([](int, const AlertTexts&) { return 1; });
    app_error = 0;
    tk_set_error(0);
    {
        dos::StreamPtr out(dos::fopen(input.path, "wb"));
        dos::fwrite(data, 1, size, out.get());
    }
    read_and_write(input.path, first.path);
    read_and_write(first.path, second.path);
    if (bytes_of(first.path) != bytes_of(second.path)) __builtin_trap();
    return 0;
}
