// The reversal run once its settings are read: their last touches, and the record loop that
// reverses every selected record and writes the reversed records to the outputs.
#pragma once

#include <cstdint>

// Gives the reader, the key range, the selection and the marker changes their final form,
// once the command line and the answer file are read and the first input is open.
void finish_settings();

struct RunCounts {
    std::int32_t selected = 0; // input records that passed the selection ("Records in")
    std::int32_t written = 0;  // reversed records written ("Records out")
};

// Reverses every selected input record and writes the reversed records to the open outputs,
// with the progress line on the error stream every 20 selected records when `progress` (and
// the screen does not show the output). A record too large for the memory ends the program.
RunCounts reverse_records(bool progress);
