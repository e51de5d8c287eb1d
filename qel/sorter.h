// The sort of QEL: records ordered by their keys, stably, in bounded memory.
//
// Records are gathered up to a memory budget, sorted and, when more follow, written as a sorted
// run to the first temporary file. At the end the runs on disk and the last one, still in
// memory, are merged into the caller's sink, through the second temporary file when there are
// more runs than can be merged at once. With one run nothing reaches the disk. Keys compare
// bytewise as unsigned strings (a prefix sorts first); records with equal keys keep the order in
// which they were added.
#pragma once

#include "platform/dos/scratch.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Where the sorted records go.
class SortSink {
public:
    virtual ~SortSink() = default;
    // One record's bytes, as they were added; they may be changed but are valid only during
    // the call.
    virtual void record(char* bytes, std::size_t size) = 0;
};

class Sorter {
public:
    // `budget`: bytes of records (with their keys and bookkeeping) held in memory at a time.
    // `temp_names`: the names of the two temporary files (see ScratchFile).
    Sorter(std::size_t budget, const std::string temp_names[2]);
    ~Sorter();
    Sorter(const Sorter&) = delete;
    Sorter& operator=(const Sorter&) = delete;

    // Adds a record: its key and its bytes, the pieces joined, which are copied.
    void add(std::string_view key, const std::vector<std::string_view>& pieces);
    // Hands every record to `sink` in key order, then removes the temporary files.
    void finish(SortSink& sink);

    // Runs written to disk so far (0 while everything is in memory).
    std::size_t runs_written() const { return runs_.size(); }
    // Merge passes that went through the second temporary file.
    int extra_passes() const { return extra_passes_; }
    // The number of runs merged at once.
    std::size_t fan_in() const { return fan_in_; }

private:
    struct Entry {
        std::uint64_t prefix; // the key's first 8 bytes, big-endian, zero-padded
        char* data;           // key bytes, then the record's bytes
        std::uint32_t key_length;
        std::uint32_t body_length;
        std::uint32_t order; // place among the records gathered, for stability
    };
    struct Run {
        std::int64_t offset;
        std::int64_t length;
    };
    class Source;
    class RunReader;
    class MemoryRun;

    char* room_for(std::size_t n);
    std::size_t memory_in_use() const;
    void sort_entries();
    void write_run();
    void merge(dos::ScratchFile& from, const std::vector<Run>& runs, std::size_t first,
               std::size_t count, bool with_memory_run, SortSink* sink, dos::ScratchFile* to,
               std::vector<Run>* out);
    void open_temp(int which);
    [[noreturn]] void temp_failed(int which, int error) const;

    std::size_t budget_;
    std::string temp_names_[2];
    std::size_t fan_in_;
    std::vector<std::unique_ptr<char[]>> chunks_; // the gathered records' bytes
    std::vector<std::size_t> chunk_sizes_;
    std::size_t chunk_ = 0;    // the chunk being filled
    std::size_t chunk_at_ = 0; // bytes used in it
    std::size_t bytes_held_ = 0;
    std::vector<Entry> entries_;
    std::vector<Run> runs_;
    dos::ScratchFile temps_[2];
    int extra_passes_ = 0;
    std::string out_buffer_; // a run being written
};

// Parses a memory size: a decimal number of bytes, optionally with K or M; `otherwise` when
// the text is empty or no size.
std::size_t parse_memory_size(const std::string& text, std::size_t otherwise);
