// ORVA's answer-file reader: fills the document from a file, field by field, and reports
// every value it cannot take in an alert before it goes on.
#pragma once

#include <string_view>

#include "orva/document.h"

// Reads the answer file `name` (".ANS" added when it has no extension) into `doc`, which the
// caller has usually reset. True when the file was read; a missing ORVA.ANT counts as read.
// On the way the document may be partly filled. The changed flag is cleared.
bool ans_read(Document& doc, std::string_view name);
