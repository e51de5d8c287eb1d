// Field-marker change: renames the markers of a record's fields in place.
#pragma once

#include "kivo/record.h"

#include <string>
#include <vector>

// One marker change: fields marked `old_marker` are marked `new_marker` instead.
struct MarkerChange {
    std::string old_marker;
    std::string new_marker;
};

// Sorts the pairs by old marker (byte order), keeping the order of equal markers.
void sort_marker_changes(std::vector<MarkerChange>& changes);

// Renames the markers of every field of `record` by `changes` (sorted by old marker). A marker
// given more than once takes its last pair. A new marker of the same length overwrites the old
// one in the field string; one of another length rebuilds the string. True when a string was
// rebuilt (the record then holds a new pointer).
bool change_markers(Record& record, const std::vector<MarkerChange>& changes);
