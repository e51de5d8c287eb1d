// Shared pieces of the DOS services that stay inside platform/dos.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos::internal {

// ---- drives and names (names.cpp)

// The drive (0 = A:) whose host directory holds a host path; the current drive when none does.
int drive_of_host(const std::string& host_path);

// Splits an optional "d:" prefix off a name: the drive (0 = A:) or -1 without one.
int split_drive(std::string_view& name);

// Forgets the drive table and the current directories (tests change YX_DRIVES).
void reset_drives();

// The flags a drive was given in YX_DRIVES (`C=/dir,ro,notready,free=N`).
struct DriveFlags {
    bool read_only = false; // write-protected medium: writes raise a critical error
    bool not_ready = false; // every access raises a critical error
    long long quota = -1;   // free bytes (-1 = the host's free space)
};
DriveFlags drive_flags(int drive);

// Bytes of a quota drive still free, after counting `written` more (quota drives only).
long long quota_left(int drive);
void quota_use(int drive, long long bytes);

// ---- critical errors and fault rules (criterr.cpp)

enum class Op { open, create, read, write, remove, find };

// The critical-error gate of an operation on a host path. Before the operation (host_errno 0)
// it applies the YX_FAULT rules, asking the handler and retrying inside; it returns 0 to go on
// or the DOS error to return. After a host failure (host_errno set) it raises the critical error
// a DOS would for that errno (read-only file system, I/O error, no medium): -1 means try the
// operation again, a DOS error means give up; 0 means the errno is no critical error.
int fault_gate(Op op, const std::string& host_path, int host_errno);

// The state of the drive a host path lives on (YX_DRIVES flags `notready`, `ro`): raises the
// critical error before the operation looks at the file. Returns 0 or the DOS error.
int drive_gate(Op op, const std::string& host_path);

// Forgets the parsed YX_FAULT rules and their counts.
void reset_faults();

// ---- handles (files.cpp)

// Makes a DOS handle of an open host descriptor (the handle owns it). Returns the handle, or
// -1 when the table is full.
int adopt_fd(int fd, const std::string& host_path, bool writable);

// ---- temporary files removed on every exit (program.cpp)

int register_temp(const std::string& host_path);
void unregister_temp(int id);
void remove_temps(); // async-signal-safe

// ---- streams (streams.cpp)

void flush_all_streams();

// ---- memory (memory.cpp)

void reset_memory();

// ---- console (console.cpp)

void reset_console();

} // namespace dos::internal

namespace dos::internal {

// ---- printer sink (devices.cpp)

// Closes the printer sink: a file is closed, a `|command` gets its end of input and is waited for.
// False when a write to it failed or the command did not end with status 0 (true when it was
// never used).
bool printer_close();

} // namespace dos::internal

namespace dos::internal {

// ---- environment (environment.cpp)

// Records the program's path from argv[0] (dos::run); /proc/self/exe is preferred.
void set_program_path(const char* argv0);

// ---- console (console.cpp)

// Re-applies raw mode after a child ran, when it was on.
void terminal_retake();

// Restores the terminal from a signal handler (async-signal-safe).
void terminal_restore_signal_safe();

} // namespace dos::internal
