// Record keys and record selection: the key of a record built from the fields named by the
// record key markers, and the field tests that look for text patterns in fields.
#pragma once

#include <cstddef>
#include <cstdint>

struct KeyRecord;
struct List;
struct Sequence;

// What record keys are made of, set by the driver; reset_record_keys() puts it back to its start
// (the list stays its maker's).
struct RecordKeys {
    // Markers (char* blocks) of the fields a record key is made of, in order; nullptr: none.
    List* record_key_markers = nullptr;
    // When not 0: a record key field is keyed on its text after this character's first
    // occurrence.
    std::uint8_t key_start = 0;
};
extern RecordKeys record_keys;
void reset_record_keys();
// The names the modules use.
inline List*& record_key_markers = record_keys.record_key_markers;
inline std::uint8_t& key_start = record_keys.key_start;

// The key of record (size as for make_key). A cut key prints the maximum key size warning.
// Without record key markers (for a backslash record marker) the program ends with the
// invalid answer file message; without memory for the key it ends with status 1 too.
KeyRecord* make_record_key(const Sequence* sequence, const List* record, std::size_t size);
// The same key bytes into `out` (room for size bytes), without a key record and without the
// warning (key_overflow tells of a cut key); returns their number.
std::size_t build_record_key(const Sequence* sequence, const List* record, unsigned char* out,
                             std::size_t size);

// Flag bits of a selection test.
constexpr std::uint8_t kTestAnd = 0x01;      // combined with the previous test by AND (else OR)
constexpr std::uint8_t kTestExclude = 0x02;  // belongs to the exclusion group
constexpr std::uint8_t kTestAnyField = 0x04; // looks in every field, markers included

// One selection test (an allocated block; see free_select_test).
struct SelectTest {
    std::uint8_t flags = 0;
    char* marker = nullptr;  // the fields looked at; nullptr with kTestAnyField
    char* pattern = nullptr; // the text looked for, possibly empty
};

// A new test with copies of marker (may be nullptr) and pattern; nullptr without memory.
SelectTest* new_select_test(std::uint8_t flags, const char* marker, const char* pattern);
// Frees a test with its strings (usable as a list release operation).
void free_select_test(void* test);

// True when record passes the tests (a list of SelectTest*): the inclusion group is true (or
// empty) and the exclusion group false (or empty). fold_case follows the collating sequence.
bool select_record(const List* record, const List* tests, bool fold_case = false);

// Offset of the first match of pattern in text, or -1. White space in the pattern matches a
// run of white space, or the start or end of the text.
long find_pattern(const char* text, const char* pattern, bool fold_case = false);
