// Opens arbitrary bytes as a help file and reads every topic the engine reaches: its lines with
// and without control lines, its links and their targets, the topics before and after it.
#include "toolkit/help_engine.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The file each input is written to: a name of its own in the temporary directory, removed
// when the run ends.
struct ScratchFile {
    std::string path;
    ScratchFile() {
        const char* dir = std::getenv("TMPDIR");
        std::string name = std::string(dir && *dir ? dir : "/tmp") + "/yx-fuzz-help-XXXXXX";
        int fd = ::mkstemp(name.data());
        if (fd >= 0) {
            ::close(fd);
            path = name;
        }
    }
    ~ScratchFile() {
        if (!path.empty()) std::remove(path.c_str());
    }
};

const std::string& scratch_file() {
    static ScratchFile file;
    return file.path;
}

void read_topic(uint32_t context) {
    uint32_t size = hlp_topic_size(context);
    if (size == 0 || size > (1u << 20)) return;
    std::vector<uint8_t> stored(size);
    uint32_t needed = hlp_read_topic(context, stored);
    if (needed == 0) return;
    std::vector<uint8_t> topic(needed);
    if (!hlp_unpack(stored, topic, context)) return;
    char line[256];
    for (bool commands : {false, true}) {
        hlp_show_commands(topic, commands);
        for (int n = 1; n < 400 && hlp_get_line(n, sizeof line, line, topic) > 0; ++n) {
        }
        hlp_get_line(1, sizeof line, line, topic);
    }
    HelpLink link;
    int l = 1, c = 0;
    for (int i = 0; i < 50 && hlp_next_link(1, topic, l, c, &link); ++i) {
        // Only local references: a name with "!" would open other files.
        if (!link.target.empty() && link.target.front() == '\0') hlp_find(link.target, context);
        l = link.line;
        c = link.last + 1;
    }
    hlp_next_link(-1, topic, 1000, 0, &link);
    hlp_next_link('A', topic, 1, 0, &link);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& path = scratch_file();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    uint32_t first = hlp_open(path);
    if (!hlp_is_error(first)) {
        uint32_t context = first;
        for (int i = 0; i < 200 && context != 0; ++i) {
            read_topic(context);
            hlp_file_name(context);
            hlp_back_record(context);
            hlp_prev_topic(context);
            context = hlp_next_topic(context);
        }
        hlp_find("contents", first);
        hlp_discard_cache();
        hlp_find("A001", first);
        read_topic(first);
        hlp_close(0);
    }
    return 0;
}
