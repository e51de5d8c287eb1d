// Small helpers on the fields of a record.
#pragma once

#include <cstdint>

struct List;

// The marker that begins a record: a backslash marker such as "\w", or one character given by
// code. The driver sets it (tag_strdup); nullptr means "\w".
extern char* record_marker;
// Two further reference markers whose first characters also start marker tokens (empty in the
// reversal program) and the kinds of the three markers (1 name, 2 number, 3 counter).
extern char* reference_markers[2];
extern std::int16_t reference_kinds[3];

// The number of the first field at or after from that has marker (the field begins with the
// marker followed by white space or its end), or 0.
std::int32_t find_field(const List* record, const char* marker, std::int32_t from);
// A new copy of the field's marker: its characters up to the first white space. Ends the
// program when there is no memory for it.
char* field_marker(const char* field);
// The field's text after its marker and the white-space character that ends it (the end of
// the field when there is none). With a one-character record marker, the field itself.
const char* field_text(const char* field);
// True for the C library's white space: space, tab, newline, vertical tab, form feed, CR.
inline bool is_white(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
