// The reversal settings: their defaults, and the answer-file fields that fill them.
#pragma once

#include "framework/ansrea.h"
#include "kivo/fmcng.h"
#include "kivo/projec.h"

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

struct ReversalSettings {
    int16_t max_key_size = 81;
    Reference references[3] = {{"\\w", 3, false}, {"", 3, false}, {"", 3, false}};
    std::vector<MarkerChange> marker_changes{{"\\d", "\\w"}, {"\\w", "\\d"}};
    ProjectionRules projection{"\\w", 0, {"\\d"}, {}};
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
    static SequenceSource default_sequence();
};

// The settings of this run, filled from the command line and the answer file.
extern ReversalSettings settings;

// The handlers of KIVO's twelve fields and the skipping handler for the others.
const FieldHandlers& reversal_field_handlers();
