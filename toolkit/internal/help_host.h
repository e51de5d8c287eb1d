// The services the toolkit gives the help file engine: files found and read by offset, and a
// small memory service of numbered blocks (handles), in which the engine keeps everything it
// holds between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Opens a help file for reading and returns its DOS handle, or 0. "$VAR:NAME" is looked for
// along the directories of the environment variable VAR, any other name as a data file
// (as written, the programs' directory, PATH).
int hlp_host_open(std::string_view name);
// Whether hlp_host_open finds the file (without opening it).
bool hlp_host_exists(std::string_view name);
// Reads up to `count` bytes at `offset` and returns how many were read, or -1 on a read
// error; with `count` 0 returns the size of the file.
int64_t hlp_host_read(int handle, uint32_t offset, void* buffer, uint32_t count);
void hlp_host_close(int handle);

// A zeroed block of `size` bytes; its handle (counting up from 1, the lowest free one) or 0
// when there is no memory.
uint16_t hlp_mem_alloc(std::size_t size);
void hlp_mem_free(uint16_t handle);
// The block's memory; null with error 221 and a beep for a handle that is not allocated.
// Blocks never move while they are allocated.
void* hlp_mem_lock(uint16_t handle);
void hlp_mem_unlock(uint16_t handle);
// The size the block was allocated with (0 for a handle that is not allocated).
std::size_t hlp_mem_size(uint16_t handle);
// The number of blocks allocated (for tests: nothing is left behind).
int hlp_mem_blocks();
