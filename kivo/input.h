// What the driver needs of the framework's record input, collating sequence and selection,
// on the reversal's view of a record.
#pragma once

#include "kivo/record.h"
#include "kivo/settings.h"

#include <string>

// Builds the collating sequence (replacing the one before); false after its error message.
bool build_collating_sequence(const SequenceSource& source);

// Opens the first input file with `prompt`.
void open_first_input(const std::string& prompt);

// Gives the reader its final settings (record marker, key size) before the first record.
void start_reading();
// Reads the next input record into `view`: 0 a record, -1 end of input, 1 out of memory.
int read_next_record(Record& view);
// Puts the field strings of `view` back into the reader's record after they were replaced.
void store_fields(const Record& view);

// Frees what the run kept (sequence, input names, markers, keys, tests, the last record), so
// that the debug heap's report at the end lists only blocks that were really lost.
void release_run_state();

// Makes the bounds of the key range from the low and high key texts; absent bounds stay open.
void make_key_bounds();
// True when the record lies in the key range and passes the field tests.
bool record_selected(const Record& view);
