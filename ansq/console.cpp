/*
 * Carries ansq's console and file work over to the dos services. Reading and writing a file hand
 * back a result code and print nothing, so the caller chooses the message and whether to ask
 * again; say_not_read words two of the read failures.
 */
#include "ansq/console.h"

#include <cstdarg>

#include "platform/dos/console.h"
#include "platform/dos/devices.h"
#include "platform/dos/names.h"
#include "platform/dos/overwrite.h"
#include "platform/dos/program.h"
#include "platform/dos/streams.h"

namespace ansq {

void say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    dos::vfprintf(dos::std_out(), format, args);
    va_end(args);
}

void say_text(const std::string& text) {
    dos::fputs(text, dos::std_out());
}

bool read_reply(std::string& line) {
    line.clear();
    return dos::read_reply(line);
}

bool input_ended() {
    return dos::replies_ended();
}

void quit(int status) {
    dos::exit(status);
}

FileRead read_text_file(const std::string& name, std::string& text) {
    text.clear();
    if (name.empty() || dos::is_directory(name)) return FileRead::not_found;
    dos::StreamPtr in(dos::fopen(name, "r"));
    if (!in) return FileRead::not_found;
    char buffer[4096];
    size_t n;
    while ((n = dos::fread(buffer, 1, sizeof buffer, in.get())) > 0) {
        // Tested before appending, so the text never grows past the limit; a file of exactly that
        // size still passes. After too_large or read_error the text holds the part read so far, so
        // look at the result before using it.
        if (text.size() + n > kLargestFileRead) return FileRead::too_large;
        text.append(buffer, n);
    }
    // A file that could not be read to its end is not taken for a shorter one.
    return dos::ferror(in.get()) ? FileRead::read_error : FileRead::ok;
}

void say_not_read(const std::string& name, FileRead why) {
    if (why == FileRead::read_error) say("    Error reading %s\n", name.c_str());
    if (why == FileRead::too_large)
        say("    %s is larger than %zu bytes\n", name.c_str(), kLargestFileRead);
}

bool file_exists(const std::string& name) {
    // A device name does not count as an existing file, so no question about deleting it is asked.
    return dos::exists(name) && !dos::is_device(name);
}

WriteResult write_text_file(const std::string& name, const std::string& text) {
    dos::Overwrite out;
    if (out.open(name, "w") != 0) return WriteResult::cannot_open;
    if (dos::fputs(text, out.stream()) < 0 || dos::ferror(out.stream())) {
        out.discard();
        return WriteResult::write_error;
    }
    // The commit can fail after all the text was accepted, so done is returned only when it
    // reports 0.
    if (out.commit() != 0) return WriteResult::write_error;
    return WriteResult::done;
}

} // namespace ansq
