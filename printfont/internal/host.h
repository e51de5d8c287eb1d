// What the printer-font library needs from the machine: reading its files, the output stream,
// the error stream and keyboard lines, the environment and the built-in printer. Kept in one
// place so the rest of the library is plain rendering logic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace prt_host {

// True when `path` names an existing file (not a directory).
bool file_exists(const std::string& path);

enum class ReadResult { ok, cannot_open, is_device, too_large };
// Reads the whole of a binary file. Devices are refused.
ReadResult read_file(const std::string& path, std::vector<std::uint8_t>& data);

// The printer directory (PRTDIR, with a trailing separator) or empty; the PATH directories (each
// with a trailing separator); the programs' own directory (with a trailing separator).
std::string printer_dir();
std::vector<std::string> path_dirs();
std::string program_dir();

// An open output: standard output, a device or a file.
class Output {
public:
    virtual ~Output() = default;
    virtual bool write(const std::uint8_t* bytes, std::size_t n) = 0;
    virtual bool flush() = 0;
    virtual bool close() = 0; // false when a write, flush or close failed
    // Ends the output when the program exits in the middle of it: what went to a device stays
    // sent, a file being written is dropped and an old file of that name kept.
    virtual void abandon() = 0;
    virtual bool is_device() const = 0;
    virtual bool is_stdout() const = 0;
    // Character devices are put into raw mode (no translation of the bytes).
    virtual void set_raw() {}
};
// "-" is standard output in binary mode; otherwise the name is opened for binary writing.
std::unique_ptr<Output> open_output(const std::string& name);

// The error stream, through the message channel.
void message(std::string_view text);
// Reads a line from the keyboard; false at the end of input.
bool read_line(std::string& line);
// Ends the program with status 1 after a fatal condition (a message was shown).
[[noreturn]] void fail_exit();
// Runs `hook` when the program exits before it is removed again; returns its id.
int add_exit_hook(void (*hook)());
void remove_exit_hook(int id);

// The built-in printer interface (interrupt 45h): returns AX.
std::uint16_t builtin_printer(std::uint16_t ax, std::uint16_t cx, std::uint16_t dx);

// True when an allocation of `bytes` for a loaded file should fail (memory budget and the
// failure injection of the tests).
bool allocation_fails(std::size_t bytes);

} // namespace prt_host
