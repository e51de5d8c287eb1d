// Program start and exit: the wrapper every main runs under, and the exit hooks other layers
// register (terminal restore, window close, temporary-file removal, final snapshot).
#pragma once

#include <functional>

namespace dos {

// Runs a program's main: records the program path, installs the Ctrl-C handler, calls `entry`,
// then exits through dos::exit with its result.
int run(int argc, char** argv, int (*entry)(int argc, char** argv));

// Registers a hook that runs on every exit (return from main under run, dos::exit, a critical
// error's Abort, the default Ctrl-C handler), newest first. Returns an id for remove_exit_hook.
// Fatal signals (SIGTERM, SIGHUP, SIGQUIT, SIGPIPE) only restore the terminal and remove
// temporary files before the process ends.
int add_exit_hook(std::function<void()> hook);
void remove_exit_hook(int id);

// Runs the exit hooks (once), flushes the streams and the printer, and ends the process.
[[noreturn]] void exit(int status);

} // namespace dos
