#include "kivo/driver.h"

#include "framework/output.h"
#include "framework/utilit.h"
#include "kivo/input.h"
#include "kivo/settings.h"
#include "platform/dos/streams.h"

#include <algorithm>
#include <cinttypes>
#include <string_view>
#include <vector>

namespace {

// -2 before the first record; 0 a record is at hand; -1 end of input; 1 a record did not fit
// in memory.
int16_t read_status = -2;

// The next input record that passes the selection, or false at the end.
bool next_selected_record(Record& record, RunCounts& counts) {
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
            ++counts.selected;
            return true;
        }
        read_status = static_cast<int16_t>(read_next_record(record));
    }
    return false;
}

void show_progress(const RunCounts& counts, const char* end) {
    dos::fprintf(dos::std_err(), "%5" PRId32 " records selected, %5" PRId32 " records written%s",
                 counts.selected, counts.written, end);
}

} // namespace

void finish_settings() {
    for (int r = 1; r < 3; ++r)
        settings.references[r].marker.clear();
    for (Reference& ref : settings.references)
        ref.kind = 3;
    make_key_bounds();
    std::stable_sort(settings.field_select.begin(), settings.field_select.end());
    sort_marker_changes(settings.marker_changes);
    start_reading();
}

RunCounts reverse_records(bool progress) {
    RunCounts counts;
    read_status = -2;
    Record record;
    Projection projection;
    const bool clean = settings.blank_lines != -1;
    ProjectionRules rules = settings.projection;
    rules.clean = clean;
    const MarkerChanger changer(settings.marker_changes);
    std::vector<std::string_view> pieces; // the reversed record, written at once
    while (next_selected_record(record, counts)) {
        if (changer.change_record(record)) store_fields(record);
        while (projection.next(record, rules) != nullptr) {
            Record& out = projection.output();
            ++counts.written;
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
        if (progress && !screen_output_active() && counts.selected % 20 == 0)
            show_progress(counts, "\r");
    }
    if (progress && !screen_output_active()) show_progress(counts, "\n");
    if (read_status == 1) {
        message("\nRecord overflowed memory!\n%s\n", record.empty() ? "" : record[0]);
        exit_program(1, false);
    }
    return counts;
}
