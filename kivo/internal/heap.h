// Allocation for the reversal modules: every block goes through the framework's allocator, so
// strings made here can be freed by the record reader and the other way round.
#pragma once

#include "framework/mshell.h"

#include <cstddef>

namespace kivo_heap {

inline char* alloc_text(std::size_t size) { return static_cast<char*>(TAG_ALLOC(size)); }
inline void free_text(char* text) { TAG_FREE(text); }

} // namespace kivo_heap
