/*
 * Builds record keys and decides whether a record passes the selection tests. A key is put
 * together from the text of the fields named in record_key_markers, each part run through make_key
 * into one buffer; make_record_key wraps the same bytes in a key record of its own. Selection
 * folds the test results into an inclusion and an exclusion value, with find_pattern doing the
 * text search. The key settings live in record_keys and must be set before a key is built.
 */
#include "framework/rkycre.h"

#include <cstring>
#include <new>

#include "framework/coseq.h"
#include "framework/fields.h"
#include "framework/getinp.h"
#include "framework/key.h"
#include "framework/mshell.h"
#include "framework/sseq.h"
#include "framework/utilit.h"

RecordKeys record_keys;

// Assigns into the existing object because record_key_markers and key_start are references to its
// members. The list itself is not freed here.
void reset_record_keys() {
    record_keys = RecordKeys{};
}

namespace {

[[noreturn]] void no_memory_for_key() {
    out_of_memory("\nOut of memory in creating record key\n");
}

// The text a key field is keyed on.
const char* key_text_of(const char* field) {
    // A missing field is keyed as empty text, so it still takes its place among the key parts.
    if (field == nullptr) return "";
    if (key_start != 0) {
        const char* at = std::strchr(field, static_cast<char>(key_start));
        if (at != nullptr) return at + 1;
    }
    // Also reached when the key_start character does not occur in the field.
    return field_text(field);
}

// Only the letters A to Z are folded; other bytes compare as they are.
char fold(char c, bool on) {
    return (on && c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Tells whether p matches at t; text is passed too, so that the start of the text can stand for
// white space. Pattern " cat " matches "cat" and "a cat sat", but not "concat", where the c
// follows an n.
bool matches_at(const char* text, const char* t, const char* p, bool fold_case) {
    while (*p) {
        if (is_white(static_cast<unsigned char>(*p))) {
            while (is_white(static_cast<unsigned char>(*p)))
                ++p;
            if (is_white(static_cast<unsigned char>(*t))) {
                while (is_white(static_cast<unsigned char>(*t)))
                    ++t;
            } else if (t != text && *t != 0) {
                return false;
            }
            continue;
        }
        if (*t == 0 || fold(*t, fold_case) != fold(*p, fold_case)) return false;
        ++t;
        ++p;
    }
    return true;
}

// With a marker, repeated fields are tried in turn until one matches. An empty pattern asks only
// whether the field is there.
bool test_result(const List* record, const SelectTest* test, bool fold_case) {
    if (test->flags & kTestAnyField) {
        for (std::int32_t i = 1; i <= record->count; ++i) {
            if (find_pattern(record->get<const char>(i), test->pattern, fold_case) >= 0) {
                return true;
            }
        }
        return false;
    }
    if (test->marker == nullptr) return false;
    for (std::int32_t i = find_field(record, test->marker, 1); i != 0;
         i = find_field(record, test->marker, i + 1)) {
        if (test->pattern == nullptr || test->pattern[0] == 0) return true;
        if (find_pattern(field_text(record->get<const char>(i)), test->pattern, fold_case) >= 0) {
            return true;
        }
    }
    return false;
}

} // namespace

std::size_t build_record_key(const Sequence* sequence, const List* record, unsigned char* out,
                             std::size_t size) {
    key_overflow = false;
    // The buffer must have room for at least this terminator.
    out[0] = 0;
    const char* marker = record_marker ? record_marker : "\\w";
    if (marker[0] != '\\') {
        const char* field = record->count > 0 ? record->get<const char>(1) : "";
        std::size_t n = std::strlen(field);
        // For a marker without a backslash, key_start is an offset into the first field, not a
        // character. It is held to the field's length: 9 on a field of 5 characters gives empty
        // text.
        const char* text = field + (key_start < n ? key_start : n);
        if (make_key(sequence, out, text, size) == nullptr) no_memory_for_key();
        return std::strlen(reinterpret_cast<const char*>(out));
    }
    if (record_key_markers == nullptr) {
        message_text("\nInvalid answer file. No record key (\\rkey) specified.\n");
        exit_program(1, false);
    }
    std::size_t length = 0;
    std::size_t room = size;
    for (std::int32_t m = 1; m <= record_key_markers->count; ++m) {
        std::int32_t at = find_field(record, record_key_markers->get<const char>(m), 1);
        const char* text = key_text_of(at ? record->get<const char>(at) : nullptr);
        if (room == 0) {
            key_overflow = true;
            break;
        }
        if (make_key(sequence, out + length, text, room) == nullptr) no_memory_for_key();
        std::size_t part = std::strlen(reinterpret_cast<const char*>(out + length));
        length += part;
        // With a size of 10, a part of 4 bytes leaves 6, and the separator then leaves 5 for the
        // next part.
        room -= part;
        // One more space separates this part from the next. None follows the last part,
        // so that a record keyed on "c" is not above the bound "c".
        if (m < record_key_markers->count && room > 1) {
            out[length++] = 32;
            out[length] = 0;
            --room;
        }
    }
    return length;
}

// The key is built at full size and then shrunk, so the pointer from new_key_record must not be
// used after the shrink.
KeyRecord* make_record_key(const Sequence* sequence, const List* record, std::size_t size) {
    KeyRecord* key = key_internal::new_key_record(size);
    if (key == nullptr) no_memory_for_key();
    build_record_key(sequence, record, key->key(), size);
    key = key_internal::shrink_key_record(key);
    if (key_overflow) warn_key_overflow(size);
    return key;
}

SelectTest* new_select_test(std::uint8_t flags, const char* marker, const char* pattern) {
    void* block = tag_alloc(sizeof(SelectTest), __FILE__, __LINE__);
    if (block == nullptr) return nullptr;
    auto* test = new (block) SelectTest;
    test->flags = flags;
    test->marker = marker ? tag_strdup(marker, __FILE__, __LINE__) : nullptr;
    // The pattern is stored as an empty string rather than null because the search through every
    // field passes it on unchecked.
    test->pattern = tag_strdup(pattern ? pattern : "", __FILE__, __LINE__);
    if ((marker && test->marker == nullptr) || test->pattern == nullptr) {
        free_select_test(test);
        return nullptr;
    }
    return test;
}

void free_select_test(void* entry) {
    auto* test = static_cast<SelectTest*>(entry);
    if (test == nullptr) return;
    tag_free(test->marker, __FILE__, __LINE__);
    tag_free(test->pattern, __FILE__, __LINE__);
    // The test was built by placement new in a tag_alloc block, so it is destroyed by hand and its
    // block given back with tag_free, not delete.
    test->~SelectTest();
    tag_free(test, __FILE__, __LINE__);
}

// Tests combine from left to right within their group, without precedence: false, OR true, AND
// false gives false. The first test of a group sets its value, and its AND flag has no effect.
bool select_record(const List* record, const List* tests, bool fold_case) {
    int include = -1; // -1 unset
    int exclude = -1;
    for (std::int32_t i = 1; tests && i <= tests->count; ++i) {
        const auto* test = tests->get<const SelectTest>(i);
        int result = test_result(record, test, fold_case) ? 1 : 0;
        int& group = (test->flags & kTestExclude) ? exclude : include;
        if (group < 0) {
            group = result;
        } else if (test->flags & kTestAnd) {
            group = group && result;
        } else {
            group = group || result;
        }
    }
    // A group without tests is still -1 and passes both comparisons.
    return include != 0 && exclude != 1;
}

long find_pattern(const char* text, const char* pattern, bool fold_case) {
    std::size_t n = std::strlen(text);
    // The end position is tried as well, so white space in a pattern can match the end of the
    // text, even of an empty one.
    for (std::size_t s = 0; s <= n; ++s) {
        if (matches_at(text, text + s, pattern, fold_case)) return static_cast<long>(s);
    }
    return -1;
}
