// The raw allocator under mem_alloc, replaceable by tests that need allocations to fail.
#pragma once

#include <cstddef>

namespace tk_internal {

// One allocation attempt: the block or null. The default takes it from the program heap.
using RawAlloc = void* (*)(std::size_t size);
using RawRealloc = void* (*)(void* block, std::size_t size);
using RawFree = void (*)(void* block);

struct RawHeap {
    RawAlloc alloc;
    RawRealloc realloc;
    RawFree free;
};

// Replaces the allocator; returns the one that was in use.
RawHeap set_raw_heap(RawHeap heap);
RawHeap default_raw_heap();

} // namespace tk_internal
