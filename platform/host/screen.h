// The screen of a program: which presenter shows the emulated display (YX_DISPLAY: sdl, tty or
// headless), snapshots, and the exit request (the window closed, or a headless script used up).
#pragma once

#include <string>
#include <string_view>

namespace screen {

// Chooses and installs the presenter once (later calls do nothing). A program that shows a
// screen calls this before its first BIOS video call. Registers the exit work (final
// snapshot, window closed, terminal restored).
void start();
// "sdl", "tty" or "headless"; empty before start.
std::string_view presenter_name();

// Writes <name>.png, and <name>.txt in text modes, into YX_SNAPSHOT (the current directory
// when unset). False with a message on standard error when a file cannot be written.
bool snapshot(std::string_view name);

// Ends the presenter: final snapshot (headless), window closed, terminal restored. Safe to
// call more than once; runs at exit too.
void stop();

// The exit request: closing the window, or a headless script that is used up. The handler
// runs once, at the request; the default handler is Ctrl-Break (the break flag is set and
// key word 0000h is queued). ORVA installs its own (its Exit command).
using ExitHandler = void (*)();
void set_exit_handler(ExitHandler handler);
bool exit_requested();
void request_exit();
// The program has answered the request and goes on (its user chose to stay): the next close
// of the window asks again instead of ending the process. A used-up headless script still
// ends the run when the program waits again.
void rearm_exit();

} // namespace screen
