/*
 * Completes answer-file names, puts names in the form in which they are shown, recognises the
 * template, and keeps line widths and the concordance column in bounds.
 */
#include "orva/internal/answer_file.h"

#include <algorithm>
#include <cctype>

namespace orva_internal {

namespace {

std::string_view last_part(std::string_view name) {
    std::size_t cut = name.find_last_of("/\\:");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

} // namespace

std::string answer_file_name(std::string_view name) {
    std::string file(name);
    // A dot in a directory name does not count: "..\TEXT" becomes "..\TEXT.ANS", while "TEXT.OLD"
    // stays as it is.
    if (last_part(name).find('.') == std::string_view::npos) file += ".ANS";
    return file;
}

std::string shown_name(std::string_view name) {
    std::string shown(name);
    for (char& c : shown)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return shown;
}

bool is_template_name(std::string_view name) {
    return shown_name(last_part(name)) == "ORVA.ANT";
}

void apply_width_rule(Document& doc) {
    for (OutputDesc& out : doc.outputs)
        out.width = std::max<int16_t>(out.width, 16);
    // Taken after the widths are raised: widths 10 and 80 with column 40 become 16 and 80 with
    // column 16.
    int16_t narrowest = std::min(doc.outputs[0].width, doc.outputs[1].width);
    doc.conc_column = std::max<int16_t>(std::min(doc.conc_column, narrowest), 16);
}

} // namespace orva_internal
