// Small helpers on the fields of a record.
#pragma once

#include <cstdint>

struct List;

// The markers of the run, which the driver sets from the answer file (blocks of tag_strdup).
// reset_run_markers() puts them back to their start; it frees nothing, the blocks being their
// maker's.
struct RunMarkers {
    // The marker that begins a record: a backslash marker such as "\w", or one character given
    // by code; nullptr means "\w".
    char* record_marker = nullptr;
    // Two further reference markers whose first characters also start marker tokens (empty in
    // the reversal program) and the kinds of the three markers (1 name, 2 number, 3 counter).
    char* reference_markers[2] = {nullptr, nullptr};
    std::int16_t reference_kinds[3] = {3, 3, 3};
};
extern RunMarkers run_markers;
void reset_run_markers();
// The names the modules use.
inline char*& record_marker = run_markers.record_marker;
inline char* (&reference_markers)[2] = run_markers.reference_markers;
inline std::int16_t (&reference_kinds)[3] = run_markers.reference_kinds;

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
