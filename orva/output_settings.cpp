/*
 * Turns the texts typed in the output dialogs into values of the document, and stored values back
 * into what the dialogs show. Each apply function checks its texts before it writes, so a refused
 * text leaves everything as it was and comes back to the caller, while an empty result means
 * success. apply_word_markers edits just an OutputDesc and leaves doc_changed alone; apply_output
 * stores such a copy in the document and marks the change.
 */
#include "orva/output_settings.h"

#include "orva/value_checks.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t kMarkerLimit = 63;
constexpr const char* kScreen = "SCREEN:";

// Compares without regard to case, so "con:" matches "CON:". The casts matter because toupper is
// undefined for negative char values.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Saturates instead of wrapping: 40000 becomes 32767, not a negative number.
int16_t to16(int n) {
    return static_cast<int16_t>(std::clamp(n, -32768, 32767));
}

// A header as the document holds it: its lines joined by "\n", without line ends at its end.
std::string header_of(std::string_view text) {
    std::string header;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // CR LF counts as one line end; a CR alone is one too.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            header += '\n';
        } else {
            header += text[i];
        }
    }
    while (!header.empty() && header.back() == '\n')
        header.pop_back();
    return header;
}

} // namespace

bool record_spacing(int program_type, bool std_format) {
    return program_type == 5 || (program_type == 1 && std_format);
}

std::string spacing_text(const Document& doc, const OutputDesc& out) {
    if (record_spacing(doc.program_type, out.std_format))
        return std::to_string(doc.sort_blank_lines);
    // apply_output takes the 1 off again, so an untouched field keeps its value.
    return std::to_string(out.blank_lines + 1);
}

OutputProblem apply_output(Document& doc, int which, OutputDesc copy, const OutputFields& fields,
                           bool formatting_off) {
    std::optional<int> width = line_width_of(fields.width);
    if (!width) return {OutputProblem::line_width, trimmed(fields.width)};
    std::string file = trimmed(fields.file);
    if (!is_one_word(file)) return {OutputProblem::name_with_blank, file};

    copy.header = header_of(fields.header);
    copy.file = file.empty() ? kScreen : file;
    std::string run_name = trimmed(fields.run_name);
    // The flag must be settled before run_output is chosen from it.
    if (run_name.empty()) copy.run_to_screen = true;
    copy.run_output = copy.run_to_screen ? kScreen : run_name;
    copy.width = to16(*width);
    std::string page = trimmed(fields.page_length);
    copy.page_length = to16(page.empty() ? 60 : number_of(page));
    std::string spacing = trimmed(fields.spacing);
    int lines = number_of(spacing);
    if (record_spacing(doc.program_type, copy.std_format)) {
        // Here -1 and 0 are valid entries: "70" is cut to 66, while "-5" or an empty field gives
        // 1.
        doc.sort_blank_lines = to16(!spacing.empty() && lines >= -1 ? std::min(lines, 66) : 1);
    } else {
        // Stored as extra lines: "3" gives 2, "100" gives 65, and zero or less gives 0.
        copy.blank_lines = to16(lines > 0 ? std::min(lines - 1, 65) : 0);
    }
    copy.columns = to16(number_of(trimmed(fields.columns)));
    // `which` is used as an index unchecked, so callers must pass 0 or 1.
    doc.outputs[static_cast<std::size_t>(which)] = copy;
    if (which == 0 && formatting_off) doc.ffrm_on = false;
    doc.doc_changed = true;
    return {};
}

int destination_choice(std::string_view name) {
    if (same_name(name, kScreen)) return 1;
    if (same_name(name, "CON:")) return 2;
    if (same_name(name, "PRN:")) return 3;
    // Tested after the fixed names, which end in a colon as well; "LPT1:" gives 4, and an empty
    // name falls through to 6.
    if (!name.empty() && name.back() == ':') return 4;
    return 6;
}

std::string destination_of(int choice, std::string_view device, std::string_view file) {
    switch (choice) {
    case 1:
        return kScreen;
    case 2:
        return "CON:";
    case 3:
        return "PRN:";
    case 4:
        return upper(trimmed(device));
    default:
        return trimmed(file);
    }
}

std::string apply_word_markers(OutputDesc& out, const std::string (&fields)[3]) {
    std::string markers[3];
    for (int i = 0; i < 3; ++i) {
        markers[i] = trimmed(fields[i]);
        if (!is_one_word(markers[i])) return markers[i];
    }
    std::string* targets[3] = {&out.word_marker, &out.count_marker, &out.ref_marker};
    // Runs only once all three texts have passed, so a bad third marker can't leave the first two
    // replaced.
    for (int i = 0; i < 3; ++i)
        if (!markers[i].empty()) *targets[i] = markers[i].substr(0, kMarkerLimit);
    return {};
}

std::string apply_field_order(Document& doc, const WordList& lines, bool keep_input_order) {
    WordList order;
    for (const std::string& line : lines) {
        std::string marker = trimmed(line);
        // Blank lines are dropped; a list with nothing else empties the field order.
        if (marker.empty()) continue;
        if (!is_one_word(marker)) return marker;
        order.push_back(marker);
    }
    doc.field_order = order;
    if (doc.program_type == 1) doc.field_order_set = !keep_input_order;
    doc.field_order_changed = true;
    doc.doc_changed = true;
    return {};
}

std::string apply_temp_files(Document& doc, std::string_view first, std::string_view second) {
    std::string_view fields[2] = {first, second};
    // The leading blank is looked for in the untrimmed field, since trimming would hide it; such a
    // field is neither checked nor stored.
    for (std::string_view field : fields)
        if (!field.empty() && field[0] != ' ' && !is_one_word(trimmed(field)))
            return trimmed(field);
    std::string* names[2] = {&doc.temp_file_1, &doc.temp_file_2};
    for (int i = 0; i < 2; ++i)
        if (!fields[i].empty() && fields[i][0] != ' ') *names[i] = trimmed(fields[i]);
    doc.doc_changed = true;
    return {};
}
