/*
 * Turns a text into a byte string whose plain bytewise order follows the collating sequence, and
 * keeps such keys in heap records. make_key walks the text element by element, over a copy with
 * reversed lines for right-to-left sequences, and feeds a KeyWriter that bounds the output and
 * sets the shared key_overflow flag on a cut. make_key never clears that flag; make_text_key does
 * so first, then allocates at full size, builds, shrinks, optionally appends the text and warns
 * last.
 */
#include "framework/key.h"

#include <cstring>
#include <new>

#include "framework/coseq.h"
#include "framework/mshell.h"
#include "framework/sqelfind.h"
#include "framework/utilit.h"

bool key_overflow = false;

namespace {

const char* const kNoMemoryForKey = "\nOut of memory in creating text key\n";

// Reverses each line of text element by element into out (same length plus NUL).
void reverse_lines(const Sequence* seq, const char* text, char* out) {
    std::size_t length = std::strlen(text);
    std::size_t line_start = 0;
    while (line_start <= length) {
        std::size_t line_end = line_start;
        while (line_end < length && text[line_end] != '\n')
            ++line_end;
        // The line's pieces are written from the end of its room backwards.
        std::size_t write = line_end;
        std::size_t at = line_start;
        // An element that would run past the line's end counts as a single character.
        while (at < line_end) {
            std::size_t step = 1;
            const char* element = find_element(seq, text + at);
            if (element) {
                step = std::strlen(element_text(element));
                if (step == 0 || at + step > line_end) step = 1;
            }
            // For "abc" write goes from 3 to 2, 1 and 0, giving "cba"; if "ch" is one element,
            // "ach" becomes "cha", as bytes within an element keep their order.
            write -= step;
            std::memcpy(out + write, text + at, step);
            at += step;
        }
        if (line_end < length) out[line_end] = '\n';
        // After the last line this becomes length + 1 and ends the loop; an empty text still
        // passes once and gets just its NUL.
        line_start = line_end + 1;
    }
    out[length] = 0;
}

struct KeyWriter {
    unsigned char* key;
    std::size_t room; // key bytes that fit: size - 1
    std::size_t length = 0;
    unsigned char* secondary = nullptr; // the word's secondary values, or null
    std::size_t secondary_length = 0;
    std::uint8_t default_secondary = 0;
    bool full = false;

    bool put(unsigned char byte) {
        if (length >= room) {
            key_overflow = true;
            full = true;
            return false;
        }
        key[length++] = byte;
        return true;
    }

    // Values past the limit are dropped without setting the flag here: that many cannot fit behind
    // the word's space, so end_word reports the cut.
    void put_secondary(unsigned char value) {
        if (secondary_length < room) { // at most size - 1 values a word
            secondary[secondary_length++] = value;
        }
    }

    // Ends a word: a space, then the word's secondary values and the default value.
    bool end_word() {
        if (!put(32)) return false;
        if (secondary) {
            for (std::size_t i = 0; i < secondary_length; ++i) {
                if (!put(secondary[i])) return false;
            }
            secondary_length = 0;
            if (!put(default_secondary)) return false;
        }
        return true;
    }
};

} // namespace

unsigned char* make_key(const Sequence* sequence, unsigned char* key_out, const char* text,
                        std::size_t size) {
    // With size 0 there is no room even for the NUL, and size - 1 would wrap to a huge limit.
    if (size == 0) return key_out;
    KeyWriter w{key_out, size - 1};
    if (sequence->default_secondary != 0) {
        w.secondary = static_cast<unsigned char*>(tag_alloc(size, __FILE__, __LINE__));
        if (w.secondary == nullptr) return nullptr;
        w.default_secondary = sequence->default_secondary;
    }
    char* reversed = nullptr;
    if (sequence->flags & kSeqRightToLeft) {
        reversed = static_cast<char*>(tag_alloc(std::strlen(text) + 1, __FILE__, __LINE__));
        if (reversed == nullptr) {
            tag_free(w.secondary, __FILE__, __LINE__);
            return nullptr;
        }
        reverse_lines(sequence, text, reversed);
        text = reversed;
    }

    // A break is only noted, and written when a non-break element follows, so leading breaks add
    // nothing and a run of them ends a word once. Without secondaries, primaries 65, 66, break,
    // break, 67 give 65 66 32 67 32.
    bool break_pending = false;
    const char* p = text;
    while (*p) {
        const char* element = find_element(sequence, p);
        if (element == nullptr) {
            break_pending = true;
            ++p;
            continue;
        }
        std::uint8_t primary = element_primary(element);
        if (primary == kBreak) {
            break_pending = true;
        } else {
            if (break_pending && w.length > 0 && !w.end_word()) break;
            break_pending = false;
            // Main elements lie above the space that ends a word, so a word sorts before a longer
            // one that begins with it: 65 66 32 comes before 65 66 67 32.
            if (primary > 32) {
                if (!w.put(primary)) break;
                if (w.secondary) {
                    std::uint8_t s = element_secondary(element);
                    w.put_secondary(s != 0 ? s : w.default_secondary);
                }
            } else if (primary == kSecondaryOnly && w.secondary) {
                w.put_secondary(element_secondary(element));
            }
        }
        std::size_t step = std::strlen(element_text(element));
        // An element with empty text must still advance, or the loop would not end.
        p += step > 0 ? step : 1;
    }
    // The last word is ended here, so even an empty text gives a space if there is room; after a
    // cut nothing more is added.
    if (!w.full) w.end_word();
    key_out[w.length] = 0;
    tag_free(reversed, __FILE__, __LINE__);
    tag_free(w.secondary, __FILE__, __LINE__);
    return key_out;
}

void warn_key_overflow(std::size_t size) {
    message("\n*** Warning - Maximum key size of %zu exceeded. Increase the value of\n"
            "              the first parameter of the \\inp field in the answer file.\n\n",
            size);
}

namespace key_internal {

KeyRecord* new_key_record(std::size_t size) {
    void* block = tag_alloc(sizeof(KeyRecord) + size + 1, __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    auto* record = new (block) KeyRecord;
    // With size 0 make_key writes nothing, and shrink_key_record then needs this NUL to measure
    // the key.
    record->key()[0] = 0;
    return record;
}

KeyRecord* shrink_key_record(KeyRecord* record) {
    std::size_t length = std::strlen(reinterpret_cast<const char*>(record->key()));
    void* smaller = tag_realloc(record, sizeof(KeyRecord) + length + 1, __FILE__, __LINE__);
    return smaller ? static_cast<KeyRecord*>(smaller) : record;
}

} // namespace key_internal

KeyRecord* make_text_key(const Sequence* sequence, const char* text, bool keep_text,
                         std::size_t size) {
    // Without memory the run ends: a missing key would silently drop a bound of \rsel, and
    // every record would pass the range.
    key_overflow = false;
    KeyRecord* record = key_internal::new_key_record(size);
    if (record == nullptr) out_of_memory(kNoMemoryForKey);
    if (make_key(sequence, record->key(), text, size) == nullptr) out_of_memory(kNoMemoryForKey);
    record = key_internal::shrink_key_record(record);
    if (keep_text) {
        std::size_t key_length = std::strlen(reinterpret_cast<const char*>(record->key()));
        std::size_t text_length = std::strlen(text);
        void* grown = tag_realloc(record, sizeof(KeyRecord) + key_length + 1 + text_length + 1,
                                  __FILE__, __LINE__);
        if (grown == nullptr) out_of_memory(kNoMemoryForKey);
        record = static_cast<KeyRecord*>(grown);
        // Set only after the last reallocation, since the block may move. For a 5-byte key the
        // text begins at key() + 6, behind the key's NUL.
        record->text = reinterpret_cast<char*>(record->key()) + key_length + 1;
        std::memcpy(record->text, text, text_length + 1);
    }
    if (key_overflow) warn_key_overflow(size);
    return record;
}

int compare_keys(const KeyRecord* a, const KeyRecord* b) {
    return std::strcmp(reinterpret_cast<const char*>(a->key()),
                       reinterpret_cast<const char*>(b->key()));
}

void free_key(KeyRecord* key) {
    if (key == nullptr) return;
    // Placement new built the record in a raw block, so it is destroyed by hand first; a kept text
    // lies in the same block and goes with it.
    key->~KeyRecord();
    tag_free(key, __FILE__, __LINE__);
}
