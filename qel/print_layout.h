// Formatted print: the fields of each record placed by their format rules, word-wrapped
// between their margins, as lines handed to a line sink (one output's pages, in one column or
// several).
#pragma once

#include "framework/record.h"
#include "qel/print_text.h"
#include "qel/settings.h"

#include <string>
#include <string_view>
#include <vector>

// Where the printed lines go.
class LineSink {
public:
    virtual ~LineSink() = default;
    // One line, without its line end.
    virtual void line(std::string_view text) = 0;
    // The rest of the page stays empty: what follows begins a new page.
    virtual void page_break() = 0;
    // After the last line.
    virtual void finish() = 0;
};

class PrintLayout {
public:
    // `width`: the columns of a line; `blank_lines`: empty lines after each record (none when
    // below 1). With `carry_styles` a line that ends in bold or italic type ends it and the next
    // line begins it again (lines of columns side by side are printed in between).
    PrintLayout(const QelSettings& settings, int width, int blank_lines, LineSink& sink,
                bool carry_styles);

    // Prints one record: it begins on a new line.
    void record(const Record& record);
    // Prints a line of its own (the summary counts).
    void text_line(std::string_view text);
    // Ends the last line and the sink.
    void finish();

private:
    const FormatRule* rule_for(const char* field) const;
    void place_field(const FormatRule& rule, const char* field, bool first);
    void place_word(const PrintPiece& word, bool spaced);
    void new_line();
    void ensure_indent();
    void put(std::string_view text, int width);

    const QelSettings& settings_;
    const int width_;
    const int blank_lines_;
    LineSink& sink_;
    const bool carry_styles_;

    std::string line_;  // the line being filled
    int column_ = 0;    // columns of line_ in use
    int right_ = 0;     // the last column (1-based) of the field being placed
    int indent_ = 0;    // where the field's further lines begin (0-based)
    int start_ = 0;     // where the next line begins (0-based)
    bool fresh_ = true; // nothing placed on line_ yet; it begins at indent_
    bool bold_ = false; // styles of line_ at its end, for carry_styles
    bool italic_ = false;
    bool reset_pending_ = false; // a style ended with the line before: the next line ends it
    std::vector<PrintPiece> pieces_;
};
