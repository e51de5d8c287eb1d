// The start, set-up and end that every analysis program shares: the memory probe, the
// character sets and the screen-font library, the settings filled from the command line, the
// prompts and the answer file, the first input, and the last screen and clean-up at the end.
#pragma once

#include "framework/ansrea.h"

// The memory probe (the banner and "Not enough memory to run <name>." when it fails), the
// character sets and the screen-font library, and the Ctrl-Break checking state. `name` is the
// program's name in the usage text ("kivo"), `title` the start of its banner.
void program_start(const char* name, const char* title);

// Fills `settings` (already at the program's defaults) and the outputs from the prompts
// (without arguments) or the command line and the answer file read with `handlers`, opens the
// first input and makes the settings ready for reading: only the record marker shapes the
// reading, the key bounds are keys, the field selection list is sorted. `finish`, when given,
// completes the program's own settings just before the reading is set up.
void program_setup(int argc, char** argv, const FieldHandlers& handlers,
                   void (*finish)() = nullptr);

// The end of a normal run: a screen still shown is cleared after a last Enter, and what the run
// kept is freed.
void program_end();
