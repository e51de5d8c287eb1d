// Toolkit services: the error variable, the beep, memory with retries, and data-file lookup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The code of the last toolkit failure (100-221); when it is 0, the display library's own
// error code. Set by the failing operation, cleared by mem_check.
int tk_error();
void tk_set_error(int code);
// Clears the toolkit's code and the display library's, after a failure that the application
// goes on without (a screen font that could not be loaded).
void tk_clear_error();

// BEL on the console, for misuse of a toolkit operation.
void tk_beep();

// The application's low-memory procedure: called with stage 1..9 between allocation retries
// so that it can release memory, and with 10 when an allocation that is not quiet has failed
// for good (the application ends there). Null: no procedure (stage 10 then only returns).
using LowMemoryProc = void (*)(int stage);
void tk_set_low_memory_proc(LowMemoryProc proc);
// Calls the procedure, if any, with `stage`.
void tk_low_memory(int stage);

// Zeroed memory of `size` bytes, or null: up to 10 attempts, the low-memory procedure called
// with 1..9 before attempts 2..10; after the last failure error 101 and, unless `quiet`, stage 10.
void* mem_alloc(std::size_t size, bool quiet);
// Grows or shrinks a block from mem_alloc (null: a new block), zeroing what it adds; retries as
// mem_alloc. On failure the old block is left as it was.
void* mem_realloc(void* block, std::size_t size, bool quiet);
void mem_free(void* block);

// 0 when DOS can give `large` paragraphs, 1 when only `small`, 2 when not even those; every
// block obtained is given back at once. Clears the error variable.
int mem_check(unsigned small_paragraphs, unsigned large_paragraphs);

// Finds a data file as every data file is found (dos::find_data_file): `name` as written when
// it exists; with `variable` PATH, then in the programs' own directory and along PATH; with
// another variable that is set, in its directories and then the programs' own directory. True
// with the path in `result`.
bool find_on_path(std::string_view variable, std::string_view name, std::string* result);
