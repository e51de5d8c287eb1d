// DOS memory probes (YX_DOS_MEM), the heap budget (YX_HEAP, YX_HEAP_FAIL_MIN) and
// allocation-failure injection (YX_HEAP_FAIL).
#pragma once

#include <cstddef>
#include <cstdint>

namespace dos {

// Allocates DOS memory in 16-byte paragraphs (AH=48h) from the budget YX_DOS_MEM. Returns 0 and
// a segment, or kNotEnoughMemory with `largest` = the largest block available in paragraphs.
int alloc_paragraphs(uint16_t paragraphs, uint16_t& segment, uint16_t& largest);

// Frees a block from alloc_paragraphs (AH=49h).
int free_paragraphs(uint16_t segment);

// Bytes of the largest free DOS block.
uint32_t dos_free_bytes();

// Returns free heap memory to the system (no effect on the DOS budget).
void heap_give_back();

// Asked once per allocation: true when this allocation must fail (YX_HEAP_FAIL: "3", "3,7" or
// "10-"; allocations are counted from 1), when it asks for YX_HEAP_FAIL_MIN bytes or more, or
// when it would take the heap in use past the budget YX_HEAP (bytes; each block costs its size
// rounded up to 16 plus 16). Buffers that try sizes before allocating ask it directly.
bool heap_should_fail(size_t bytes);

// Asked when a block already held is used again in place of a new one (a recycled buffer):
// counted and failed like an allocation of `bytes` by YX_HEAP_FAIL and YX_HEAP_FAIL_MIN; the
// budget is not asked, since the heap in use does not grow.
bool heap_should_fail_reuse(size_t bytes);

// Until this is called, every allocation looks at YX_HEAP_FAIL again, and a changed value starts
// a new count (tests change it between calls). run() calls it at start: a running program's
// environment stays as it was given, so the setting is then read no more.
void heap_fix_settings();

// The number of allocations asked about so far.
unsigned long heap_allocations();

// malloc / realloc / free that honour heap_should_fail and keep the heap in use for the budget.
void* heap_alloc(size_t bytes);
void* heap_realloc(void* block, size_t bytes);
void heap_free(void* block);

// From this call on, the program's C++ allocations (operator new, and so every std::string
// and std::vector) come from the heap above: counted, kept within YX_HEAP and failed by
// YX_HEAP_FAIL like heap_alloc. A program calls it once its own start-up probe has passed.
// An allocation that fails calls `out_of_memory`, which reports and ends the program; a
// reserve is given back first, and the allocations made from then on are no longer failed,
// so that the report and the exit routine have the memory they need. Defined with the
// replacements of operator new and delete, which a program gets by calling this.
void heap_take_new(void (*out_of_memory)());

} // namespace dos
