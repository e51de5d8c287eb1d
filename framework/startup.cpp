/*
 * Carries a program through its start, set-up and end, which must be called in that order:
 * program_start sets the name that the command-line parser gets and records the break state that
 * exit_program restores. program_setup then fills the shared settings, and program_end releases
 * the run's state.
 */
#include "framework/startup.h"

#include "framework/ask.h"
#include "framework/mshell.h"
#include "framework/outini.h"
#include "framework/run_input.h"
#include "framework/settings.h"
#include "framework/utilit.h"
#include "platform/dos/breaks.h"
#include "platform/dos/environment.h"
#include "screenfont/screenfont.h"

#include <algorithm>
#include <string>

namespace {

const char* g_name = "kivo";

} // namespace

void program_start(const char* name, const char* title) {
    g_name = name;
    program_title = title;
    // The block is freed at once; it only tests that this much memory can be had.
    void* probe = tag_alloc(20000, "STARTUP", __LINE__);
    if (probe == nullptr) {
        show_banner();
        message("Not enough memory to run %s.\n", name);
        exit_program(1, false);
    }
    tag_free(probe, "STARTUP", __LINE__);

    std::string charsets = sf_find_file("CHARSETS.BIN");
    // When the file is not found, the program's own path is given to the library instead.
    if (charsets.empty()) charsets = dos::program_path();
    if (!sf_init(0, charsets.c_str())) {
        print_screen_font_error(sf_error());
        exit_program(1, false);
    }
    keep_break_checking();
}

void program_setup(int argc, char** argv, const FieldHandlers& handlers, void (*finish)()) {
    dos::set_break_checking(true);
    out_new(0, 1);
    drop_output(1);
    // The defaults are built before any answer file is read; a \cseq field there builds its own
    // sequence over this one.
    if (!build_collating_sequence(settings.sequence)) exit_program(1, false);
    if (argc <= 1) {
        inputs_asked = true;
        show_banner();
        std::string reply;
        ask_line(reply, "Answer file (<ENTER> for none)? ");
        if (!reply.empty()) read_answer_file_with_retry(reply, handlers);
        ask_output_file();
        ask_font_file();
    } else {
        parse_command_line(argc, argv, g_name, handlers);
    }
    open_first_input(ask_first_input());

    // Index 0, the record marker, is left out on purpose of the loop's start at 1; this must
    // follow the answer file, whose values it overrides.
    for (int r = 1; r < 3; ++r)
        settings.references[r].marker.clear();
    for (Reference& ref : settings.references)
        ref.kind = 3;
    make_key_bounds();
    std::stable_sort(settings.field_select.begin(), settings.field_select.end());
    if (finish != nullptr) finish();
    start_reading();
}

void program_end() {
    if (screen_font_mode && screen_output) {
        std::string reply;
        ask_line(reply, "Press <ENTER> to clear screen and continue: ");
        sf_close();
        break_hook_off();
        // Cleared only after the prompt and the closing, so that later messages go to the error
        // stream.
        screen_output = false;
        screen_font_mode = false;
    }
    release_run_state();
}
