// KIVO, the dictionary reversal program: start-up, set-up, the run and the exit.
#include "framework/ask.h"
#include "framework/mshell.h"
#include "framework/outini.h"
#include "framework/output.h"
#include "framework/utilit.h"
#include "kivo/driver.h"
#include "kivo/input.h"
#include "kivo/settings.h"
#include "platform/dos/breaks.h"
#include "platform/dos/environment.h"
#include "platform/dos/memory.h"
#include "platform/dos/program.h"
#include "platform/dos/streams.h"
#include "printfont/prt.h"
#include "screenfont/screenfont.h"

#include <cinttypes>
#include <cstdio>

namespace {

void reversal_setup(int argc, char** argv) {
    dos::set_break_checking(true);
    settings = ReversalSettings();
    out_new(0, 1);
    drop_output(1);
    if (!build_collating_sequence(settings.sequence)) exit_program(1, false);
    const FieldHandlers& handlers = reversal_field_handlers();
    if (argc <= 1) {
        inputs_asked = true;
        show_banner();
        std::string reply;
        ask_line(reply, "Answer file (<ENTER> for none)? ");
        if (!reply.empty()) read_answer_file_with_retry(reply, handlers);
        ask_output_file();
        ask_font_file();
    } else {
        parse_command_line(argc, argv, "kivo", handlers);
    }
    open_first_input(ask_first_input());
    finish_settings();
}

void reversal_run() {
    out_open_all();
    const RunCounts counts = reverse_records(!silent);
    char line[64];
    std::snprintf(line, sizeof line, "%" PRId32 " Records in\n", counts.selected);
    out_report(line);
    std::snprintf(line, sizeof line, "%" PRId32 " Records out\n", counts.written);
    out_report(line);
    out_close_all();
}

int kivo_main(int argc, char** argv) {
    void* probe = tag_alloc(20000, "KIVO", __LINE__);
    if (probe == nullptr) {
        show_banner();
        message_text("Not enough memory to run kivo.\n");
        exit_program(1, false);
    }
    tag_free(probe, "KIVO", __LINE__);
    // From here on the strings and lists of the library come from the counted heap too.
    dos::heap_take_new([] { out_of_memory("\nOut of memory\n"); });

    std::string charsets = sf_find_file("CHARSETS.BIN");
    if (charsets.empty()) charsets = dos::program_path();
    if (!sf_init(0, charsets.c_str())) {
        print_screen_font_error(sf_error());
        exit_program(1, false);
    }
    keep_break_checking();

    reversal_setup(argc, argv);
    reversal_run();

    if (screen_font_mode && screen_output) {
        std::string reply;
        ask_line(reply, "Press <ENTER> to clear screen and continue: ");
        sf_close();
        break_hook_off();
        screen_output = false;
        screen_font_mode = false;
    }
    release_run_state();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return dos::run(argc, argv, kivo_main);
}
