// Scratch files: work files a program writes, reads back and removes, such as the runs of a
// sort that does not fit in memory.
//
// A scratch file is always created new and exclusively: a file that already has the name is
// never opened or touched, a unique name beside it is made instead. A name with a directory
// part (or a drive) is made there; a bare name in TMPDIR, or /tmp. The file is removed when it
// is closed or destroyed and on every way the program ends: exit, abort, Ctrl-C, fatal signals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

class ScratchFile {
public:
    ScratchFile() = default;
    ~ScratchFile() { close(); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Creates the file for `name`. Returns 0 or a DOS error.
    int create(std::string_view name);
    bool is_open() const { return handle_ >= 0; }
    // The host path of the file made.
    const std::string& path() const { return path_; }

    // Writes n bytes at the write position and moves it on. Returns 0 or a DOS error; a disk
    // that fills up gives kDiskFull (what fitted is written).
    int write(const void* data, std::size_t n);
    // The write position: where the next write goes, and how much of the file is in use.
    std::int64_t write_position() const { return write_at_; }
    // Writes start again at the beginning (the old contents are written over).
    void rewind_writes() { write_at_ = 0; }
    // Reads up to n bytes from `offset`; `done` is what was read (0 at the end). Returns 0 or a
    // DOS error.
    int read(std::int64_t offset, void* buffer, std::size_t n, std::size_t& done);

    // Closes and removes the file.
    void close();

    // The error of a disk that filled up while writing.
    static constexpr int kDiskFull = 39;

private:
    int handle_ = -1;
    int temp_id_ = -1;
    std::string path_;
    std::int64_t write_at_ = 0;
};

} // namespace dos
