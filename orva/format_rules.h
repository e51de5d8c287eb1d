// The rules of the field formatting table: how a row's margins are shown in the table and in
// the row dialogs, and how the six texts of a row dialog become a \ffrm record.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "orva/document.h"

// The words that stand for margins of 0: the left margin 0 (the field continues in the
// previous column, strings entry 232) and the right margin 0 (the line width, entry 244).
struct MarginWords {
    std::string append;
    std::string width;
};

// The cells of a row: marker, left, right and continuation margin, before and after text.
using RowCells = std::array<std::string, 6>;

// A record as the table and the row dialogs show it: margins in decimal, 0 as its word.
RowCells row_cells(const FormatRecord& record, const MarginWords& words);

// The record a row dialog's six texts give, or nothing when the marker is empty:
// - right margin: the number, below 1 gives 80; the width word gives 0 (the line width);
// - left margin: 0 for the append word (in any case), else the number, below 0 gives 0, not
//   below the right margin gives the right margin - 1;
// - continuation margin: the number, below 0 gives 0, not below the right margin gives the
//   right margin - 1;
// - marker: the first word, at most 63 characters; empty before and after texts give none.
std::optional<FormatRecord> record_from_cells(const RowCells& cells, const MarginWords& words);

// A number typed in a field: blanks, an optional sign and decimal digits (0 without digits),
// held within 16 bits.
int16_t typed_number(const std::string& text);
