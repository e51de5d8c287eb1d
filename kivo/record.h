// The reversal's view of a standard-format record: the field strings in order, each beginning
// with its marker and holding its text with its line ends. The strings belong to whoever made
// the record; the reversal only points at them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

using Record = std::vector<char*>;

// True when `field` begins with exactly `marker` followed by a white-space character.
bool field_has_marker(const char* field, std::string_view marker);

// The field's marker: its characters up to the first white-space character or its end.
std::string_view marker_of(const char* field);
