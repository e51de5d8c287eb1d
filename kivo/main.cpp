// KIVO, the dictionary reversal program: start-up, set-up, the record loop and the exit.
#include "framework/outini.h"
#include "framework/output.h"
#include "framework/run_input.h"
#include "framework/settings.h"
#include "framework/startup.h"
#include "kivo/settings.h"
#include "platform/dos/program.h"

#include <string_view>
#include <vector>

namespace {

int32_t records_written = 0;
RecordSupply supply;

void reversal_setup(int argc, char** argv) {
    settings = AnalysisSettings();
    reversal = ReversalSettings();
    program_setup(argc, argv, reversal_field_handlers());
    sort_marker_changes(reversal.marker_changes);
}

void reversal_run() {
    out_open_all();
    records_written = 0;
    supply = RecordSupply();
    Record record;
    Projection projection;
    const bool clean = settings.blank_lines != -1;
    ProjectionRules rules = reversal.projection;
    rules.clean = clean;
    const MarkerChanger changer(reversal.marker_changes);
    std::vector<std::string_view> pieces; // the reversed record, written at once
    while (supply.next(record)) {
        if (changer.change_record(record)) store_fields(record);
        while (projection.next(record, rules) != nullptr) {
            Record& out = projection.output();
            ++records_written;
            if (!settings.field_order.empty()) order_fields(out, settings.field_order);
            // Every field goes out on lines of its own: the last field of an input that ends
            // without a line end would otherwise run into the field written after it.
            standard_format_pieces(out, settings.blank_lines, pieces);
            out_write_pieces(pieces);
        }
        if (supply.records_selected % 20 == 0)
            show_progress(supply.records_selected, records_written, "\r");
    }
    show_progress(supply.records_selected, records_written, "\n");
    supply.check_overflow(record);
    report_counts(supply.records_selected, records_written);
    out_close_all();
}

int kivo_main(int argc, char** argv) {
    program_start("kivo", "KIVO: dictionary reversal");
    reversal_setup(argc, argv);
    reversal_run();
    program_end();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return dos::run(argc, argv, kivo_main);
}
