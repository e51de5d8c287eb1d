#include "orva/run.h"

#include "orva/alerts.h"
#include "orva/ans_write.h"
#include "orva/program_window.h"

#include "platform/dos/temp_file.h"
#include "toolkit/startup.h"
#include "toolkit/windows.h"

namespace {

constexpr int kCannotCreateAlert = 140;
constexpr int kCannotCreateError = 1020;

} // namespace

const char* program_name(int program_type) {
    static const char* const kNames[] = {"", "QEL", "UV", "ZAM", "JO", "KIVO"};
    return program_type >= 1 && program_type <= 5 ? kNames[program_type] : "";
}

std::vector<std::string> run_arguments(const Document& doc, const std::string& answer_file) {
    if (doc.program_type < 1 || doc.program_type > 5) return {};
    const OutputDesc& out = doc.outputs[0];
    std::string destination = out.run_output.empty() ? "screen:" : out.run_output;
    std::vector<std::string> argv{program_name(doc.program_type), "-a", answer_file, "-o",
                                  destination};
    if (doc.input_mode == 2 && doc.input_file && !doc.input_file->empty()) {
        argv.push_back("-i");
        argv.push_back(*doc.input_file);
    }
    return argv;
}

void cmd_run() {
    const bool changed = the_doc.doc_changed;
    release_memory();
    // Without a program type there is nothing to run, and nothing is written.
    if (the_doc.program_type < 1 || the_doc.program_type > 5) return;
    // A file of its own for every run, readable by the user alone, never one that is there.
    dos::TempFile answers;
    if (answers.create(".ANS") != 0) {
        show_alert(kCannotCreateAlert, kCannotCreateError,
                   dos::TempFile::directory() + "/orvaXXXXXX.ANS");
        return;
    }
    const bool written = ans_write(the_doc, answers.path(), false);
    // Writing the temporary file does not count as saving.
    the_doc.doc_changed = changed;
    if (!written) return;
    std::vector<std::string> argv = run_arguments(the_doc, answers.path());
    release_memory();
    tk_shell(nullptr, argv, true);
    answers.remove();
    // The screen came back cleared: the saved images under windows no longer match it.
    win_discard_saves();
    open_program_window();
}
