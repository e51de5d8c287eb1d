// Fuzz target: the lists of input names, from a list file (-i) and from the \ifil field of an
// answer file, on arbitrary bytes. The names of a list file must be its words: the text read
// as a text file (CR LF as LF, ending at a Ctrl-Z) cut at white space. The names of \ifil must
// each be a word (not empty, no white space). The list file is a memory file: nothing is
// left anywhere.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/ansrea.h"
#include "framework/ask.h"
#include "framework/outini.h"
#include "framework/settings.h"
#include "framework/utilit.h"
#include "fuzz/kivo/quiet_run.h"
#include "kivo/settings.h"

namespace {

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of the text up to its first Ctrl-Z.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    for (char c : text) {
        if (c == 0x1A) break;
        if (is_space(c)) {
            if (!word.empty()) out.push_back(word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quiet_run();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // -i LIST
    static const int fd = ::memfd_create("kivo-fuzz-list", 0);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) return 0;
    if (::write(fd, data, size) != static_cast<ssize_t>(size)) return 0;
    std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::string program = "kivo", silent_option = "-s", list_option = "-i";
    char* argv[] = {program.data(), silent_option.data(), list_option.data(), path.data(), nullptr};
    settings = AnalysisSettings();
    reversal = ReversalSettings();
    out_new(0, 1);
    drop_output(1);
    input_names.clear();
    parse_command_line(4, argv, "kivo", reversal_field_handlers());
    if (input_names != words(text)) std::abort();

    // \ifil in an answer file
    input_names.clear();
    read_answer_text("\\ifil " + text, "fuzz.ans", reversal_field_handlers());
    for (const std::string& name : input_names) {
        if (name.empty()) std::abort();
        for (char c : name)
            if (is_space(c)) std::abort();
    }
    input_names.clear();
    return 0;
}
