/*
 * Hands printed lines to one output, either as they come or gathered into columns. ColumnPages
 * holds a page in memory and writes it when a line finds the last column full, a page break comes
 * or finish is called; write_page joins the columns row by row and then empties them. page_shape
 * works out the measurements from the output's descriptor, and a ColumnPages is built from them.
 */
#include "qel/print_pages.h"

#include "framework/outini.h"
#include "framework/output.h"
#include "qel/print_text.h"

#include <algorithm>

void OutputLines::line(std::string_view text) {
    buffer_.assign(text);
    buffer_.push_back('\n');
    out_page_write(buffer_, output_);
}

void OutputLines::page_break() {
    out_page_write("\f", output_);
}

ColumnPages::ColumnPages(int output, const PageShape& shape)
    : output_(output), column_width_(shape.column_width),
      page_lines_(std::max(shape.page_lines, 1)), paged_(shape.paged),
      columns_(std::size_t(shape.columns)) {}

void ColumnPages::line(std::string_view text) {
    // A column does not begin with the blank lines that part records.
    if (columns_[column_].empty() && text.empty()) return;
    // The move to the next column waits for a line that no longer fits, so a page that is exactly
    // full stays in memory until another line, a page break or finish comes.
    if (columns_[column_].size() == std::size_t(page_lines_)) {
        ++column_;
        if (column_ == columns_.size()) {
            // A full page: the output module begins the next one with the next row. Without
            // pages a blank line parts the blocks of columns.
            write_page();
            if (!paged_) out_page_write("\n", output_);
        }
        if (text.empty()) return;
    }
    columns_[column_].emplace_back(text);
}

void ColumnPages::page_break() {
    bool empty = std::all_of(columns_.begin(), columns_.end(),
                             [](const std::vector<std::string>& c) { return c.empty(); });
    if (empty) return;
    write_page();
    out_page_write("\f", output_);
}

void ColumnPages::finish() {
    write_page();
}

void ColumnPages::write_page() {
    std::size_t rows = 0;
    for (const auto& c : columns_)
        rows = std::max(rows, c.size());
    std::string row;
    for (std::size_t r = 0; r < rows; ++r) {
        row.clear();
        int at = 0; // columns of `row` in use
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (r >= columns_[c].size()) continue;
            const std::string& piece = columns_[c][r];
            // With a column width of 38, column 1 starts at 40; after a piece 10 columns wide in
            // column 0, 30 blanks are added.
            int start = int(c) * (column_width_ + 2);
            if (piece.empty()) continue;
            row.append(std::size_t(std::max(start - at, 0)), ' ');
            row += piece;
            at = start + text_width(piece);
        }
        row.push_back('\n');
        out_page_write(row, output_);
    }
    for (auto& c : columns_)
        c.clear();
    column_ = 0;
}

PageShape page_shape(int output) {
    const OutputDescriptor& d = ::output(output);
    PageShape shape;
    int width = std::max<int>(d.width, 1);
    shape.columns = d.columns > 1 ? d.columns : 1;
    // Width 80 in 2 columns gives (80 - 2) / 2 = 39; width 5 in 3 columns gives 0 and falls back
    // to one column.
    shape.column_width = (width - 2 * (shape.columns - 1)) / shape.columns;
    if (shape.column_width < 1) {
        shape.columns = 1;
        shape.column_width = width;
    }
    if (d.kind == 0 && d.page_length > 0) {
        int header_lines = 1;
        if (d.header) header_lines += int(std::count(d.header->begin(), d.header->end(), '\n'));
        int spacing = std::max<int>(d.spacing, 0);
        // Page length 66, spacing 1 and one header line give 1 + (66 - 1 - 1) / 2 = 33 lines.
        shape.page_lines =
            1 + std::max(0, (d.page_length - spacing - header_lines) / (1 + spacing));
        shape.paged = true;
    }
    return shape;
}
