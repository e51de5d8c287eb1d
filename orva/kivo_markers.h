// The marker lists of the KIVO window. The window shows markers by the names they have in the
// input (old names) and holds the marker changes as two lists paired by position: the old
// names and the new names they become. The document holds every marker by its new name.
#pragma once

#include <string>
#include <string_view>

#include "orva/document.h"

struct KivoLists {
    std::string reverse_field; // item 1: the field to reverse, by its old name
    WordList before, after;    // lists 5 and 6, by old names
    WordList old_names;        // list 7
    WordList new_names;        // list 8

    bool operator==(const KivoLists&) const = default;
};

// An old name looked up in the old names (a leading backslash on either side does not count)
// gives the new name beside it; a name without a partner stays as it is.
std::string new_name_of(const KivoLists& lists, std::string_view old_name);
// A new name looked up in the new names (compared exactly, over the pairs) gives the old name
// beside it; a name not found stays as it is.
std::string old_name_of(const KivoLists& lists, std::string_view new_name);

// The lists as the window shows them when it is set up from the document: the marker changes
// in pairs, the field to reverse by its old name (when the document names none, the first
// old name, or the record marker when there are no changes), the lists before and after by
// old names.
KivoLists kivo_lists_of(const Document& doc);

// Copies the lists into the document: the field to reverse by its new name (at most 63
// characters), the marker changes as old, new pairs, the fields before and after by new
// names; the document is changed and no longer behind the window. Only whole pairs go in:
// the entries of the longer list that have no partner are returned, and left out.
WordList copy_kivo_lists(Document& doc, const KivoLists& lists);

// The fields KIVO writes (item 13): the field order when it is set, else the new names of
// the field to reverse and of the fields before and after it.
WordList kivo_written_fields(const Document& doc, const KivoLists& lists);

// The first marker of the lists that is not one word (a blank inside it), or "" when every
// marker can be written.
std::string kivo_lists_bad_marker(const KivoLists& lists);
