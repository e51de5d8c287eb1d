#include "kivo/fmcng.h"

#include "kivo/internal/heap.h"

#include <algorithm>
#include <cstring>

void sort_marker_changes(std::vector<MarkerChange>& changes) {
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const MarkerChange& a, const MarkerChange& b) { return a.old_marker < b.old_marker; });
}

bool change_markers(Record& record, const std::vector<MarkerChange>& changes) {
    if (changes.empty()) return false;
    bool rebuilt = false;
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
        // The last pair whose old marker equals this one: pairs of equal markers stand in the
        // order given, and there are few pairs.
        auto found =
            std::find_if(changes.rbegin(), changes.rend(), [marker](const MarkerChange& c) {
                return c.old_marker.size() == marker.size() &&
                       std::memcmp(c.old_marker.data(), marker.data(), marker.size()) == 0;
            });
        if (found == changes.rend()) continue;
        const std::string& new_marker = found->new_marker;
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
        rebuilt = true;
    }
    return rebuilt;
}
