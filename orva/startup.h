// ORVA's start-up: the command line, the memory probe, the strings file, the toolkit and the
// menus, the first document; then the main loop and the shut-down.
#pragma once

// The whole run; returns the exit status (0, -1 after a failure, or the error code when the
// strings file or the display cannot be used).
int orva_main(int argc, char** argv);
