// The tagged allocator of the analysis programs. Every call names the module and line that
// asked for the memory; the blocks come from the platform's heap, so the memory budget and
// the failure injection of the DOS services apply to them.
//
// With YX_HEAP_TAGS=1 the allocator keeps the tag of every live block (the debug heap):
// tag_live_blocks() counts them and tag_report() lists them, and the blocks still live when
// the program ends (by the exit routine or from main) are listed. It also checks, and reports on
// the error stream: a write past the end of a block (guard bytes behind each block, looked at when
// the block is freed or moved and at exit), and a free or reallocation of a block that is not
// allocated (freed twice, or never allocated), which is then left alone.
#pragma once

#include <cstddef>
#include <cstdio>

// Allocate, reallocate, duplicate and free. A failure gives nullptr and leaves the old block
// of tag_realloc as it was; the caller reports it (out_of_memory in utilit.h).
void* tag_alloc(std::size_t size, const char* module, int line);
void* tag_realloc(void* block, std::size_t size, const char* module, int line);
char* tag_strdup(const char* text, const char* module, int line);
void tag_free(void* block, const char* module, int line);

// The same, tagged with the calling source file and line.
#define TAG_ALLOC(size) tag_alloc((size), __FILE__, __LINE__)
#define TAG_REALLOC(block, size) tag_realloc((block), (size), __FILE__, __LINE__)
#define TAG_STRDUP(text) tag_strdup((text), __FILE__, __LINE__)
#define TAG_FREE(block) tag_free((block), __FILE__, __LINE__)

// Debug heap: on when YX_HEAP_TAGS is 1 at the first allocation, or after tag_recording(true)
// (which knows only the blocks allocated from then on, so it does not report unknown blocks).
void tag_recording(bool on);
bool tag_recording_on();
// Live blocks allocated while recording was on, and their bytes.
std::size_t tag_live_blocks();
std::size_t tag_live_bytes();
// Looks at the guard bytes of every live block; reports and counts those written over.
std::size_t tag_check_guards();
// One line per live block: "module:line size", oldest first. Returns the number of blocks.
std::size_t tag_report(std::FILE* out);
