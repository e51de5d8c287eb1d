// Collating sequences: which character strings are the letters of a text and in which order
// they sort. An element may be longer than one character, several elements may share a place,
// and elements may carry a secondary value (accents) besides their primary one.
#pragma once

#include <cstdint>

struct List;

// Flag bits of a sequence.
constexpr std::uint8_t kSeqCaseFold = 0x80;    // upper and lower case are equal
constexpr std::uint8_t kSeqRightToLeft = 0x40; // keys are built from the end of each line
constexpr std::uint8_t kSeqLengthMask = 0x3F;  // the length of the longest element

// Bit 15 of an index entry: some element longer than one character begins with the byte.
constexpr std::uint16_t kIndexLong = 0x8000;

// Primary values of elements.
constexpr std::uint8_t kSecondaryOnly = 0; // a secondary value and no primary weight
constexpr std::uint8_t kIgnore = 1;
constexpr std::uint8_t kBreak = 2;
constexpr std::uint8_t kLookUp = 3;     // not a value: char_class asks for find_element
constexpr std::uint8_t kFirstMain = 33; // main entries: 32 + position, above 255 kept at 255

struct Sequence {
    // For each byte: kIndexLong, and in bits 0-14 the number of the last element that begins
    // with it (0: none).
    std::uint16_t index[256] = {};
    // The elements, ordered by their text bytewise. Each is one allocated block: byte 0 the
    // primary value, byte 1 the secondary value (0: none), then the text and its NUL.
    List* elements = nullptr;
    std::uint8_t flags = 0;
    // 0 without a secondary sequence; else the value of main elements that have none.
    std::uint8_t default_secondary = 0;
    // For each byte the class the record reader gives it: the primary value of its element
    // when only a one-character element begins with it, kBreak when none does, kLookUp when
    // longer elements begin with it.
    std::uint8_t char_class[256] = {};

    int longest() const { return flags & kSeqLengthMask; }
    bool folds_case() const { return (flags & kSeqCaseFold) != 0; }
};

inline std::uint8_t element_primary(const char* element) {
    return static_cast<std::uint8_t>(element[0]);
}
inline std::uint8_t element_secondary(const char* element) {
    return static_cast<std::uint8_t>(element[1]);
}
inline const char* element_text(const char* element) {
    return element + 2;
}

// The error of the last build: 0 none, 1 duplicate element, 2 too many elements, 3 out of
// memory, 4 no main sequence (or an empty one), 5 an element of 64 characters or more.
extern std::uint8_t sequence_error;

// Builds a sequence from lists of entry strings; all but main may be null. An entry of main
// or secondary may hold several elements separated by equiv_char. The lists stay the caller's.
// nullptr on failure, with sequence_error set.
Sequence* build_sequence(bool case_fold, bool right_to_left, const List* main,
                         const List* secondary, const List* ignore, const List* breaks,
                         char equiv_char);
void free_sequence(Sequence* sequence);
// Prints the message of sequence_error through the message channel.
void report_sequence_error();
