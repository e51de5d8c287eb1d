// Fuzz target: KIVO's whole record path on arbitrary settings and records: the answer file
// (sequence, record marker, selection, marker changes, divider, fields before and after, field
// order, pages, headers, line spacing, a second output), then the record input, the marker
// change, the projection and the paged output, as a run of kivo does them.
//
// Layout of the input: the answer file, a NUL byte, then the dictionary. Both are read from
// memory files and the outputs go to the NUL device, so that no file is left anywhere. Settings
// that only make a run long (line spacing, blank lines) are capped, and the run asks nothing
// (no pause for the next form, no font, no screen).
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/ansrea.h"
#include "framework/ask.h"
#include "framework/outini.h"
#include "framework/output.h"
#include "framework/run_input.h"
#include "framework/settings.h"
#include "framework/startup.h"
#include "framework/utilit.h"
#include "fuzz/kivo/quiet_run.h"
#include "kivo/driver.h"
#include "kivo/settings.h"

namespace {

// A memory file holding `bytes`, made at the first use and written anew for each input; its
// name for the DOS services, or "" when it cannot be written.
std::string memory_file(int& fd, const char* label, const char* bytes, std::size_t size) {
    if (fd < 0) fd = ::memfd_create(label, 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return "";
    if (::write(fd, bytes, size) != static_cast<ssize_t>(size)) return "";
    return "/proc/self/fd/" + std::to_string(fd);
}

void tame(OutputDescriptor& d) {
    d.name = "NUL";
    d.pause = 0;
    d.spacing = std::clamp<int16_t>(d.spacing, -1, 3);
}

void reset() {
    settings = AnalysisSettings();
    reversal = ReversalSettings();
    out_new(0, 1);
    drop_output(1);
    input_names.clear();
    font_file.reset();
}

// True when the answer file makes a run that asks nothing, reads only the dictionary and ends
// only at the end of the input: no errors, no font asked for, no input names (\ifil, which the
// answer file's reader meets after the command line's), key fields for a key range.
bool runs_unasked(const std::string& answer_file) {
    reset();
    if (!build_collating_sequence(settings.sequence)) return false;
    // A name no \ifil field can give: whether one was met shows as its loss.
    const std::vector<std::string> unset = {std::string("\n")};
    input_names = unset;
    const bool read = read_answer_file(answer_file, reversal_field_handlers()) == 0;
    const bool asks = (font_file && *font_file == ".ASK") || input_names != unset;
    const bool keyless =
        (settings.low_key || settings.high_key) && settings.record_key_markers.empty();
    release_run_state();
    return read && !asks && !keyless;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quiet_run();
    const char* begin = reinterpret_cast<const char*>(data);
    const char* nul = static_cast<const char*>(std::memchr(begin, 0, size));
    if (nul == nullptr) return 0;
    const std::size_t answers = std::size_t(nul - begin);
    static int answer_fd = -1, dictionary_fd = -1;
    std::string answer_file = memory_file(answer_fd, "kivo-fuzz-answers", begin, answers);
    std::string dictionary =
        memory_file(dictionary_fd, "kivo-fuzz-dictionary", nul + 1, size - answers - 1);
    if (answer_file.empty() || dictionary.empty() || !runs_unasked(answer_file)) return 0;

    reset();
    std::string program = "kivo", s = "-s", a = "-a", o = "-o", nul_device = "NUL";
    char* argv[] = {program.data(), s.data(),          a.data(),          answer_file.data(),
                    o.data(),       nul_device.data(), dictionary.data(), nullptr};
    program_setup(7, argv, reversal_field_handlers());
    sort_marker_changes(reversal.marker_changes);
    font_file.reset();
    tame(output(0));
    if (has_output(1)) tame(output(1));
    settings.blank_lines = std::clamp<int16_t>(settings.blank_lines, -1, 3);

    out_open_all();
    reverse_records();
    out_close_all();
    release_run_state();
    return 0;
}
