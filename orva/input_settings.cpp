/*
 * Reads and replaces the input part of a document: record markers, input kind, input mode and file
 * names. The two apply functions check the typed texts on local copies and write to the document
 * only when all of them pass, so a reported problem leaves the document as it was. On success they
 * set doc_changed, and for two program types a marker change also resets the format flag of the
 * outputs.
 */
#include "orva/input_settings.h"

#include "orva/value_checks.h"

namespace {

constexpr std::size_t kMarkerLimit = 63;

bool is_dictionary_type(int type) {
    return type == 1 || type == 5;
}

bool is_scripture_type(int type) {
    return type >= 2 && type <= 4;
}

} // namespace

InputMarkers input_markers_of(const Document& doc) {
    return InputMarkers{doc.input_levels, doc.input_kind};
}

InputMarkers input_preset(int preset) {
    switch (preset) {
    case kPresetScripture:
        return {{InputLevel{1, "\\id"}, InputLevel{2, "\\c"}, InputLevel{2, "\\v"}}, 2};
    case kPresetPlainText:
        return {{InputLevel{6, "10"}, InputLevel{6, "0"}, InputLevel{6, "0"}}, 3};
    default:
        return {{InputLevel{1, "\\w"}, InputLevel{3, "\\p"}, InputLevel{3, "\\d"}}, 1};
    }
}

// True only when the change crosses between the two groups: 3 to 5 asks, while 1 to 5 or 2 to 4
// does not, nor does a type in neither group.
bool marker_switch_asked(int from_type, int to_type) {
    return (is_scripture_type(from_type) && is_dictionary_type(to_type)) ||
           (is_dictionary_type(from_type) && is_scripture_type(to_type));
}

void set_type_markers(Document& doc, int type) {
    if (is_dictionary_type(type)) {
        doc.input_levels = {InputLevel{3, "\\w"}, InputLevel{3, "\\d"}, InputLevel{3, "\\p"}};
        doc.input_kind = 1;
    } else if (is_scripture_type(type)) {
        doc.input_levels = {InputLevel{1, "\\id"}, InputLevel{2, "\\c"}, InputLevel{2, "\\v"}};
        doc.input_kind = 2;
    }
}

bool wants_standard_format(const Document& doc) {
    return doc.program_type == 5 || (doc.program_type == 1 && doc.input_kind != 3 && !doc.ffrm_on);
}

InputMarkersProblem apply_input_markers(Document& doc, const InputMarkers& copy,
                                        const std::array<std::string, 3>& fields) {
    InputMarkers taken = copy;
    for (int i = 0; i < 3; ++i) {
        const std::string& field = fields[static_cast<std::size_t>(i)];
        InputLevel& level = taken.levels[static_cast<std::size_t>(i)];
        std::string marker = trimmed(field);
        // The first character is tested before trimming, so a field that starts with a blank
        // counts as unused. The cast keeps characters above 127 from turning negative and passing
        // for blanks.
        bool unused = field.empty() || static_cast<unsigned char>(field[0]) <= ' ' ||
                      (!is_code_kind(level.kind) && is_empty_marker(marker));
        if (unused && i == 0) return {InputMarkersProblem::no_record_marker, 1, field};
        if (unused) {
            level = InputLevel{6, "0"};
            continue;
        }
        if (!is_one_word(marker)) return {InputMarkersProblem::not_a_marker, i + 1, marker};
        level.marker = marker.substr(0, kMarkerLimit);
    }
    doc.input_levels = taken.levels;
    doc.input_kind = taken.input_kind;
    doc.max_key_size = 2048;
    // QEL's and KIVO's standard format follows the input; the other programs keep what the
    // output dialog chose.
    if (doc.program_type == 1 || doc.program_type == 5) {
        // Has to follow the assignment of input_kind above, which wants_standard_format reads.
        bool std_format = wants_standard_format(doc);
        for (OutputDesc& out : doc.outputs)
            out.std_format = std_format;
    }
    doc.doc_changed = true;
    return {};
}

std::string apply_input_files(Document& doc, int mode, std::string_view list_file,
                              const WordList& names) {
    WordList files;
    if (mode == 3) {
        for (const std::string& line : names) {
            std::string name = trimmed(line);
            if (name.empty()) continue;
            // The first name that is not one word is returned before anything is stored. An empty
            // result means success.
            if (!is_one_word(name)) return name;
            files.push_back(name);
        }
    }
    doc.input_mode = static_cast<int16_t>(mode);
    // Only the chosen mode's own value is replaced, so the list file and the names outlive a
    // switch to another mode.
    if (mode == 2) {
        std::string name = trimmed(list_file);
        if (name.empty()) {
            doc.input_file.reset();
        } else {
            doc.input_file = name;
        }
    }
    if (mode == 3) doc.input_files = files;
    doc.doc_changed = true;
    return {};
}
