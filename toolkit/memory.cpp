/*
 * Zero-filled allocation over three replaceable raw heap functions, with the size of a block kept
 * in a header just before it. When a raw call fails, the low-memory callback runs and the call is
 * tried again, until error 101 is set. The pointer handed out lies past the raw one, so a block
 * must be resized and released through mem_realloc and mem_free.
 */
#include "toolkit/internal/heap.h"
#include "toolkit/toolkit.h"

#include "platform/dos/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Allocations go through the platform, which counts them and fails the ones that
// YX_HEAP_FAIL names.
void* heap_alloc(std::size_t size) {
    return dos::heap_alloc(size);
}
void* heap_realloc(void* block, std::size_t size) {
    return dos::heap_realloc(block, size);
}
void heap_free(void* block) {
    dos::heap_free(block);
}

tk_internal::RawHeap g_heap{heap_alloc, heap_realloc, heap_free};
LowMemoryProc g_low_memory = nullptr;

// Every block carries its size in front, so that mem_realloc can zero what it adds.
constexpr std::size_t kHeader = 16;
constexpr int kAttempts = 10;

std::size_t& block_size(void* header) {
    return *static_cast<std::size_t*>(header);
}

} // namespace

namespace tk_internal {

// A block does not record its heap: mem_realloc and mem_free use whichever functions are set at
// that moment, so blocks obtained before a swap go to the new ones.
RawHeap set_raw_heap(RawHeap heap) {
    RawHeap old = g_heap;
    g_heap = heap;
    return old;
}

RawHeap default_raw_heap() {
    return {heap_alloc, heap_realloc, heap_free};
}

} // namespace tk_internal

void tk_set_low_memory_proc(LowMemoryProc proc) {
    g_low_memory = proc;
}

void tk_low_memory(int stage) {
    if (g_low_memory) g_low_memory(stage);
}

void* mem_alloc(std::size_t size, bool quiet) {
    // Past this limit kHeader + size would wrap round to a small number and the block would be too
    // short.
    if (size > SIZE_MAX - kHeader) {
        tk_set_error(101);
        if (!quiet) tk_low_memory(10);
        return nullptr;
    }
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        // Stages 1 to 9 come before attempts 2 to 10; quiet holds back only the final stage 10.
        if (attempt > 1) tk_low_memory(attempt - 1);
        void* header = g_heap.alloc(kHeader + size);
        if (header) {
            std::memset(header, 0, kHeader + size);
            block_size(header) = size;
            return static_cast<char*>(header) + kHeader;
        }
    }
    tk_set_error(101);
    if (!quiet) tk_low_memory(10);
    return nullptr;
}

void* mem_realloc(void* block, std::size_t size, bool quiet) {
    if (!block) return mem_alloc(size, quiet);
    if (size > SIZE_MAX - kHeader) {
        tk_set_error(101);
        if (!quiet) tk_low_memory(10);
        return nullptr;
    }
    void* header = static_cast<char*>(block) - kHeader;
    std::size_t old_size = block_size(header);
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (attempt > 1) tk_low_memory(attempt - 1);
        void* grown = g_heap.realloc(header, kHeader + size);
        if (grown) {
            // Only the added tail is cleared: growing from 10 to 25 bytes zeroes 15 bytes from
            // offset 10.
            if (size > old_size) {
                std::memset(static_cast<char*>(grown) + kHeader + old_size, 0, size - old_size);
            }
            block_size(grown) = size;
            return static_cast<char*>(grown) + kHeader;
        }
    }
    tk_set_error(101);
    if (!quiet) tk_low_memory(10);
    return nullptr;
}

void mem_free(void* block) {
    if (block) g_heap.free(static_cast<char*>(block) - kHeader);
}
