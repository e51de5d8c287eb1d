// Field-marker change: renames the markers of a record's fields in place.
#pragma once

#include "framework/record.h"

#include <string>
#include <vector>

// One marker change: fields marked `old_marker` are marked `new_marker` instead.
struct MarkerChange {
    std::string old_marker;
    std::string new_marker;
};

// Sorts the pairs by old marker (byte order), keeping the order of equal markers.
void sort_marker_changes(std::vector<MarkerChange>& changes);

// The marker changes of a run, ready to be applied field by field.
class MarkerChanger {
public:
    // `changes` sorted by old marker; they must outlive the changer.
    explicit MarkerChanger(const std::vector<MarkerChange>& changes);
    // Changes the markers of every field of `record`: a field's string changed in place, or a
    // new one made in place of it (the old one is freed). A marker given more than once takes
    // its last pair. True when a string was rebuilt.
    bool change_record(Record& record) const;

private:
    // The field with its marker changed, when an old marker may be its own.
    char* change_found(char* field) const;

    const std::vector<MarkerChange>& changes_;
    // The second characters of the old markers: most fields differ there from every old
    // marker and need no search. Markers shorter than two characters turn the test off.
    bool second_[256] = {};
    bool filter_ = true;
    mutable std::vector<std::size_t> candidates_; // fields that passed the first look
};

// Renames the markers of every field of `record` by `changes` (sorted by old marker). A new
// marker of the same length overwrites the old one in the field string; one of another length
// rebuilds the string. True when a string was rebuilt (the record then holds a new pointer).
bool change_markers(Record& record, const std::vector<MarkerChange>& changes);
