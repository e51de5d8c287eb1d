// An analysis program's view of a standard-format record: the field strings in order, each
// beginning with its marker and holding its text with its line ends. The strings belong to
// whoever made the record; the view only points at them.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using Record = std::vector<char*>;

// The white-space characters, which end a marker.
inline bool is_marker_end(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// True when `field` begins with exactly `marker` followed by a white-space character. Written
// out: markers are a few characters long, and most fields differ in the second one.
inline bool field_has_marker(const char* field, std::string_view marker) {
    // A field shorter than the marker differs at its NUL.
    for (std::size_t i = 0; i < marker.size(); ++i)
        if (field[i] != marker[i]) return false;
    return is_marker_end(field[marker.size()]);
}

// The field's second character, or its NUL when it has none: a look at it that needs no branch
// (no marker holds a NUL).
inline unsigned char second_char(const char* field) {
    return static_cast<unsigned char>(field[field[0] != '\0' ? 1 : 0]);
}

// The field's marker: its characters up to the first white-space character or its end.
inline std::string_view marker_of(const char* field) {
    std::size_t n = 0;
    while (field[n] != '\0' && !is_marker_end(field[n]))
        ++n;
    return {field, n};
}

// Removes the empty and blank lines inside a field, in place; its first line and its last
// newline stay.
void clean_blank_lines(char* field);

// Moves the fields of `record` into the order of `field_order`; fields whose markers are not
// listed keep their relative order after the ordered ones.
void order_fields(Record& record, const std::vector<std::string>& field_order);

// The pieces that write `record` in standard format: each field as it is, on lines of its own
// (a field without a final line end gets one), then, unless `blank_lines` is -1, a line end
// for a last field that is empty and `blank_lines` empty lines. The pieces point into the
// record's fields.
void standard_format_pieces(const Record& record, int blank_lines,
                            std::vector<std::string_view>& pieces);
