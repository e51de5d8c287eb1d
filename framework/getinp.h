// Record input: opens the input files one after another (from a list, or asked for at the
// terminal), reads characters through a look-ahead buffer so that sequence elements longer than
// one character are seen whole, cuts the text into tokens (markers, words, other characters)
// and gathers the tokens into records of fields. Records run on across file boundaries.
//
// A record is a List of field strings (char*, each its own block): the field's marker and all
// of its text up to the next marker, line ends included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "framework/fields.h"

struct List;
struct Sequence;
namespace dos {
class Stream;
struct FileId;
} // namespace dos

// record_marker, reference_markers and reference_kinds are declared in fields.h.
// The input names (char* blocks) and whether they are asked for at the terminal.
// reset_input_list() frees the names and puts both back to their start.
struct InputList {
    List* input_files = nullptr;
    std::int16_t interactive_inputs = 1;
};
extern InputList input_list;
void reset_input_list();
// The names the modules use.
inline List*& input_files = input_list.input_files;
inline std::int16_t& interactive_inputs = input_list.interactive_inputs;

// Token kinds.
constexpr int kTokenEnd = -1;
constexpr int kTokenMarker = 1;
constexpr int kTokenWord = 2;
constexpr int kTokenOther = 3;

// The prompt for every input after the first.
extern const char* const kNextInputPrompt;

// Opens the next input: the next name of input_files, or a name asked for with prompt. Returns
// the stream, or nullptr when there is no further input. current is the stream now open.
dos::Stream* open_next_input(dos::Stream* current, const char* prompt);

// True when `id` is the input open now or a file named in input_files: a file the outputs
// must not write over.
bool is_input_file(const dos::FileId& id);

// The next character (0-255) of the input, -1 at the end of all input; sets the character
// class (the primary value of its element, 2 when it belongs to none).
int next_char(const Sequence* sequence);
// The class of the last character next_char returned.
int char_class();

// The next token into buffer (NUL-terminated, at most size - 1 bytes): kTokenEnd, kTokenMarker,
// kTokenWord (holds a main element) or kTokenOther. Words and markers keep at most size - 2
// characters (the first cut is reported once); runs of other characters are split there.
int next_input_token(const Sequence* sequence, char* buffer, std::size_t size);

// Reads the next record: 0 with the record in *record, -1 at the end of the input, 1 when
// memory ran out (*record then holds what was gathered). The record stays the reader's and is
// freed, with every field still in it, by the next call.
int read_record(const Sequence* sequence, List** record, char* buffer, std::size_t size);

// Frees a record and its field strings.
void free_record(List* record);

// Puts field (a tagged block) in place of field i (from 1) of the reader's record; the caller
// has freed the old block or keeps it. The reader frees the new one with the record. A caller
// that changes the record's fields does it through here.
void replace_record_field(List* record, std::int32_t i, char* field);

// The last marker token read.
const char* last_marker();

// Closes the input and forgets the reader's state (for tests and a fresh run).
void reset_input();
