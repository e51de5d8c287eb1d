// Writes QEL's records to the outputs, each output in its own form: standard format (the
// fields as they were read) or formatted print (an output of kind 0 when format rules exist).
#pragma once

#include "framework/record.h"
#include "qel/print_layout.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The fields of a record that "\fsel" keeps: only the listed ones (number 1), all but the
// listed ones (number 0), or all (any other number, or an empty list).
void select_fields(Record& record, int number, const std::vector<std::string>& markers);

class RecordWriter {
public:
    // Made after the outputs are open (the width of an output may change when it opens).
    RecordWriter();
    ~RecordWriter();

    // The input's "\id" header record: copied to each standard-format output that has no
    // header of its own (whose "\id" line the output module writes instead).
    void header(const std::vector<std::string>& fields);
    // One record, its fields selected and ordered.
    void record(Record& record);
    // The pieces of the bytes a record is kept in while it is sorted: its standard format when
    // every output takes that, else its fields each with a NUL after it.
    void packed_pieces(const Record& record, std::vector<std::string_view>& pieces) const;
    // Writes a record kept so (the bytes may be changed).
    void packed_record(char* bytes, std::size_t size);
    // A line of its own after the records (the summary counts), with its line end.
    void text_line(std::string_view text);
    // Ends the formatted print.
    void finish();

private:
    bool formatted_[2] = {false, false};
    bool all_standard_ = true;
    std::unique_ptr<LineSink> sinks_[2];
    std::unique_ptr<PrintLayout> layouts_[2];
    std::vector<std::string_view> pieces_;
    Record view_;
};
