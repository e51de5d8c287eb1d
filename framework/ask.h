// ASK: the banner, the usage text, the command line, the answer-file retry loop and the
// prompts for the answer file, the output file, the font file and the first input file.
#pragma once

#include "framework/ansrea.h"

#include <optional>
#include <string>
#include <vector>

// Settings that the command line, the answer file and the prompts fill; reset_command_line()
// puts them back to their start.
struct CommandLine {
    bool silent = false;      // -s: no banner, font, progress or summary lines
    bool inputs_asked = true; // input names are asked for at the terminal
    std::vector<std::string> input_names;
    std::optional<std::string> font_file;
    // The program's name and role, first in its banner ("KIVO: dictionary reversal").
    const char* program_title = "KIVO: dictionary reversal";
};
extern CommandLine command_line;
void reset_command_line();
// The names the modules use.
inline bool& silent = command_line.silent;
inline bool& inputs_asked = command_line.inputs_asked;
inline std::vector<std::string>& input_names = command_line.input_names;
inline std::optional<std::string>& font_file = command_line.font_file;
inline const char*& program_title = command_line.program_title;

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
