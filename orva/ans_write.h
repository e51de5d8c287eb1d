// ORVA's answer-file writer: the document's fields in their order, under their write
// conditions, with long values wrapped at 80 columns.
#pragma once

#include <string>
#include <string_view>

#include "orva/document.h"

// Writes `doc` to `name` (".ANS" added when it has no extension), replacing an old file only
// once the new one is complete. With `write_all` every field is written whatever the program
// type (the template ORVA.ANT). True on success; the changed flag is then cleared (not with
// `write_all`). On failure the cannot-create alert is shown, the old file stays as it was and
// the document stays changed.
bool ans_write(Document& doc, std::string_view name, bool write_all);

// The text ans_write writes for `doc` (line ends as "\n"), without the changes it makes to
// the document first.
std::string answer_text(const Document& doc, bool write_all);
