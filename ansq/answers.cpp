/*
 * Fills an Answers record with the starting values of one analysis program. set_defaults first
 * wipes the record through set_empty, then sets the values common to the programs, and its switch
 * adds the program's own collating sequence, markers, section flags and temporary names. The order
 * matters: set_empty keeps nothing but the program, so running it later would lose whatever had
 * been set or read.
 */
#include "ansq/answers.h"
#include "data/sequences/default_sequence.h"

namespace ansq {

// The program is saved around the reset, because Answers{} would turn it back to none. Clearing
// drev_marker overrides the "\w" that the struct starts with, so only the reversal case gives it a
// marker again.
void set_empty(Answers& a) {
    Program p = a.program;
    a = Answers{};
    a.program = p;
    a.kinds = {3, 3, 3};
    a.max_record = 81;
    a.sort_present = false;
    a.conc_present = false;
    a.drev_marker.clear();
    a.out1 = Output{};
}

namespace {

void dictionary_sequence(Answers& a) {
    a.case_equal = false;
    a.from_right = false;
    a.seq_main = yx_data::default_main_sequence();
}

void letter_sequence(Answers& a) {
    a.case_equal = true;
    a.from_right = false;
    a.seq_main.clear();
    for (int c = 'a'; c <= 'z'; ++c)
        a.seq_main.push_back(std::string(1, static_cast<char>(c)));
}

// Replaces the kinds 3, 3, 3 left by set_empty, so it has to run after it.
void scripture_markers(Answers& a) {
    a.markers = {"\\id", "\\c", "\\v"};
    a.kinds = {1, 2, 2};
}

} // namespace

void set_defaults(Answers& a, Program p) {
    set_empty(a);
    a.program = p;
    a.max_record = 81;
    a.fsel_number = 1;
    a.wsel_include = 1;
    switch (p) {
    case Program::reversal:
        dictionary_sequence(a);
        // Two pairs, input marker then output marker: \d becomes \w and \w becomes \d, so the two
        // fields trade names.
        a.marker_changes = {"\\d", "\\w", "\\w", "\\d"};
        a.sort_present = true;
        a.sort_flag = 0;
        a.sort_begin = 0;
        a.sort_blank = 1;
        a.drev_marker = "\\w";
        a.drev_divider = 0;
        a.drev_before = {"\\d"};
        a.out1.std_format = true;
        a.markers = {"\\w", "", ""};
        break;
    case Program::sort_format:
        dictionary_sequence(a);
        a.wlis = 0;
        a.references = -1;
        a.sort_present = true;
        a.sort_flag = 1;
        a.sort_begin = 0;
        a.sort_blank = 1;
        a.out1.std_format = true;
        a.markers = {"\\w", "", ""};
        a.temp1 = "QEL1.X";
        a.temp2 = "QEL2.Y";
        break;
    case Program::word_list:
        letter_sequence(a);
        a.wlis = 1;
        a.references = 0;
        a.out1.page_length = 60;
        scripture_markers(a);
        a.temp1 = "ZAM1.X";
        a.temp2 = "ZAM2.Y";
        break;
    case Program::concordance:
        letter_sequence(a);
        a.wlis = 1;
        a.references = -1;
        a.conc_present = true;
        a.conc_partial = 0;
        // Held as the column minus 16, so 25 puts the segment at column 41.
        a.conc_segment = 25;
        scripture_markers(a);
        a.temp1 = "{NULL}";
        a.temp2 = "{NULL}";
        break;
    case Program::word_segments:
        letter_sequence(a);
        a.wlis = 0;
        a.references = -1;
        a.wprt_present = true;
        a.wprt_flags = {1, 0, 0, 0};
        scripture_markers(a);
        a.temp1 = "{NULL}";
        a.temp2 = "{NULL}";
        break;
    case Program::none:
        break;
    }
}

} // namespace ansq
