// Starting other programs from an argument vector, never through a shell.
//
// A program is looked up in the programs' own directory, then along PATH (never the current
// directory), as written and then in lower case; a name with a `/` or `\` is used as given.
// YX_EXEC=log records each start (in YX_EXEC_LOG or on standard error) instead of running it.
// A child never inherits the headless presenter's YX_SCRIPT and YX_SNAPSHOT.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// Finds a program; "" when it is not found.
std::string find_program(std::string_view name);

// Starts argv[0] with the arguments argv[1..], waits for it and sets its exit status (128 + the
// signal when it was killed). Standard output is flushed and the terminal restored first.
// Returns 0, kFileNotFound when there is no such program, or kNotEnoughMemory when it cannot
// be started.
int spawn(const std::vector<std::string>& argv, int& status);

// Starts the interactive command processor (COMSPEC, else $SHELL, else /bin/sh) and waits.
int spawn_command_processor(int& status);

// One argument vector as YX_EXEC=log writes it: fields separated by blanks, quoted where needed.
std::string quote_arguments(const std::vector<std::string>& argv);

} // namespace dos
