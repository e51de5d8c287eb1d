// ansq's own check of a collating sequence: the sequence is built as the analysis programs
// build it, and the first rule it breaks is reported.
#pragma once

#include "ansq/answers.h"

namespace ansq {

// Error numbers of a build.
enum SequenceError {
    seq_ok = 0,
    seq_duplicate = 1,
    seq_too_many = 2,
    seq_no_memory = 3,
    seq_no_main = 4,
    seq_too_long = 5,
};

// The longest element must be shorter than this.
constexpr int max_element_length = 64;
// Main and secondary sequences hold at most this many entries.
constexpr size_t max_sequence_entries = 224;

// Builds the sequence of the answers and returns the error number (0 when it is sound).
int check_sequence(const Answers& a);

// Prints the message of an error number.
void report_sequence_error(int error);

} // namespace ansq
