// The section questionnaires of the five programs, and the sections they share.
#pragma once

#include <optional>
#include <string>

#include "ansq/answers.h"

namespace ansq {

// The whole questionnaire of one program, after the id.
void ask_reversal(Answers& a);
void ask_sort_format(Answers& a);
void ask_word_program(Answers& a);

// Shared sections.
void ask_record_selection(Answers& a);
void ask_sorting(Answers& a, const char* title);
void ask_collating_sequence(Answers& a); // the word programs' section
void ask_sequence_questions(Answers& a, bool after_display);
void show_sequence(const Answers& a, int indent);

// The blank-line and \id-line report and questions of a standard-format output.
void show_blank_and_id(const Answers& a, const Output& o);
void ask_blank_and_id(Answers& a, Output& o);

// Paging and spacing of a printed output.
void ask_paging(Output& o);
void ask_spacing(Output& o);
void show_spacing(const Output& o, int indent);
// The lines of a page header, asked after `prompt` and a column ruler (as ask_lines).
std::optional<std::string> ask_header(const char* prompt);

// The output files of a program (outputs.cpp): the first shown and changed as long as the user
// wants, then a second asked for and, when wanted, shown and changed the same way. `show`
// reports an output, `ask` asks all its questions; `second_question` asks for a second output.
struct OutputQuestions {
    void (*show)(const Answers& a, const Output& o, bool first);
    void (*ask)(Answers& a, Output& o, bool first);
    const char* second_question;
};
void ask_outputs(Answers& a, const OutputQuestions& questions);

// Temporary files.
void ask_temporary_files(Answers& a);

// One line read after a prompt; at the end of input it is empty.
std::string ask_plain_line(const char* prompt);

} // namespace ansq
