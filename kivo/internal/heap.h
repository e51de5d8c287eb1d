// Allocation for the reversal modules: every block goes through the framework's allocator, so
// strings made here can be freed by the record reader and the other way round.
#pragma once

#include "framework/mshell.h"
#include "framework/utilit.h"

#include <cstddef>

namespace kivo_heap {

// A changed field or a head piece that cannot be made ends the run, as every other failed
// allocation of the framework does: going on would write a wrong or incomplete reversal.
inline char* alloc_text(std::size_t size) {
    char* text = static_cast<char*>(TAG_ALLOC(size));
    if (text == nullptr) out_of_memory("\nOut of memory in reversing a record.\n");
    return text;
}
inline void free_text(char* text) {
    TAG_FREE(text);
}

} // namespace kivo_heap
