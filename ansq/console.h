// ansq's use of the DOS services: prompts and reports on standard output, answers from
// standard input, the files it reads and the answer file it writes.
#pragma once

#include <cstddef>
#include <string>

namespace ansq {

// printf-style output on standard output.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say_text(const std::string& text);

// One answer line without its line end. False at the end of input (the line is then empty).
bool read_reply(std::string& line);

// True once standard input has ended.
bool input_ended();

// Ends the program with this status.
[[noreturn]] void quit(int status);

enum class FileRead { ok, not_found, read_error, too_large };
// The largest file ansq reads (answer files, sequence files, word lists): a larger one, or a
// device that never ends, is refused.
constexpr std::size_t kLargestFileRead = 1 << 20;
// The whole text of a file read in text mode.
FileRead read_text_file(const std::string& name, std::string& text);
// Says why a file could not be read when it exists (a read error, too large).
void say_not_read(const std::string& name, FileRead why);

// True when a file of that name exists (readable or not).
bool file_exists(const std::string& name);

enum class WriteResult { done, cannot_open, write_error };

// Writes text (lines ended by line feeds) as a text file. An existing file is replaced only
// after the new one was written completely.
WriteResult write_text_file(const std::string& name, const std::string& text);

} // namespace ansq
