#include "kivo/driver.h"

#include "framework/output.h"
#include "framework/run_input.h"
#include "framework/settings.h"
#include "kivo/settings.h"

#include <string_view>
#include <vector>

RunCounts reverse_records() {
    RunCounts counts;
    RecordSupply supply;
    Record record;
    Projection projection;
    ProjectionRules rules = reversal.projection;
    rules.clean = settings.blank_lines != -1;
    const MarkerChanger changer(reversal.marker_changes);
    std::vector<std::string_view> pieces; // the reversed record, written at once
    while (supply.next(record)) {
        if (changer.change_record(record)) store_fields(record);
        while (projection.next(record, rules) != nullptr) {
            Record& out = projection.output();
            ++counts.written;
            if (!settings.field_order.empty()) order_fields(out, settings.field_order);
            // Every field goes out on lines of its own: the last field of an input that ends
            // without a line end would otherwise run into the field written after it.
            standard_format_pieces(out, settings.blank_lines, pieces);
            out_write_pieces(pieces);
        }
        if (supply.records_selected % 20 == 0)
            show_progress(supply.records_selected, counts.written, "\r");
    }
    show_progress(supply.records_selected, counts.written, "\n");
    supply.check_overflow(record);
    counts.selected = supply.records_selected;
    return counts;
}
