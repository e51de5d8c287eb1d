#include "kivo/fmcng.h"

#include "kivo/internal/heap.h"

#include <algorithm>
#include <cstring>

void sort_marker_changes(std::vector<MarkerChange>& changes) {
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const MarkerChange& a, const MarkerChange& b) { return a.old_marker < b.old_marker; });
}

namespace {

// a < b in the order of sort_marker_changes (bytes compared unsigned), written out: markers are
// a few characters long, too short to be worth a call of memcmp per field.
bool marker_less(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

} // namespace

void change_markers(Record& record, const std::vector<MarkerChange>& changes) {
    if (changes.empty()) return;
    // The second characters of the old markers: most fields differ there from every old
    // marker and need no search. Markers shorter than two characters turn the test off.
    bool second[256] = {};
    bool filter = true;
    for (const MarkerChange& c : changes) {
        if (c.old_marker.size() < 2)
            filter = false;
        else
            second[static_cast<unsigned char>(c.old_marker[1])] = true;
    }
    for (std::size_t i = record.size(); i-- > 0;) {
        char* field = record[i];
        if (filter && (field[0] == '\0' || !second[static_cast<unsigned char>(field[1])])) continue;
        std::string_view marker = marker_of(field);
        // The last pair whose old marker equals this one.
        auto after = std::upper_bound(
            changes.begin(), changes.end(), marker,
            [](std::string_view m, const MarkerChange& c) { return marker_less(m, c.old_marker); });
        if (after == changes.begin() ||
            marker_less(std::string_view((after - 1)->old_marker), marker))
            continue;
        const std::string& new_marker = (after - 1)->new_marker;
        if (new_marker.size() == marker.size()) {
            std::memcpy(field, new_marker.data(), new_marker.size());
            continue;
        }
        const char* rest = field + marker.size();
        std::size_t rest_length = std::strlen(rest);
        char* changed = kivo_heap::alloc_text(new_marker.size() + rest_length + 1);
        if (changed == nullptr) continue;
        std::memcpy(changed, new_marker.data(), new_marker.size());
        std::memcpy(changed + new_marker.size(), rest, rest_length + 1);
        kivo_heap::free_text(field);
        record[i] = changed;
    }
}
