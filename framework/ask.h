// ASK: the banner, the usage text, the command line, the answer-file retry loop and the
// prompts for the answer file, the output file, the font file and the first input file.
#pragma once

#include "framework/ansrea.h"

#include <optional>
#include <string>
#include <vector>

// Settings that the command line, the answer file and the prompts fill.
extern bool silent;       // -s: no banner, font, progress or summary lines
extern bool inputs_asked; // input names are asked for at the terminal
extern std::vector<std::string> input_names;
extern std::optional<std::string> font_file;
// The program's name and role, first in its banner ("KIVO: dictionary reversal").
extern const char* program_title;

// The two banner lines, through the message channel.
void show_banner();
// The usage text, then the end of the program with `status`.
[[noreturn]] void show_usage(const char* program, int status = 0);

// Reads the options and input names (called with at least one argument). Returns true when
// -a named an answer file.
bool parse_command_line(int argc, char** argv, const char* program, const FieldHandlers& handlers);
// Reads an answer file, asking for another name while the file is not found; an answer file
// with errors ends the program with status 1.
void read_answer_file_with_retry(const std::string& name, const FieldHandlers& handlers);

void ask_output_file();
void ask_font_file();
// The prompt for the first input file, offering the names of the list.
std::string ask_first_input();

// Shows `prompt` and reads one reply line. False at the end of input (the reply is then "").
bool ask_line(std::string& reply, const char* prompt);
// Asks `prompt` until the reply is not empty; at the end of input the program ends with
// status 1, since the question has no answer to fall back on.
std::string ask_until_given(const char* prompt);
