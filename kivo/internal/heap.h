// Allocation for the reversal modules: every block goes through the framework's allocator, so
// strings made here can be freed by the record reader and the other way round.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace kivo_heap {

inline char* alloc_text(std::size_t size) { return static_cast<char*>(std::malloc(size)); }
inline void free_text(char* text) { std::free(text); }

} // namespace kivo_heap
