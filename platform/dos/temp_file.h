// A temporary file of a unique name, for handing data to another program: created empty with
// mode 0600 in TMPDIR (else /tmp), removed when the owner ends and on every exit path.
#pragma once

#include <string>
#include <string_view>

namespace dos {

class TempFile {
public:
    TempFile() = default;
    ~TempFile(); // removes the file
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates a new empty file whose name ends in `suffix` (".ANS"). Returns 0 or a DOS error.
    int create(std::string_view suffix);

    // The file's absolute host path ("" before create).
    const std::string& path() const { return path_; }

    // Removes the file now.
    void remove();

    // Where the files are made: TMPDIR when it names a directory, else /tmp.
    static std::string directory();

private:
    std::string path_;
    int temp_id_ = -1; // registration for removal at exit
};

} // namespace dos
