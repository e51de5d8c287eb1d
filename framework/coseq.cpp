/*
 * Builds a sequence in two passes over up to four lists of entries. The first pass puts main,
 * secondary, ignore and break entries, in that order, into one list ordered by text; main goes
 * first because a secondary entry may add its value to a main element already there. The second
 * pass stores element numbers in index and derives char_class from them; it has to wait for the
 * finished list, since an insertion can shift the numbers. A failure in either the checks or the
 * first pass leaves its code in sequence_error, which the next build clears.
 */
#include "framework/coseq.h"

#include <cstring>
#include <new>

#include "framework/mshell.h"
#include "framework/sseq.h"
#include "framework/utilit.h"

std::uint8_t sequence_error = 0;

namespace {

constexpr int kMaxEntries = 224;              // main or secondary entries
// A length of 63 still fits kSeqLengthMask; 64 is 0x40 and would set kSeqRightToLeft in the same
// flags byte.
constexpr int kMaxElementLength = 64;         // elements must be shorter
constexpr std::int32_t kMaxElements = 0x7FFF; // element numbers fit in 15 bits

// The longest element of every sequence built so far; it only grows.
int g_longest = 0;

// Position 1 gives 33 and position 223 gives 255; position 224, the last that kMaxEntries allows,
// is capped and shares 255.
std::uint8_t value_of(int position) {
    return position + 32 > 255 ? 255 : position + 32;
}

// Only ASCII letters change, whatever the locale, so accented letters in bytes above 127 are not
// folded.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The searched value is bare text, while the list entry has two value bytes before its text. The
// two arguments are therefore not interchangeable.
int compare_text_with_element(const void* value, const void* entry) {
    return std::strcmp(static_cast<const char*>(value),
                       element_text(static_cast<const char*>(entry)));
}

struct Builder {
    Sequence* seq;
    bool fold;
    int longest = 0;

    // Adds the element text[0..length); false with sequence_error set on failure.
    bool add(const char* text, std::size_t length, std::uint8_t primary, std::uint8_t secondary) {
        // An empty piece counts as success and adds nothing.
        if (length == 0) return true;
        auto* element = static_cast<char*>(tag_alloc(length + 3, __FILE__, __LINE__));
        if (element == nullptr) {
            sequence_error = 3;
            return false;
        }
        element[0] = static_cast<char>(primary);
        element[1] = static_cast<char>(secondary);
        char* own = element + 2;
        std::memcpy(own, text, length);
        own[length] = 0;
        if (fold) {
            for (char* c = own; *c; ++c)
                *c = lower(*c);
        }
        // This comes after folding, so "<SP>" also means a space when fold is set. The length is
        // measured afterwards and is then 1, so the name does not mark '<' as starting a long
        // element.
        if (std::strcmp(own, "<sp>") == 0) std::strcpy(own, " ");
        std::size_t n = std::strlen(own);
        if (n > 1) {
            seq->index[static_cast<unsigned char>(own[0])] |= kIndexLong;
            // The stored text is lower case, so the upper-case byte needs its own mark to make the
            // reader look for longer elements there too.
            if (fold) seq->index[static_cast<unsigned char>(upper(own[0]))] |= kIndexLong;
        }
        if (static_cast<int>(n) > longest) longest = static_cast<int>(n);

        std::int32_t at = 0;
        if (list_find(seq->elements, own, &at, compare_text_with_element)) {
            char* old = seq->elements->get<char>(at);
            // One kind of repeat is allowed: a secondary entry naming a main element without a
            // secondary value. If "a" is main entry 1 and stands in secondary entry 2, its block
            // becomes 33, 34. A further "a" is then a duplicate.
            bool ok = element_primary(old) > 32 && element_secondary(old) == 0 &&
                      primary == kSecondaryOnly;
            if (ok) old[1] = static_cast<char>(secondary);
            tag_free(element, __FILE__, __LINE__);
            if (!ok) sequence_error = 1;
            return ok;
        }
        // A larger number would spill into bit 15 of an index entry, which is kIndexLong.
        if (seq->elements->count >= kMaxElements) {
            tag_free(element, __FILE__, __LINE__);
            sequence_error = 2;
            return false;
        }
        if (list_insert(&seq->elements, element, at) != 0) {
            tag_free(element, __FILE__, __LINE__);
            sequence_error = 3;
            return false;
        }
        return true;
    }

    bool add(const char* text, std::uint8_t primary, std::uint8_t secondary) {
        return add(text, std::strlen(text), primary, secondary);
    }

    // Splits an entry at the equivalence character and adds each piece.
    bool add_split(const char* entry, char equiv, std::uint8_t primary, std::uint8_t secondary) {
        const char* rest = entry;
        for (;;) {
            // The search starts at the second character, so a piece may begin with the equivalence
            // character itself. One at the very end of the entry also stays in the text.
            const char* e = (rest[0] && equiv) ? std::strchr(rest + 1, equiv) : nullptr;
            if (e == nullptr || e[1] == 0) return add(rest, primary, secondary);
            const char* end = e;
            // One space on each side of the separator is dropped: with '=', "a = b" gives "a" and
            // "b".
            if (end > rest && end[-1] == ' ') --end;
            // The piece is copied before it is added, as the element list keeps its own copy.
            auto length = static_cast<std::size_t>(end - rest);
            auto* piece = static_cast<char*>(tag_alloc(length + 1, __FILE__, __LINE__));
            if (piece == nullptr) {
                out_of_memory("\nOut of memory in creating space for equivilent token\n");
            }
            std::memcpy(piece, rest, length);
            piece[length] = 0;
            bool ok = add(piece, length, primary, secondary);
            tag_free(piece, __FILE__, __LINE__);
            if (!ok) return false;
            rest = e + 1;
            if (*rest == ' ') ++rest;
        }
    }
};

} // namespace

Sequence* build_sequence(bool case_fold, bool right_to_left, const List* main,
                         const List* secondary, const List* ignore, const List* breaks,
                         char equiv_char) {
    sequence_error = 0;
    // A main list without entries would give a sequence without letters: every key empty.
    if (main == nullptr || main->count == 0) {
        sequence_error = 4;
        return nullptr;
    }
    // The limit counts entries before splitting, as elements of one entry share a value.
    if (main->count > kMaxEntries || (secondary && secondary->count > kMaxEntries)) {
        sequence_error = 2;
        return nullptr;
    }
    void* block = tag_alloc(sizeof(Sequence), __FILE__, __LINE__);
    if (block == nullptr) {
        sequence_error = 3;
        return nullptr;
    }
    auto* seq = new (block) Sequence;
    seq->elements = list_new();
    if (seq->elements == nullptr) {
        free_sequence(seq);
        sequence_error = 3;
        return nullptr;
    }
    seq->flags = (case_fold ? kSeqCaseFold : 0) | (right_to_left ? kSeqRightToLeft : 0);

    Builder b{seq, case_fold};
    bool ok = true;
    for (std::int32_t i = 1; ok && i <= main->count; ++i) {
        ok = b.add_split(main->get<const char>(i), equiv_char, value_of(i), 0);
    }
    if (ok && secondary) {
        seq->default_secondary = 32;
        for (std::int32_t j = 1; ok && j <= secondary->count; ++j) {
            const char* entry = secondary->get<const char>(j);
            if (std::strcmp(entry, "()") == 0) {
                // "()" adds no element; its position sets the value of main elements without a
                // secondary one. As the third entry it gives 35 instead of 32.
                seq->default_secondary = value_of(j);
            } else {
                ok = b.add_split(entry, equiv_char, kSecondaryOnly, value_of(j));
            }
        }
    }
    // Ignore and break entries are not split, so equiv_char is ordinary text in them.
    for (std::int32_t i = 1; ok && ignore && i <= ignore->count; ++i) {
        ok = b.add(ignore->get<const char>(i), kIgnore, 0);
    }
    for (std::int32_t i = 1; ok && breaks && i <= breaks->count; ++i) {
        ok = b.add(breaks->get<const char>(i), kBreak, 0);
    }
    // Checked before g_longest is raised, so a rejected build cannot affect later sequences.
    if (ok && b.longest >= kMaxElementLength) {
        sequence_error = 5;
        ok = false;
    }
    if (!ok) {
        free_sequence(seq);
        return nullptr;
    }
    if (b.longest > g_longest) g_longest = b.longest;
    // The stored length may exceed this sequence's own longest element: after a build with a
    // five-character element, one of single letters also stores 5.
    seq->flags |= static_cast<std::uint8_t>(g_longest);

    const List* elements = seq->elements;
    // Numbers rise with k, so the last element for a byte overwrites earlier ones, while the long
    // mark is kept. With only "c" and "ch", the entry for 'c' ends as 0x8002.
    for (std::int32_t k = 1; k <= elements->count; ++k) {
        char first = element_text(elements->get<const char>(k))[0];
        auto set = [&](char c) {
            std::uint16_t& entry = seq->index[static_cast<unsigned char>(c)];
            entry = static_cast<std::uint16_t>((entry & kIndexLong) | k);
        };
        set(first);
        if (case_fold && upper(first) != first) set(upper(first));
    }
    for (int c = 0; c < 256; ++c) {
        std::uint16_t entry = seq->index[c];
        if (entry == 0) {
            seq->char_class[c] = kBreak;
        } else if (entry & kIndexLong) {
            seq->char_class[c] = kLookUp;
        } else {
            seq->char_class[c] = element_primary(elements->get<const char>(entry & 0x7FFF));
        }
    }
    return seq;
}

void free_sequence(Sequence* sequence) {
    if (sequence == nullptr) return;
    list_free(sequence->elements, list_release_block);
    // The object was made by placement new in a tag_alloc block, so it is destroyed explicitly
    // before the block is released.
    sequence->~Sequence();
    tag_free(sequence, __FILE__, __LINE__);
}

// Prints nothing when the code is 0, and leaves the code set.
void report_sequence_error() {
    switch (sequence_error) {
    case 1:
        message_text("Duplicate collating sequence element.\n");
        break;
    case 2:
        message_text("Too many sequence elements.\n");
        break;
    case 3:
        message_text("Overflow memory building collating sequence.\n");
        break;
    case 4:
        message_text("Main collating sequence required.\n");
        break;
    case 5:
        message("Collating sequence elements must have less than %d characters.\n",
                kMaxElementLength);
        break;
    default:
        break;
    }
}
