// The strings file (ORVA.STR): numbered texts, indexed once and read on demand.
#pragma once

#include <cstdint>

// Finds and indexes the strings file. 0 = ready; 1 = failure with the toolkit error code set
// (101 no memory, 105 not found, 106 cannot be opened or read, 107 invalid).
int str_open(const char* name);

// The decoded text of entry `number`. Every fetch is paired with a str_release of the same
// number. Null when the entry is unknown (220) or cannot be read (101, 104); unless `quiet`
// the low-memory procedure is then called with stage 10. A quiet fetch of an unknown entry
// leaves the error code as it was: the caller does without the text.
const char* str_get(int number, bool quiet);

// Marks a fetched text as no longer in use; it stays loaded until str_purge. Unknown: 220.
void str_release(int number);

// Frees the texts of every released entry.
void str_purge();

// Reads entry `number` as four numbers each ended by '!' (a missing or empty piece is 0) into
// `values`. False when the entry cannot be fetched, or with error 108 when it holds anything
// but digits and '!' (not quiet: stage 10).
bool str_get_numbers(int number, int16_t values[4], bool quiet);

// Frees every text and the index and closes the file.
void str_close();

// The number of entries indexed (0 while closed).
int str_count();
