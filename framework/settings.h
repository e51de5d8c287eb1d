// The settings every analysis program takes from its answer file: the collating sequence, the
// input markers, record selection and keys, field selection and order, sorting and blank
// lines, the inputs, outputs and font. A program sets its own defaults into `settings` before
// the answer file is read, and adds the handlers of its own fields to the shared ones.
#pragma once

#include "framework/ansrea.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One field test of "\rsel": flags (1 AND, 2 exclusion group, 4 every field), the marker
// (absent with flag 4) and the pattern.
struct SelectionEntry {
    uint8_t flags = 0;
    std::string marker;
    std::string text;
};

// A collating sequence as the answer file gives it, built by the framework before the run.
struct SequenceSource {
    bool fold_case = false;
    bool right_to_left = false;
    char equivalence = '=';
    std::vector<std::string> main, secondary, ignore, breaks;
};

// One reference of "\inp": a marker and its kind (1 name, 2 number, 3 counter).
struct Reference {
    std::string marker;
    int16_t kind = 3;
    bool named = false; // kind 1, or a marker given by its character code
};

struct AnalysisSettings {
    int16_t max_key_size = 81;
    Reference references[3] = {{"\\w", 3, false}, {"", 3, false}, {"", 3, false}};
    std::optional<std::string> low_key, high_key;
    std::vector<SelectionEntry> select_tests;
    std::vector<std::string> field_order;
    std::vector<std::string> record_key_markers;
    int16_t sort_first = 0;
    uint8_t key_start = 0;
    int16_t blank_lines = 1;
    int16_t field_select_number = 1;
    std::vector<std::string> field_select;
    SequenceSource sequence = default_sequence();
    bool sequence_given = false;

    const std::string& record_marker() const { return references[0].marker; }
    // The 94 one-character elements "!" to "~" in character-code order.
    static SequenceSource default_sequence();
};

// The settings of this run, filled from the command line and the answer file.
extern AnalysisSettings settings;

// A list the reader gave, or an empty one when the field had none.
std::vector<std::string> list_or_none(std::optional<std::vector<std::string>> list);

// The handlers of the fields every analysis program reads ("\cseq", "\fsel", "\ford", "\rsel",
// "\rkey", "\inp", "\ifil", "\out", "\sort", "\fnt"), and the skipping handler for the others.
FieldHandlers analysis_field_handlers();
