// Reading a previous answer file (ansq's own form, and the forms other writers use) into
// the answers it is to be edited from.
#pragma once

#include <string>

#include "ansq/answers.h"

namespace ansq {

struct ReadResult {
    bool ok = true;
    std::string bad_token; // the token that made the file unreadable
};

// Reads the fields of `text` into `a`. On failure `a` may hold part of the file.
ReadResult read_answer_text(const std::string& text, Answers& a);

// Reads the \cseq field of a collating sequence file. found is false when there is none.
struct SequenceReadResult {
    bool ok = true;
    bool found = false;
    std::string bad_token;
};
SequenceReadResult read_sequence_text(const std::string& text, Answers& a);

} // namespace ansq
