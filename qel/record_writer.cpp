/*
 * Sends each record to up to two outputs, as standard-format pieces or through a PrintLayout and
 * its sink. The constructor settles the form of each output once, and the other methods follow it.
 * For sorting, packed_pieces and packed_record are a pair: the bytes made by the first are read
 * back by the second, and both choose their form by all_standard_.
 */
#include "qel/record_writer.h"

#include "framework/outini.h"
#include "framework/output.h"
#include "framework/settings.h"
#include "qel/print_pages.h"
#include "qel/settings.h"

#include <algorithm>
#include <cstring>

void select_fields(Record& record, int number, const std::vector<std::string>& markers) {
    if (markers.empty() || (number != 0 && number != 1)) return;
    const bool keep_listed = number == 1;
    auto listed = [&](const char* field) {
        for (const std::string& m : markers)
            if (field_has_marker(field, m)) return true;
        return false;
    };
    // A field goes when being listed differs from what is wanted: number 1 drops the unlisted
    // ones, number 0 the listed ones. The order of the remaining fields does not change.
    record.erase(std::remove_if(record.begin(), record.end(),
                                [&](const char* f) { return listed(f) != keep_listed; }),
                 record.end());
}

RecordWriter::RecordWriter() {
    for (int i = 0; i < 2; ++i) {
        if (!has_output(i)) continue;
        formatted_[i] = output(i).kind == 0 && !qel_settings.format_rules.empty();
        if (!formatted_[i]) continue;
        all_standard_ = false;
        PageShape shape = page_shape(i);
        if (shape.columns > 1)
            sinks_[i] = std::make_unique<ColumnPages>(i, shape);
        else
            sinks_[i] = std::make_unique<OutputLines>(i);
        // The layout keeps a reference to its sink, so the sink is made first and must outlive it.
        layouts_[i] = std::make_unique<PrintLayout>(
            qel_settings, shape.column_width, settings.blank_lines, *sinks_[i], shape.columns > 1);
    }
}

RecordWriter::~RecordWriter() = default;

void RecordWriter::header(const std::vector<std::string>& fields) {
    if (fields.empty()) return;
    // clean_blank_lines gets a writable pointer, so it works on copies; view points into them, and
    // they must stay until the pieces are written.
    std::vector<std::string> copies = fields;
    Record view;
    for (std::string& f : copies) {
        if (settings.blank_lines != -1) clean_blank_lines(f.data());
        view.push_back(f.data());
    }
    standard_format_pieces(view, settings.blank_lines, pieces_);
    for (int i = 0; i < 2; ++i) {
        if (!has_output(i) || formatted_[i] || output(i).header) continue;
        for (std::string_view piece : pieces_)
            out_page_write(piece, i);
    }
}

void RecordWriter::record(Record& record) {
    if (all_standard_) {
        standard_format_pieces(record, settings.blank_lines, pieces_);
        out_write_pieces(pieces_);
        return;
    }
    // The standard pieces are made at most once per record, and only when an output needs them.
    bool pieces_made = false;
    for (int i = 0; i < 2; ++i) {
        if (!has_output(i)) continue;
        if (formatted_[i]) {
            layouts_[i]->record(record);
            continue;
        }
        if (!pieces_made) standard_format_pieces(record, settings.blank_lines, pieces_);
        pieces_made = true;
        for (std::string_view piece : pieces_)
            out_page_write(piece, i);
    }
}

void RecordWriter::packed_pieces(const Record& record,
                                 std::vector<std::string_view>& pieces) const {
    if (all_standard_) {
        standard_format_pieces(record, settings.blank_lines, pieces);
        return;
    }
    // Static because the pieces still point to it after the return. Fields "ab" and "c" make five
    // bytes, with a NUL after each field.
    static const char nul = '\0';
    pieces.clear();
    for (const char* field : record) {
        pieces.emplace_back(field);
        pieces.emplace_back(&nul, 1);
    }
}

void RecordWriter::packed_record(char* bytes, std::size_t size) {
    if (all_standard_) {
        pieces_.assign(1, std::string_view(bytes, size));
        out_write_pieces(pieces_);
        return;
    }
    view_.clear();
    // Steps from NUL to NUL without copying: the fields point into the bytes, which must stay in
    // place until record returns.
    for (char* end = bytes + size; bytes < end; bytes += std::strlen(bytes) + 1)
        view_.push_back(bytes);
    record(view_);
}

void RecordWriter::text_line(std::string_view text) {
    for (int i = 0; i < 2; ++i) {
        if (!has_output(i)) continue;
        if (formatted_[i]) {
            std::string_view line = text;
            // A layout takes lines without their line end, so one newline is removed here;
            // standard outputs get the text unchanged.
            if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
            layouts_[i]->text_line(line);
        } else {
            out_page_write(text, i);
        }
    }
}

void RecordWriter::finish() {
    for (int i = 0; i < 2; ++i)
        if (layouts_[i]) layouts_[i]->finish();
}
