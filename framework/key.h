// Sort keys: the key of a text by a collating sequence, and key records (a key with a small
// header) that compare bytewise as unsigned strings.
//
// A key holds, for each word, the primary values of its main elements and a space (32); with
// a secondary sequence the word's secondary values and the default secondary value follow.
#pragma once

#include <cstddef>
#include <cstdint>

struct Sequence;

// Set by the key builder whenever a key had to be cut.
extern bool key_overflow;

// Builds the key of text into key_out: at most size - 1 key bytes and a NUL. Returns key_out,
// or nullptr when working memory is missing. A key cut at size sets key_overflow.
unsigned char* make_key(const Sequence* sequence, unsigned char* key_out, const char* text,
                        std::size_t size);

// A key record: the header, then the key bytes and their NUL in the same block.
struct KeyRecord {
    std::uint16_t count = 1;
    void* first_reference = nullptr; // reference chain: unused here
    void* last_reference = nullptr;
    char* text = nullptr; // the text the key was made from, when kept (behind the key)

    unsigned char* key() { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* key() const { return reinterpret_cast<const unsigned char*>(this + 1); }
};

// The key record of text (size as for make_key). With keep_text the text is copied behind the
// key. A cut key prints the maximum key size warning. Without memory the run ends (status 1).
KeyRecord* make_text_key(const Sequence* sequence, const char* text, bool keep_text,
                         std::size_t size);
// Bytewise unsigned comparison of the two keys: negative, 0 or positive.
int compare_keys(const KeyRecord* a, const KeyRecord* b);
void free_key(KeyRecord* key);

// The warning printed when a key was cut at size.
void warn_key_overflow(std::size_t size);

namespace key_internal {
// Allocates a key record with room for size key bytes; nullptr without memory.
KeyRecord* new_key_record(std::size_t size);
// Shrinks a finished key record to its key (the block may move).
KeyRecord* shrink_key_record(KeyRecord* record);
} // namespace key_internal
