/*
 * Records each marker's second character; a marker without one switches the filter off.
 */
#include "kivo/record.h"

#include <utility>

MarkerSet::MarkerSet(std::vector<std::string> markers) : markers_(std::move(markers)) {
    for (const std::string& m : markers_) {
        if (m.size() < 2)
            filter_ = false;
        else
            second_[static_cast<unsigned char>(m[1])] = true;
    }
}
