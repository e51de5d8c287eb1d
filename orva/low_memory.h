// ORVA's low-memory handler, which the toolkit's allocator calls between its retries.
#pragma once

// Stage 1 discards the saved screen areas, 2 frees the released strings, 3 the help engine's
// cached pages, 4 returns free heap memory; 5 to 9 do nothing; 10 (the allocation failed for
// good) is the fatal exit and does not return.
void low_memory_handler(int stage);

// Shuts ORVA down with the exit report and ends it with status -1.
[[noreturn]] void fatal_exit();
