/*
 * Brings the program up in a fixed order, runs the main loop and takes everything down again.
 * orva_main probes memory, opens the strings file, starts the toolkit and then the input layer,
 * noting each success in session so that shut_down closes just what was opened. start_session then
 * builds the menus and loads the first document into the_doc; when it returns false the main loop
 * is skipped, but shut_down still runs. A failure before the toolkit is up is written to standard
 * output and returned from orva_main directly.
 */
#include "orva/startup.h"

#include "orva/alerts.h"
#include "orva/ans_read.h"
#include "orva/app_state.h"
#include "orva/command_line.h"
#include "orva/document.h"
#include "orva/exit_report.h"
#include "orva/exit_request.h"
#include "orva/help_topic.h"
#include "orva/internal/answer_file.h"
#include "orva/internal/dialog_items.h"
#include "orva/low_memory.h"
#include "orva/main_loop.h"
#include "orva/menus.h"
#include "orva/program_window.h"
#include "orva/shutdown.h"

#include "platform/dos/console.h"
#include "platform/dos/streams.h"
#include "platform/host/screen.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/file_dialog.h"
#include "toolkit/help_viewer.h"
#include "toolkit/menus.h"
#include "toolkit/startup.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include <string>

namespace {

// Paragraphs of DOS memory the probe asks for: enough to run the analysis programs, and the
// least ORVA itself needs.
constexpr unsigned kRunParagraphs = 0x3D00;
// A paragraph is 16 bytes, so this is 64 KB and the 0x3D00 above is 244 KB.
constexpr unsigned kStartParagraphs = 0x1000;

// The flush shows the progress dots at once; they end no line and could otherwise wait in the
// stream's buffer.
void say(const std::string& text) {
    dos::fputs(text, dos::std_out());
    dos::fflush(dos::std_out());
}

// Start-up step 5: a screen font named with -f that could not be loaded is reported in a box,
// and ORVA goes on without it (its error is forgotten).
void report_font_failure(const CommandLine& line) {
    // An error still recorded although tk_init succeeded is taken as the font's, provided -f was
    // given.
    if (!line.font_given || tk_error() == 0) return;
    const char* above = str_get(115, true);
    const char* below = str_get(116, true);
    if (above && below) {
        std::string name = line.font_file;
        std::size_t cut = name.find_last_of("/\\:");
        // The dot is looked for after the last separator, so one in a directory name does not
        // count: "C:\A.B\GOTH" is shown with ".CHR or .FNT" added, "GOTH.FNT" as it stands.
        if (name.find('.', cut == std::string::npos ? 0 : cut + 1) == std::string::npos) {
            name += ".CHR or .FNT";
        }
        draw_message_box(40, 60, 120, 430);
        draw_message_line(50, 75, above);
        draw_message_line(70, 150, name.c_str());
        draw_message_line(90, 75, below);
        ms_show();
        wait_key_or_button();
    }
    // Released one by one, since one string may have been fetched when the other was not.
    if (above) str_release(115);
    if (below) str_release(116);
    // Done even when no box could be shown, so that the font's error does not turn up later in the
    // codes that shut_down prints.
    tk_clear_error();
}

// Set when the answer file of the command line (or the template) could not be read.
bool g_first_read_failed = false;

} // namespace

bool start_session(const CommandLine& line, bool running_allowed) {
    if (!menu_bar_start()) {
        app_error = 1004;
        return false;
    }
    win_system_init(line.screen_save_limit);
    dlg_system_init();
    fsel_init();
    help_init();
    help_available = false;
    use_toolkit_alerts();
    // Help on the items of the program windows and dialogs.
    orva_internal::set_help_proc(show_help_topic);
    if (!build_menus()) {
        app_error = 1005;
        return false;
    }
    quit_requested = false;
    the_doc.doc_changed = false;
    the_doc.program_type = 0;
    the_doc.doc_name = "Untitled";
    menu_disable_item(kMenuFile, kItemSave);
    if (!running_allowed) {
        menu_disable_item(kMenuFile, kItemRun);
        menu_disable_item(kMenuFile, kItemShell);
    }
    doc_reset(the_doc);

    if (!line.answer_file.empty()) {
        if (!ans_read(the_doc, line.answer_file)) {
            // The flag, not app_error, carries this failure to the end of orva_main, where it
            // changes an exit status of 0 into 1.
            g_first_read_failed = true;
            return false;
        }
        the_doc.doc_name = ensure_extension(line.answer_file);
        the_doc.doc_file = orva_internal::answer_file_name(line.answer_file);
    } else if (!ans_read(the_doc, template_path())) {
        g_first_read_failed = true;
        return false;
    } else {
        forget_typeless_output(the_doc);
    }
    str_purge();
    // A type still 0 after the read becomes 1 here, before the output format and the window are
    // set up for it.
    if (the_doc.program_type == 0) the_doc.program_type = 1;
    apply_type_output_format(the_doc);
    open_program_window();
    return true;
}

int orva_main(int argc, char** argv) {
    screen::start();
    exit_request_install();
    say("ORVA");
    const CommandLine line = parse_command_line(argc, argv);
    say(".");

    // 2 means that not even the smaller amount is free and ends the run; 1 lets ORVA start with
    // Run and the command processor greyed; 0 allows everything.
    const int memory = mem_check(kStartParagraphs, kRunParagraphs);
    if (memory == 2) {
        say("\nNot enough memory to start ORVA!\nExit from other applications and try again\n");
        return -1;
    }
    if (memory == 1) {
        say("\nNot enough memory to run YX programs or COMMAND.COM from ORVA,\nbut all other "
            "functions of ORVA should work\n\nPress any key to continue.");
        dos::con_getch();
        say("\n");
    }
    say(".");

    tk_set_low_memory_proc(low_memory_handler);
    if (str_open("ORVA.STR") != 0) {
        const int code = tk_error();
        say("ORVA cannot find/read/decipher its strings file.\nError code = " +
            std::to_string(code) + "\n");
        return code;
    }
    session.strings_open = true;
    say(".");

    if (!tk_init("CHARS.RSC", line.second_height,
                 line.font_given ? line.font_file.c_str() : nullptr, line.cell_width,
                 line.cell_height, line.text_height)) {
        // Kept before the string is fetched and the file closed, so that the code shown and
        // returned is tk_init's whatever those calls do to the toolkit's error.
        const int code = tk_error();
        if (const char* text = str_get(110, true)) {
            say(text + std::to_string(code) + "\n");
            str_release(110);
        }
        // Closed by hand because this path returns without going through shut_down.
        str_close();
        session.strings_open = false;
        return code;
    }
    session.graphics = true;
    if (ev_init()) {
        session.input = true;
        report_font_failure(line);
        if (start_session(line, memory == 0)) main_loop();
    }
    const int status = shut_down();
    // A file that could not be read ends the run as a failure, though its alert said so.
    return status == 0 && g_first_read_failed ? 1 : status;
}
