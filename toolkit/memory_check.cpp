/*
 * Probes DOS memory by allocating a block and freeing it at once: mem_check returns 0 if the large
 * request succeeds, 1 if only the small one does, otherwise 2.
 */
#include "toolkit/toolkit.h"

#include "platform/dos/memory.h"

namespace {

bool dos_can_give(unsigned paragraphs) {
    uint16_t segment = 0, largest = 0;
    if (paragraphs > 0xFFFF) return false;
    if (dos::alloc_paragraphs(static_cast<uint16_t>(paragraphs), segment, largest) != 0) {
        return false;
    }
    dos::free_paragraphs(segment);
    return true;
}

} // namespace

int mem_check(unsigned small_paragraphs, unsigned large_paragraphs) {
    tk_set_error(0);
    dos::heap_give_back();
    if (dos_can_give(large_paragraphs)) return 0;
    if (dos_can_give(small_paragraphs)) return 1;
    return 2;
}
