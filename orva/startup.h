// ORVA's start-up: the command line, the memory probe, the strings file, the toolkit and the
// menus, the first document; then the main loop and the shut-down.
#pragma once

struct CommandLine;

// Start-up steps 6 to 11, once the strings file, the toolkit and the input layer are up: the
// menus, the first document (the command line's answer file or the template) and the program
// window; Run and the command processor stay greyed unless `running_allowed`. False when ORVA
// cannot go on (the shut-down follows).
bool start_session(const CommandLine& line, bool running_allowed);

// The whole run; returns the exit status (0, -1 after a failure, or the error code when the
// strings file or the display cannot be used).
int orva_main(int argc, char** argv);
