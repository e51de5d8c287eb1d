#include "framework/sqelfind.h"

#include <cstring>

#include "framework/coseq.h"
#include "framework/mshell.h"
#include "framework/sseq.h"
#include "framework/utilit.h"

namespace {

// Scratch copy of the text's beginning, folded to lower case when the sequence folds case.
// Made again whenever a sequence with longer elements needs more room.
char* g_scratch = nullptr;
int g_scratch_room = 0;

char* scratch(int length) {
    if (length + 1 > g_scratch_room) {
        void* grown =
            tag_realloc(g_scratch, static_cast<std::size_t>(length) + 1, __FILE__, __LINE__);
        if (grown == nullptr) {
            out_of_memory("\nOut of memory in creating sequence element buffer\n");
        }
        g_scratch = static_cast<char*>(grown);
        g_scratch_room = length + 1;
    }
    return g_scratch;
}

bool starts_with(const char* text, const char* prefix) {
    while (*prefix) {
        if (*text++ != *prefix++) return false;
    }
    return true;
}

} // namespace

const char* find_element(const Sequence* sequence, const char* text) {
    std::uint16_t entry = sequence->index[static_cast<unsigned char>(text[0])];
    if (entry == 0) return nullptr;
    std::int32_t number = entry & 0x7FFF;
    const List* elements = sequence->elements;
    if ((entry & kIndexLong) == 0) return elements->get<const char>(number);

    int longest = sequence->longest();
    char* copy = scratch(longest);
    int n = 0;
    bool fold = sequence->folds_case();
    for (; n < longest && text[n]; ++n) {
        char c = text[n];
        copy[n] = (fold && c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    copy[n] = 0;

    // Elements are sorted, so the extensions of a prefix come after it: scanning back from
    // the last element with this first character, the first match is the longest.
    for (; number > 0; --number) {
        const char* element = elements->get<const char>(number);
        if (element_text(element)[0] != copy[0]) break;
        if (starts_with(copy, element_text(element))) return element;
    }
    return nullptr;
}
