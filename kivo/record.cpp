#include "kivo/record.h"

#include <utility>

std::string_view marker_of(const char* field) {
    std::size_t n = 0;
    while (field[n] != '\0' && !is_marker_end(field[n]))
        ++n;
    return {field, n};
}

MarkerSet::MarkerSet(std::vector<std::string> markers) : markers_(std::move(markers)) {
    for (const std::string& m : markers_) {
        if (m.size() < 2)
            filter_ = false;
        else
            second_[static_cast<unsigned char>(m[1])] = true;
    }
}

bool MarkerSet::matches(const char* field) const {
    if (filter_ && (field[0] == '\0' || !second_[static_cast<unsigned char>(field[1])]))
        return false;
    for (const std::string& m : markers_)
        if (field_has_marker(field, m)) return true;
    return false;
}
