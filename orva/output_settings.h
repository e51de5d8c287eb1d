// Where and how the analysis program writes its results: the values of the output dialog, its
// destination choice, the word-list markers, the field order and the temporary sort files.
// The output dialogs edit the document through these.
#pragma once

#include <string>
#include <string_view>

#include "orva/document.h"

// True when the blank-lines field of the output dialog holds the blank lines after each
// record (\sort, the QEL and KIVO record spacing) rather than the line spacing of \out: for
// KIVO, and for QEL with standard format.
bool record_spacing(int program_type, bool std_format);

// The blank-lines field as the dialog shows it: the blank lines after a record, or the line
// spacing (extra blank lines + 1).
std::string spacing_text(const Document& doc, const OutputDesc& out);

// The texts of the output dialog's fields.
struct OutputFields {
    std::string header; // paragraphs joined with CR LF
    std::string width, page_length, spacing, columns;
    std::string file;     // the output file
    std::string run_name; // the run destination when it is not the screen
};

struct OutputProblem {
    enum Kind { none, line_width, name_with_blank } kind = none;
    std::string text;
};

// The OK of the output dialog for output `which` (0 first, 1 second): the copy with its flags
// as the dialog set them, and the fields. Empty fields give no header, line width 79, 60 lines
// a page and 0 columns; an empty output file is the screen, and a run destination named but
// left empty is the screen too. The line width is from 16 to 999 and the output file's name
// has no blanks, else nothing changes. `formatting_off` (item 10 chosen for the first output)
// turns QEL's formatting off.
OutputProblem apply_output(Document& doc, int which, OutputDesc copy, const OutputFields& fields,
                           bool formatting_off);

// The destination dialog: the choice that shows a destination (1 the screen, 2 CON:, 3 PRN:, 4
// a device, whose name ends in ':', 6 a file), and the destination of a choice with the texts of
// its device and file fields (a device in upper case; "" for an empty field).
int destination_choice(std::string_view name);
std::string destination_of(int choice, std::string_view device, std::string_view file);

// The word-list markers dialog: each field that is not empty replaces its marker (at most 63
// characters) in `out`. Returns the first text that is not one word (and changes nothing).
std::string apply_word_markers(OutputDesc& out, const std::string (&fields)[3]);

// The field order dialog: the lines of its list become the field order; for QEL the field
// order is set unless the input order is kept. Returns the first marker that is not one word
// (and changes nothing).
std::string apply_field_order(Document& doc, const WordList& lines, bool keep_input_order);

// The temporary files dialog: a field that is not empty and does not begin with a blank
// replaces its name. Returns the first name with a blank in it (and changes nothing).
std::string apply_temp_files(Document& doc, std::string_view first, std::string_view second);
