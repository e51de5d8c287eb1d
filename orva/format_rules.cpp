/*
 * Turns format records into cell texts and back, so that a row shown in a dialog can be read
 * again. Both directions take the same MarginWords: a left or right margin of 0 is written as its
 * word and recognised whatever the letter case.
 */
#include "orva/format_rules.h"

#include <string_view>

#include "orva/selection_tests.h"
#include "orva/word_lists.h"

namespace {

constexpr int16_t kDefaultRight = 80;

bool is_word(const std::string& cell, const std::string& word) {
    // An empty word matches nothing; otherwise a blank cell would count as a margin of 0.
    return !word.empty() && same_ignoring_case(trimmed(cell), word);
}

} // namespace

int16_t typed_number(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Digits are dropped once the value reaches 100000, so it cannot overflow and the limits
        // below still apply: 1234567 stops at 123456 and gives 32767.
        if (value < 100000) value = value * 10 + (text[i] - '0');
    }
    if (negative) value = -value;
    if (value > 32767) value = 32767;
    if (value < -32768) value = -32768;
    return static_cast<int16_t>(value);
}

RowCells row_cells(const FormatRecord& r, const MarginWords& words) {
    return {r.marker,
            r.left == 0 ? words.append : std::to_string(r.left),
            r.right == 0 ? words.width : std::to_string(r.right),
            std::to_string(r.cont),
            r.before,
            r.after};
}

std::optional<FormatRecord> record_from_cells(const RowCells& cells, const MarginWords& words) {
    WordList marker = split_words(cells[0]);
    if (marker.empty()) return std::nullopt;
    FormatRecord r;
    r.marker = marker[0].substr(0, kMarkerLength);

    // The right margin comes first because inside reads r.right: with right 60 a left margin of 70
    // becomes 59, with right 0 it stays 70.
    if (is_word(cells[2], words.width)) {
        r.right = 0;
    } else {
        r.right = typed_number(cells[2]);
        if (r.right < 1) r.right = kDefaultRight;
    }
    // Margins at or beyond the right margin are drawn in to just before it; the line width
    // (right margin 0) sets no bound here.
    auto inside = [&](int16_t margin) {
        if (margin < 0) margin = 0;
        if (r.right > 0 && margin >= r.right) margin = static_cast<int16_t>(r.right - 1);
        return margin;
    };
    r.left = is_word(cells[1], words.append) ? int16_t{0} : inside(typed_number(cells[1]));
    r.cont = inside(typed_number(cells[3]));
    r.before = cells[4];
    r.after = cells[5];
    return r;
}
