// How the analysis program reads its input: the three reference levels of \inp with their
// presets, the markers that go with a program type, and where the input files come from.
// The input dialogs and the program windows edit the document through these.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "orva/document.h"

// The \inp settings as the input markers dialog edits them, on a copy of the document's.
struct InputMarkers {
    std::array<InputLevel, 3> levels;
    int16_t input_kind = 1; // 1 own markers, 2 scripture markers, 3 plain text

    bool operator==(const InputMarkers&) const = default;
};

// The presets of the input markers dialog.
enum InputPreset : int { kPresetDictionary = 1, kPresetScripture = 2, kPresetPlainText = 3 };

InputMarkers input_markers_of(const Document& doc);
// Dictionary: (1 "\w") (3 "\p") (3 "\d"); scripture: (1 "\id") (2 "\c") (2 "\v"); plain text:
// (6 "10") (6 "0") (6 "0"), every line a record.
InputMarkers input_preset(int preset);

// True when going from one program type to the other crosses between the dictionary types (1
// and 5) and the scripture types (2, 3 and 4): the user is asked whether to switch markers.
bool marker_switch_asked(int from_type, int to_type);
// The markers of the type: (3 "\w") (3 "\d") (3 "\p") own markers for types 1 and 5, (1 "\id")
// (2 "\c") (2 "\v") scripture markers for 2, 3 and 4.
void set_type_markers(Document& doc, int type);

// Why the input markers could not be taken; `level` (1..3) and `text` say where.
struct InputMarkersProblem {
    enum Kind { none, no_record_marker, not_a_marker } kind = none;
    int level = 0;
    std::string text;
};

// The OK of the input markers dialog: the copy with each level's marker field. A field whose
// first character is above blank gives the level's marker (at most 63 characters); an empty
// field, or one that begins with a blank, leaves the level unused (kind 6, marker "0"). The
// record marker cannot be left unused, and a marker is one word. On success the document
// takes the levels, for QEL and KIVO the standard-format flag of both outputs follows the
// input, and the document is changed; on a problem nothing changes.
InputMarkersProblem apply_input_markers(Document& doc, const InputMarkers& copy,
                                        const std::array<std::string, 3>& fields);

// The standard-format flag of both outputs as the type and the input want it: 1 for KIVO,
// and for QEL on input with markers when formatting is off.
bool wants_standard_format(const Document& doc);

// The OK of the input files dialog: the input mode (1 the program asks, 2 a list file handed
// over with -i, 3 the names listed in the answer file), the list file's name typed and the
// lines of the list. Mode 2 keeps a name typed (empty: none), mode 3 takes the list's names;
// the other settings stay stored. Returns the first name that holds a blank (and changes
// nothing then), else "" and the document is changed.
std::string apply_input_files(Document& doc, int mode, std::string_view list_file,
                              const WordList& names);
