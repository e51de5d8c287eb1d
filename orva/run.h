// Running the analysis program of the document, and the command processor, in text mode.
#pragma once

#include <string>
#include <vector>

#include "orva/document.h"

// The program of a program type (1 QEL, 2 UV, 3 ZAM, 4 JO, 5 KIVO), "" for none.
const char* program_name(int program_type);

// The argument vector that runs the document's program on the answer file `answer_file`:
// the program, -a and the file, -o and the first output's run destination, and in input mode
// 2 with a list file -i and its name. Empty for program type 0.
std::vector<std::string> run_arguments(const Document& doc, const std::string& answer_file);

// File menu, Run: writes the document to a temporary answer file of its own, leaves the
// screen, runs the program on it and waits, then comes back and removes the file. The
// document's changed mark stays as it was.
void cmd_run();

// File menu, Run a command: a question, then the command processor in text mode.
void cmd_shell();
