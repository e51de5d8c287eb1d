// ORVA's check of a collating sequence before it is stored: the rules by which the analysis
// programs build a sequence from the answer file, so that a sequence ORVA accepts is one
// they accept, and one it refuses is one they refuse.
#pragma once

#include <string>

#include "orva/document.h"

// What a check found. The error numbers are those of the analysis programs' build.
enum SequenceRule : int {
    kSequenceSound = 0,
    kSequenceDuplicate = 1, // an element given twice
    kSequenceTooMany = 2,   // more than 224 main or secondary entries (or too many elements)
    kSequenceNoMain = 4,    // no main sequence
    kSequenceTooLong = 5,   // an element of 64 characters or more
};

struct SequenceProblem {
    int rule = kSequenceSound;
    int list = 0;        // 1 main, 2 secondary, 3 ignore, 4 word-break sequence
    std::string element; // the element at fault, as written
};

// The four lists of a sequence with its choices.
struct SequenceLists {
    bool case_equal = false;
    char equiv_char = '=';
    WordList main, secondary, ignore, breaks;
};

// Main and secondary sequences hold at most this many entries.
constexpr std::size_t kMaxSequenceEntries = 224;
// Elements are shorter than this.
constexpr std::size_t kMaxElementLength = 64;

// The first rule the sequence breaks, in the order the build meets them: the main sequence,
// the number of entries, each element in turn (main, secondary, ignore, word break), then the
// longest element.
SequenceProblem check_collating_sequence(const SequenceLists& lists);

// The main sequence with case equal chosen: of each letter given both as a capital and as a
// small letter (one-character elements), the capital is taken out.
WordList drop_capitals(const WordList& main);
