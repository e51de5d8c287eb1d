// The state of record input, shared by the reader (getinp.cpp: input files, the look-ahead
// buffer, the tokenizer and the record builder) and its fast path (getinp_fast.cpp), and the
// pieces of the reader that the fast path builds on.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "framework/coseq.h"
#include "framework/fields.h"
#include "framework/getinp.h"
#include "framework/sqelfind.h"

namespace record_input {

// The current token: its bytes and length (room for a NUL after them).
struct Token {
    std::vector<char> bytes = std::vector<char>(256);
    std::size_t length = 0;

    void clear() { length = 0; }
    void push_back(char c) {
        if (length + 1 >= bytes.size()) bytes.resize(bytes.size() * 2);
        bytes[length++] = c;
    }
    void append(const char* text, std::size_t n) {
        if (length + n >= bytes.size()) bytes.resize(std::max(bytes.size() * 2, length + n + 1));
        std::memcpy(bytes.data() + length, text, n);
        length += n;
    }
    std::size_t size() const { return length; }
    const char* data() const { return bytes.data(); }
    const char* c_str() {
        bytes[length] = 0;
        return bytes.data();
    }
    std::string_view view() const { return {bytes.data(), length}; }
};

// A field's block and the bytes it has room for.
struct FieldBlock {
    char* block;
    std::size_t room;
};

constexpr std::size_t kMaxSpareBlocks = 256;

struct Reader {
    // Look-ahead buffer: the characters held are ahead[read..held), followed by a NUL so that
    // element lookups stop there. At least (longest element) characters are held while the
    // input lasts, so an element is always seen whole; the rest of the room saves reads.
    char* ahead = nullptr;
    std::size_t room = 0;
    std::size_t read = 0;
    std::size_t held = 0;
    int char_class = kBreak; // class of the last character stepped over
    int element_left = 0;    // characters of the current element still to come
    // Where in ahead the first character of the file opened last stands, while it is held
    // (a token begins there); npos once it is gone.
    std::size_t file_start = std::string_view::npos;

    // The character after the current token, not yet in one: -2 none read yet, -1 the end.
    int pending = -2;
    int pending_class = kBreak;
    // The current token (the one that ends a record starts the next), its kind, and where its
    // bytes stand in the look-ahead buffer when they were taken from there whole and nothing
    // has moved since (else nullptr).
    Token token;
    int token_kind = kTokenEnd;
    const char* token_at = nullptr;
    std::vector<char> last_marker = std::vector<char>(1); // NUL-terminated
    bool cut_reported = false;
    // First characters of the record marker and the reference markers (-1: none), taken at the
    // start of each token.
    int marker_first[3] = {'\\', -1, -1};

    // The record being gathered (the reader's until the next call), and its last field's room
    // and length.
    List* record = nullptr;
    std::size_t last_field_room = 0;
    std::size_t last_field_used = 0;
    bool first_read = true;
    bool new_record = true; // the next call starts a record
    bool new_field = true;  // the current token starts a field

    // Field blocks used again: the blocks of a record's fields are kept for the next record's
    // fields instead of one allocation and one free per field. A block is known by its address
    // and room; a field the caller replaced (replace_record_field) is freed as usual.
    std::vector<FieldBlock> field_blocks;          // the record's fields as the reader made them
    FieldBlock spare_blocks[kMaxSpareBlocks] = {}; // free for the next fields
    std::size_t spares = 0;
    // The list of the last record, kept empty for the next one.
    List* spare_list = nullptr;
};

extern Reader reader;

// Fills the look-ahead buffer so that the longest element is held whole (see Reader).
void fill_ahead(const Sequence* sequence);

// The longest element's length, at least 1: the characters the reader keeps held.
inline std::size_t held_for(const Sequence* sequence) {
    const int longest = sequence->longest();
    return longest < 1 ? 1 : static_cast<std::size_t>(longest);
}

// The next character of the input (-1 at its end), one element at a time: the class of an
// element's first character is the element's primary value, the rest of it follows.
inline int step_char(const Sequence* sequence) {
    Reader& r = reader;
    if (r.element_left > 0 && r.read < r.held) {
        --r.element_left;
        return static_cast<unsigned char>(r.ahead[r.read++]);
    }
    r.element_left = 0;
    if (r.held - r.read < held_for(sequence) || r.ahead == nullptr) fill_ahead(sequence);
    if (r.read >= r.held) return -1;
    const char* at = r.ahead + r.read;
    const auto c = static_cast<unsigned char>(*at);
    r.char_class = sequence->char_class[c];
    if (r.char_class == kLookUp) {
        r.char_class = kBreak;
        if (const char* element = find_element(sequence, at)) {
            r.char_class = element_primary(element);
            const std::size_t n = std::strlen(element_text(element));
            r.element_left = n > 0 ? static_cast<int>(n) - 1 : 0;
        }
    }
    ++r.read;
    return c;
}

// True when the pending character is the first of an input file.
inline bool pending_starts_file() {
    return reader.read > 0 && reader.read - 1 == reader.file_start;
}

// Steps to the next character, which becomes the pending one.
inline void advance(const Sequence* sequence) {
    reader.pending = step_char(sequence);
    reader.pending_class = reader.char_class;
}

// The characters of a word or marker a token keeps, for a token buffer of `size` bytes.
inline std::size_t token_room(std::size_t size) {
    return size >= 3 ? size - 2 : 1;
}

// The marker that begins a record ("\w" when none is given).
inline const char* marker_of_records() {
    return record_marker ? record_marker : "\\w";
}

void note_marker_starts();

inline bool is_marker_start(int c) {
    const int* first = reader.marker_first;
    return c >= 0 && (c == first[0] || c == first[1] || c == first[2]);
}

// a == b, written out: markers are a few characters long, too short for a call of memcmp.
inline bool same_marker(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Reads the next token into reader.token: the tokenizer, the statement of the rules. Returns
// its kind.
int read_token(const Sequence* sequence, std::size_t size);

// Adds a new field to the record: the n bytes at text, then the run bytes at more. False when
// memory ran out: the record is then as it was.
bool add_field(const char* text, std::size_t n, const char* more, std::size_t run);
// Adds text to the record's last field. False when memory ran out.
bool append_to_field(const char* text, std::size_t n);

// The fast path of read_record, for the usual input in which only the backslash starts
// markers and no character needs an element look-up: plain text and markers are taken
// straight from the look-ahead buffer, whole fields at a time where it can. It does what
// read_record does token by token for one step: puts the current token into the record (with
// the plain text after it) and reads the next token, which it returns in *kind (or
// kTokenMarker when the fields it put ended at the record marker, which is then the current
// token). False when memory ran out: the current token is then what is still to be put.
bool fast_step(const Sequence* sequence, std::size_t size, std::string_view record_text, int* kind);

// Whether read_record takes the fast path (on unless a test compares it with the plain one).
extern bool use_fast_path;

} // namespace record_input
