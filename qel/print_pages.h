// The pages of formatted print: the printed lines written to one output, in one column or in
// several side by side. Paging, page headers, line spacing and sheet-fed pauses are the output
// module's (output.h); the columns are filled here a page at a time.
#pragma once

#include "qel/print_layout.h"

#include <string>
#include <string_view>
#include <vector>

// One column: each line goes to output `output` as it comes.
class OutputLines : public LineSink {
public:
    explicit OutputLines(int output) : output_(output) {}
    void line(std::string_view text) override;
    void page_break() override;
    void finish() override {}

private:
    int output_;
    std::string buffer_;
};

// The columns, column width and lines per page of formatted print to output i, from its
// descriptor: width and column count, and the lines that one page of the output module holds
// (its page length less the header, with the line spacing), or 60 lines without a page length.
struct PageShape {
    int columns = 1;
    int column_width = 79;
    int page_lines = 60;
    bool paged = false; // the output module ends each page by its page length
};
PageShape page_shape(int output);

// Several columns side by side, each `column_width` wide with two blanks between them, filled
// top to bottom and then left to right; a page holds `page_lines` lines of each column.
class ColumnPages : public LineSink {
public:
    ColumnPages(int output, const PageShape& shape);
    void line(std::string_view text) override;
    void page_break() override;
    void finish() override;

private:
    void write_page();

    int output_;
    int column_width_;
    int page_lines_;
    bool paged_;
    std::vector<std::vector<std::string>> columns_;
    std::size_t column_ = 0; // the column being filled
};
