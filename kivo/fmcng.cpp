#include "kivo/fmcng.h"

#include "kivo/internal/heap.h"

#include <algorithm>
#include <cstring>

void sort_marker_changes(std::vector<MarkerChange>& changes) {
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const MarkerChange& a, const MarkerChange& b) { return a.old_marker < b.old_marker; });
}

MarkerChanger::MarkerChanger(const std::vector<MarkerChange>& changes) : changes_(changes) {
    for (const MarkerChange& c : changes) {
        if (c.old_marker.size() < 2)
            filter_ = false;
        else
            second_[static_cast<unsigned char>(c.old_marker[1])] = true;
    }
}

char* MarkerChanger::change_found(char* field) const {
    // The last pair whose old marker is the field's marker (which may be all of the field):
    // pairs of equal markers stand in the order given, and there are few pairs.
    auto found = std::find_if(changes_.rbegin(), changes_.rend(), [field](const MarkerChange& c) {
        const std::size_t n = c.old_marker.size();
        for (std::size_t i = 0; i < n; ++i)
            if (field[i] != c.old_marker[i]) return false;
        return field[n] == '\0' || is_marker_end(field[n]);
    });
    if (found == changes_.rend()) return field;
    const std::string_view marker(field, found->old_marker.size());
    const std::string& new_marker = found->new_marker;
    if (new_marker.size() == marker.size()) {
        std::memcpy(field, new_marker.data(), new_marker.size());
        return field;
    }
    const char* rest = field + marker.size();
    std::size_t rest_length = std::strlen(rest);
    char* changed = kivo_heap::alloc_text(new_marker.size() + rest_length + 1);
    if (changed == nullptr) return field;
    std::memcpy(changed, new_marker.data(), new_marker.size());
    std::memcpy(changed + new_marker.size(), rest, rest_length + 1);
    kivo_heap::free_text(field);
    return changed;
}

bool MarkerChanger::change_record(Record& record) const {
    if (changes_.empty()) return false;
    // A first look at the second character of every field, without a branch per field; the
    // fields are taken from the last, as they always were.
    if (candidates_.size() < record.size()) candidates_.resize(record.size());
    std::size_t n = 0;
    for (std::size_t i = record.size(); i-- > 0;) {
        const char* f = record[i];
        candidates_[n] = i;
        n += static_cast<std::size_t>(!filter_ || second_[second_char(f)]);
    }
    bool rebuilt = false;
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t i = candidates_[j];
        char* changed = change_found(record[i]);
        if (changed != record[i]) {
            record[i] = changed;
            rebuilt = true;
        }
    }
    return rebuilt;
}

bool change_markers(Record& record, const std::vector<MarkerChange>& changes) {
    return MarkerChanger(changes).change_record(record);
}
