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

// A directory of its own in the temporary directory (names that do not exist are looked for
// without regard to case, so a crowded directory would be slow), removed when the run ends.
struct TempDir {
    std::string path;
    TempDir() {
        const char* dir = std::getenv("TMPDIR");
        path = std::string(dir && *dir ? dir : "/tmp") + "/orva-fuzz-XXXXXX";
        if (!::mkdtemp(path.data())) path = ".";
    }
    ~TempDir() {
        for (const char* name : {"/in.ans", "/first.ans", "/second.ans"})
            ::unlink((path + name).c_str());
        ::rmdir(path.c_str());
    }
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
    static TempDir dir;
    static const std::string input = dir.path + "/in.ans", first = dir.path + "/first.ans",
                             second = dir.path + "/second.ans";
    set_alert_proc([](int, const AlertTexts&) { return 1; });
    app_error = 0;
    tk_set_error(0);
    {
        dos::StreamPtr out(dos::fopen(input, "wb"));
        dos::fwrite(data, 1, size, out.get());
    }
    // New files each time: a file that is replaced is synced to the disk first, which is slow.
    ::unlink(first.c_str());
    ::unlink(second.c_str());
    read_and_write(input, first);
    read_and_write(first, second);
    if (bytes_of(first) != bytes_of(second)) __builtin_trap();
    return 0;
}
