// Fuzz target: KIVO's whole record path on arbitrary settings and records: the answer file
// (sequence, record marker, selection, marker changes, divider, fields before and after, field
// order, pages, headers, line spacing, a second output), then the record input, the marker
// change, the projection and the paged output, as a run of kivo does them.
//
// Layout of the input: the answer file, a NUL byte, then the dictionary. The outputs go to the
// NUL device; the dictionary is read from a memory file, so that no file is left anywhere.
// Settings that only make a run long (line spacing, blank lines) are capped, and the run asks
// nothing (no pause for the next form, no font, no screen).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "framework/ansrea.h"
#include "framework/ask.h"
#include "framework/outini.h"
#include "framework/output.h"
#include "framework/utilit.h"
#include "kivo/driver.h"
#include "kivo/input.h"
#include "kivo/settings.h"

namespace {

// The dictionary's memory file, made once and written anew for each input.
int dictionary_fd() {
    static int fd = ::memfd_create("kivo-fuzz-dictionary", 0);
    return fd;
}

void quiet() {
    // Messages go nowhere, and no key is ever read from a terminal.
    static bool done = [] {
        ScreenHooks hooks;
        hooks.put_text = [](const char*) {};
        hooks.put_char = [](int) {};
        hooks.read_key = [] { return -1; };
        hooks.poll_key = [] { return -1; };
        set_screen_hooks(hooks);
        screen_output = true;
        return true;
    }();
    (void)done;
}

void tame(OutputDescriptor& d) {
    d.name = "NUL";
    d.pause = 0;
    d.spacing = std::clamp<int16_t>(d.spacing, -1, 3);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quiet();
    const char* begin = reinterpret_cast<const char*>(data);
    const char* nul = static_cast<const char*>(std::memchr(begin, 0, size));
    if (nul == nullptr) return 0;
    const int fd = dictionary_fd();
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return 0;
    const std::size_t length = size - std::size_t(nul + 1 - begin);
    if (::write(fd, nul + 1, length) != static_cast<ssize_t>(length)) return 0;

    settings = ReversalSettings();
    out_new(0, 1);
    drop_output(1);
    input_names.clear();
    font_file.reset();
    silent = true;
    if (!build_collating_sequence(settings.sequence)) return 0;
    if (read_answer_text(std::string(begin, nul), "fuzz.ans", reversal_field_handlers()) != 0) {
        release_run_state();
        return 0;
    }
    font_file.reset();
    tame(output(0));
    if (has_output(1)) tame(output(1));
    settings.blank_lines = std::clamp<int16_t>(settings.blank_lines, -1, 3);
    // A key range needs key fields, or kivo ends with its message: the record marker then.
    if ((settings.low_key || settings.high_key) && settings.record_key_markers.empty())
        settings.record_key_markers.push_back(settings.record_marker());
    input_names = {"/proc/self/fd/" + std::to_string(fd)};
    inputs_asked = false;

    open_first_input(ask_first_input());
    finish_settings();
    out_open_all();
    reverse_records(false);
    out_close_all();
    release_run_state();
    return 0;
}
