#include "orva/run.h"

#include "orva/alerts.h"
#include "orva/ans_write.h"
#include "orva/app_state.h"
#include "orva/entry_dialog.h"
#include "orva/help_topic.h"
#include "orva/internal/entry_text.h"
#include "orva/program_window.h"

#include "platform/dos/temp_file.h"
#include "toolkit/startup.h"
#include "toolkit/strings.h"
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

void cmd_shell() {
    release_memory();
    Dialog* d = open_entry_dialog(127, 128);
    if (!d) return;
    // While the document has unsaved changes the dialog says so, in the area of entry 129.
    int16_t area[4] = {0, 0, 0, 0};
    const std::string note = orva_internal::entry_text(130);
    const bool show_note = the_doc.doc_changed && !note.empty() && str_get_numbers(129, area, true);
    bool go = false;
    while (!app_failed()) {
        const int item = dlg_next(nullptr);
        if (item == 0 && show_note) {
            draw_dialog_note(d, Rect{area[0], area[1], area[2], area[3]}, note.c_str());
        } else if (item == -1) {
            show_help_topic("A065");
        } else if (item == -2) {
            show_help_topic("A043");
        } else if (item == 1 || item == 2) {
            go = item == 1;
            break;
        }
    }
    dlg_destroy(d);
    if (!go) return;
    const char* message = str_get(131, true);
    if (!message) return;
    release_memory();
    tk_shell(message, {}, false);
    str_release(131);
    win_discard_saves();
    open_program_window();
}
