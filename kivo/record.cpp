#include "kivo/record.h"

#include <cstring>

namespace {

bool is_white(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

bool field_has_marker(const char* field, std::string_view marker) {
    // Most fields already differ in the character after the backslash.
    if (marker.size() >= 2 && (field[0] != marker[0] || field[1] != marker[1])) return false;
    if (std::strncmp(field, marker.data(), marker.size()) != 0) return false;
    // A match means the field holds at least the marker's characters, so the next one exists.
    return is_white(field[marker.size()]);
}

std::string_view marker_of(const char* field) {
    std::size_t n = 0;
    while (field[n] != '\0' && !is_white(field[n]))
        ++n;
    return {field, n};
}
