// KIVO, the dictionary reversal program: start-up, set-up, the record loop and the exit.
#include "framework/ask.h"
#include "framework/mshell.h"
#include "framework/outini.h"
#include "framework/output.h"
#include "framework/utilit.h"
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
#include <string_view>
#include <vector>

namespace {

int32_t records_selected = 0;
int32_t records_written = 0;
int16_t read_status = -2;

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

    for (int r = 1; r < 3; ++r)
        settings.references[r].marker.clear();
    for (Reference& ref : settings.references)
        ref.kind = 3;
    make_key_bounds();
    std::stable_sort(settings.field_select.begin(), settings.field_select.end());
    sort_marker_changes(settings.marker_changes);
    start_reading();
}

// The next input record that passes the selection, or false at the end.
bool next_selected_record(Record& record) {
    if (read_status == -2) {
        read_status = static_cast<int16_t>(read_next_record(record));
        if (read_status != 0) return false;
        if (field_has_marker(record[0], "\\id"))
            read_status = static_cast<int16_t>(read_next_record(record));
    } else if (read_status == 0) {
        read_status = static_cast<int16_t>(read_next_record(record));
    }
    while (read_status == 0) {
        if (record_selected(record)) {
            ++records_selected;
            return true;
        }
        read_status = static_cast<int16_t>(read_next_record(record));
    }
    return false;
}

void progress(const char* end) {
    dos::fprintf(dos::std_err(), "%5" PRId32 " records selected, %5" PRId32 " records written%s",
                 records_selected, records_written, end);
}

void reversal_run() {
    out_open_all();
    records_selected = 0;
    records_written = 0;
    read_status = -2;
    Record record;
    Projection projection;
    const bool clean = settings.blank_lines != -1;
    ProjectionRules rules = settings.projection;
    rules.clean = clean;
    const MarkerChanger changer(settings.marker_changes);
    std::vector<std::string_view> pieces; // the reversed record, written at once
    while (next_selected_record(record)) {
        if (changer.change_record(record)) store_fields(record);
        while (projection.next(record, rules) != nullptr) {
            Record& out = projection.output();
            ++records_written;
            if (!settings.field_order.empty()) order_fields(out, settings.field_order);
            // Every field goes out on lines of its own: the last field of an input that ends
            // without a line end would otherwise run into the field written after it.
            pieces.clear();
            for (const char* field : out) {
                std::string_view text(field);
                pieces.push_back(text);
                if (!text.empty() && text.back() != '\n') pieces.push_back("\n");
            }
            if (clean) {
                if (!out.empty() && out.back()[0] == '\0') pieces.push_back("\n");
                for (int b = 0; b < settings.blank_lines; ++b)
                    pieces.push_back("\n");
            }
            out_write_pieces(pieces);
        }
        if (!screen_output_active() && !silent && records_selected % 20 == 0) progress("\r");
    }
    if (!screen_output_active() && !silent) progress("\n");
    if (read_status == 1) {
        message("\nRecord overflowed memory!\n%s\n", record.empty() ? "" : record[0]);
        exit_program(1, false);
    }
    char line[64];
    std::snprintf(line, sizeof line, "%" PRId32 " Records in\n", records_selected);
    out_report(line);
    std::snprintf(line, sizeof line, "%" PRId32 " Records out\n", records_written);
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
