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
