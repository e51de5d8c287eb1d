// KIVO's record loop: every selected input record reversed, and the reversed records written
// to the outputs.
#pragma once

#include <cstdint>

struct RunCounts {
    std::int32_t selected = 0; // input records that passed the selection ("Records in")
    std::int32_t written = 0;  // reversed records written ("Records out")
};

// Reverses every selected input record and writes the reversed records to the open outputs,
// with the progress line every 20 selected records. A record too large for the memory ends the
// program.
RunCounts reverse_records();
