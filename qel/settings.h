// QEL's own settings: the formatting of formatted print, the temporary file names of the sort
// and the summary counts, with QEL's defaults, and the answer-file fields that fill them besides
// the shared ones (settings.h of the framework).
#pragma once

#include "framework/ansrea.h"

#include <cstdint>
#include <string>
#include <vector>

// How one field is placed in formatted print ("\f" of "\ffrm").
struct FormatRule {
    std::string marker;
    int16_t left = 1;  // 1-based column where the field begins; 0: it goes on after the one before
    int16_t right = 0; // 1-based last column of its text; 0: the line width
    int16_t continuation = 0; // 1-based column of its further lines; 0: as its first line
    std::string before;       // printed before its text ("\b")
    std::string after;        // printed after it ("\e")
};

struct QelSettings {
    char code_char = '|'; // begins an in-text code
    std::vector<FormatRule> format_rules;
    int16_t references = -1; // first number of "\tidx": read and kept, no effect on a sort
    std::string temp_names[2] = {"QEL1.X", "QEL2.Y"};
    bool summary_counts = false; // "\wlis": the counts written after the records
};

// QEL's settings of this run.
extern QelSettings qel_settings;

// The handlers of QEL's fields and the skipping handler for the others.
const FieldHandlers& qel_field_handlers();
