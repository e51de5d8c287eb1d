// Writing over a file, safely. Used by every program that writes a file the user names.
//
// An existing file is replaced by writing a new file in the same directory and renaming it over
// the old one only when every write, flush and close succeeded; the new file keeps the old one's
// permission bits, and a symbolic link is followed (the file it names is replaced). A file that
// does not exist yet is created without replacing one that appears meanwhile (O_EXCL). Devices,
// FIFOs, `-` and standard output are written directly. A temporary file is removed on every exit
// path: discard, destruction, program exit, abort and Ctrl-C.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/streams.h"

namespace dos {

class Overwrite {
public:
    Overwrite() = default;
    ~Overwrite(); // discards unless committed
    Overwrite(const Overwrite&) = delete;
    Overwrite& operator=(const Overwrite&) = delete;

    // Starts writing `name`; mode "w" (text) or "wb". Refuses a read-only target with
    // kAccessDenied. Returns 0 or a DOS error.
    int open(std::string_view name, std::string_view mode = "w");

    // The stream to write to; nullptr before open.
    Stream* stream() const { return stream_; }

    // True when the output goes straight to a device (no temporary file).
    bool direct() const { return direct_; }

    // Flushes and closes, then puts the new file in place. Returns 0, or a DOS error after
    // which the old file is untouched and the temporary file is gone.
    int commit();

    // Drops what was written; the old file stays as it was.
    void discard();

private:
    Stream* stream_ = nullptr;
    bool direct_ = false;
    bool is_new_ = false;
    std::string target_; // host path of the file to replace or create
    std::string temp_;   // host path of the temporary file
    int temp_id_ = -1;   // registration for removal at exit
};

} // namespace dos
