// Rules that ORVA's reader and writer of answer files share.
#pragma once

#include <string>
#include <string_view>

#include "orva/document.h"

namespace orva_internal {

// The name of the file to open: ".ANS" appended when the last part of the name has no dot.
// The case stays as typed (the file system finds names without regard to case).
std::string answer_file_name(std::string_view name);

// A name as ORVA shows it: in upper case.
std::string shown_name(std::string_view name);

// True for the template ORVA.ANT (in any directory, in any case).
bool is_template_name(std::string_view name);

// Each output's line width at least 16; the concordance column at most the smaller of the two
// widths and at least 16.
void apply_width_rule(Document& doc);

} // namespace orva_internal
