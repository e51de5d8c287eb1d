// What an analysis program's driver needs of the record input, the collating sequence and the
// selection, on its view of a record (record.h), with the settings of settings.h.
#pragma once

#include "framework/record.h"
#include "framework/settings.h"

#include <cstdint>
#include <string>
#include <vector>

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

// The collating sequence of the run (nullptr before the first build).
const struct Sequence* run_sequence();
// The reader's record behind the view that read_next_record filled.
const struct List* current_record();

// The records of the run, one after another: the next input record that passes the selection.
// The first record, when its first field is marked "\id", is a header: it is neither counted
// nor selected, and its fields are kept in `header` for a program that copies it.
struct RecordSupply {
    std::int16_t read_status = -2; // -2 before the first read, 0 a record, -1 end, 1 overflow
    std::int32_t records_read = 0; // input records, the header not counted
    std::int32_t records_selected = 0;
    std::vector<std::string> header;

    // The next selected record into `record`, or false at the end of the input.
    bool next(Record& record);
    // After the last record: a record that did not fit in memory ends the program with the
    // overflow message and status 1.
    void check_overflow(const Record& record) const;
};

// The progress line on the error stream, "%5ld records selected, %5ld records written" and
// `end` ("\r" while the run goes on, "\n" after it); nothing while the screen shows the output
// or with -s.
void show_progress(std::int32_t selected, std::int32_t written, const char* end);
// The summary lines "N Records in" and "N Records out", unless silent.
void report_counts(std::int32_t in, std::int32_t out);
