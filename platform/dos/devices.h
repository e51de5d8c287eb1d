// DOS device names and the printer sink.
//
// Only a bare name is a device (with or without the colon, any case): CON and `-` are standard
// output (`-` reads standard input), NUL is /dev/null, PRN and LPT1-LPT3 the printer
// (YX_PRINTER), AUX and COM1-COM4 YX_AUX or not openable. `notes/con.sfm` and `aux.txt` are files.
#pragma once

#include <cstddef>
#include <string_view>

namespace dos {

enum class Device { none, con, dash, nul, printer, aux };

// The device a name stands for, Device::none for an ordinary file name.
Device device_of(std::string_view name);

// True when the name opens a device or names a character device, FIFO or socket on the host
// (stat-based, without opening it).
bool is_device(std::string_view name);

// Writes bytes to the printer sink (PRN, LPTn and the built-in printer, INT 45h). Returns false
// when the sink cannot be opened or written.
bool printer_write(const void* data, size_t n);

// Flushes the printer sink (a `|command` sink is closed and its command waited for at exit).
bool printer_flush();

// Ends the printer job: the sink is closed and a `|command` waited for. False when a write to it
// failed (a command that stopped reading, among others) or the command did not end with status
// 0. The next write starts a new job.
bool printer_finish();

} // namespace dos
