// QEL, the select, sort and format program: start-up, set-up, the record loop (selection,
// field selection and order, the sort), the writing and the exit.
#include "framework/ask.h"
#include "framework/key.h"
#include "framework/outini.h"
#include "framework/output.h"
#include "framework/rkycre.h"
#include "framework/run_input.h"
#include "framework/settings.h"
#include "framework/startup.h"
#include "framework/utilit.h"
#include "platform/dos/memory.h"
#include "platform/dos/program.h"
#include "platform/settings.h"
#include "qel/record_writer.h"
#include "qel/settings.h"
#include "qel/sorter.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kDefaultSortMemory = 16 << 20;

int32_t records_written = 0;
RecordSupply supply;

bool sorting() {
    return settings.sort_first != 0;
}

// A sort without record key fields sorts by the record marker's field.
void finish_settings() {
    if (sorting() && settings.record_key_markers.empty() && !settings.record_marker().empty() &&
        settings.record_marker()[0] == '\\')
        settings.record_key_markers.push_back(settings.record_marker());
}

void qel_setup(int argc, char** argv) {
    settings = AnalysisSettings();
    settings.sort_first = 1;
    qel_settings = QelSettings();
    program_setup(argc, argv, qel_field_handlers(), finish_settings);
}

void progress(const char* end) {
    show_progress(supply.records_selected, records_written, end);
}

// The fields a record is written with: selected, ordered, and the blank lines inside them
// removed (unless the input's own are kept).
void prepare(Record& record) {
    select_fields(record, settings.field_select_number, settings.field_select);
    if (!settings.field_order.empty()) order_fields(record, settings.field_order);
    if (settings.blank_lines != -1)
        for (char* field : record)
            clean_blank_lines(field);
}

void count_written() {
    ++records_written;
    if (records_written % 20 == 0) progress("\r");
}

// The sorted records go to the writer.
class WriterSink : public SortSink {
public:
    explicit WriterSink(RecordWriter& writer) : writer_(writer) {}
    void record(char* bytes, std::size_t size) override {
        writer_.packed_record(bytes, size);
        count_written();
    }

private:
    RecordWriter& writer_;
};

// The key of the reader's record; a key cut at the key size is reported once a run.
std::string_view record_key() {
    static bool warned = false;
    static std::vector<unsigned char> key;
    const std::size_t size = static_cast<std::size_t>(settings.max_key_size);
    key.resize(size + 1);
    std::size_t length = build_record_key(run_sequence(), current_record(), key.data(), size);
    if (key_overflow && !warned) {
        warned = true;
        warn_key_overflow(size);
    }
    return {reinterpret_cast<const char*>(key.data()), length};
}

void qel_run() {
    out_open_all();
    records_written = 0;
    supply = RecordSupply();
    RecordWriter writer;
    std::unique_ptr<Sorter> sorter;
    if (sorting()) {
        std::size_t budget = parse_memory_size(plat::setting("YX_SORT_MEMORY"), kDefaultSortMemory);
        sorter = std::make_unique<Sorter>(budget, qel_settings.temp_names);
    }
    Record record;
    std::vector<std::string_view> pieces;
    bool header_done = false;
    while (supply.next(record)) {
        if (!header_done) writer.header(supply.header);
        header_done = true;
        prepare(record);
        if (sorter) {
            writer.packed_pieces(record, pieces);
            sorter->add(record_key(), pieces);
            if (supply.records_selected % 20 == 0) {
                progress("\r");
                poll_keyboard();
            }
        } else {
            writer.record(record);
            count_written();
        }
    }
    if (!header_done) writer.header(supply.header);
    supply.check_overflow(record);
    std::size_t runs = 0;
    int passes = 0;
    if (sorter) {
        WriterSink sink(writer);
        sorter->finish(sink);
        runs = sorter->runs_written();
        passes = sorter->extra_passes() + 1;
        sorter.reset();
    }
    progress("\n");
    if (qel_settings.summary_counts) {
        char line[64];
        std::snprintf(line, sizeof line, "%" PRId32 " records read\n", supply.records_read);
        writer.text_line(line);
        std::snprintf(line, sizeof line, "%" PRId32 " records selected\n", supply.records_selected);
        writer.text_line(line);
        std::snprintf(line, sizeof line, "%" PRId32 " records written\n", records_written);
        writer.text_line(line);
    }
    writer.finish();
    report_counts(supply.records_selected, records_written);
    char line[96];
    if (runs > 0) {
        std::snprintf(line, sizeof line,
                      "%zu sorted runs written to the temporary files, merged in %d %s\n", runs,
                      passes, passes == 1 ? "pass" : "passes");
        out_report(line);
    }
    out_close_all();
}

int qel_main(int argc, char** argv) {
    program_start("qel", "QEL: select, sort and format");
    // From here on the strings, lists and sort buffers come from the counted heap too.
    dos::heap_take_new([] { out_of_memory("\nOut of memory\n"); });
    qel_setup(argc, argv);
    qel_run();
    program_end();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return dos::run(argc, argv, qel_main);
}
