#include "kivo/driver.h"

#include "framework/output.h"
#include "framework/run_input.h"
#include "framework/settings.h"
#include "kivo/settings.h"
#include "platform/dos/streams.h"

#include <cinttypes>
#include <string_view>
#include <vector>

namespace {

void show_progress(const RunCounts& counts, const char* end) {
    dos::fprintf(dos::std_err(), "%5" PRId32 " records selected, %5" PRId32 " records written%s",
                 counts.selected, counts.written, end);
}

} // namespace

RunCounts reverse_records(bool progress) {
    RunCounts counts;
    RecordSupply supply;
    Record record;
    Projection projection;
    const bool clean = settings.blank_lines != -1;
    ProjectionRules rules = reversal.projection;
    rules.clean = clean;
    const MarkerChanger changer(reversal.marker_changes);
    std::vector<std::string_view> pieces; // the reversed record, written at once
    while (supply.next(record)) {
        counts.selected = supply.records_selected;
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
    counts.selected = supply.records_selected;
    if (progress && !screen_output_active()) show_progress(counts, "\n");
    supply.check_overflow(record);
    return counts;
}
