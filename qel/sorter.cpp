/*
 * Sorts records by key within a memory budget, spilling to temporary files when they do not fit.
 * add gathers keys and bodies in blocks and calls write_run when the budget would be passed;
 * finish then sorts what is left and hands the bodies to the sink in order. If runs were written,
 * merge first reduces their number, going back and forth between two files, and a last merge takes
 * in the records still in memory. Records with equal keys come out in the order they were added,
 * and each step depends on runs staying in input order.
 */
#include "qel/sorter.h"

#include "framework/utilit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kChunk = 1 << 20;            // bytes of gathered records per block
constexpr std::size_t kLeastReadBuffer = 64 << 10; // read room of one run while merging
constexpr std::size_t kMostFanIn = 64;
constexpr std::size_t kWriteBuffer = 1 << 20; // a run is written in pieces of this size
constexpr std::size_t kHeader = 8;            // key length and body length before a record

// Packs the first 8 bytes with the first one highest, so comparing two numbers orders them as
// comparing the bytes would. Short keys are filled with zeros, so "ab" and "ab" followed by a NUL
// share a prefix and their lengths must decide.
std::uint64_t key_prefix(std::string_view key) {
    std::uint64_t p = 0;
    for (std::size_t i = 0; i < 8; ++i)
        p = (p << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return p;
}

void put_u32(char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t get_u32(const char* at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(at[i]);
    return v;
}

// Bytewise unsigned comparison, a prefix first.
int compare_key_bytes(std::string_view a, std::string_view b) {
    int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

std::size_t parse_memory_size(const std::string& text, std::size_t otherwise) {
    if (text.empty()) return otherwise;
    std::size_t value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Checked before each multiplication, so a value stays below about 10 * 2^40 and, with a
        // 64-bit size_t, fits even after the shift for M.
        if (value > (std::size_t(1) << 40)) return otherwise;
        value = value * 10 + std::size_t(text[i] - '0');
    }
    if (i == 0) return otherwise;
    // The suffix must be the last character: "64K" gives 65536, while "64KB" or "12x" gives the
    // fallback. "0" is accepted as 0.
    if (i + 1 == text.size() && (text[i] == 'K' || text[i] == 'k')) {
        value <<= 10;
    } else if (i + 1 == text.size() && (text[i] == 'M' || text[i] == 'm')) {
        value <<= 20;
    } else if (i != text.size()) {
        return otherwise;
    }
    return value;
}

// A sorted run being merged: its records one after another.
class Sorter::Source {
public:
    virtual ~Source() = default;
    // Steps to the next record; false at the end of the run.
    virtual bool next() = 0;
    virtual std::string_view key() const = 0;
    virtual char* body() = 0;
    virtual std::size_t body_length() const = 0;
    // The whole record as a run on disk holds it.
    virtual std::string_view raw() const = 0;
};

// The last run, sorted in memory: merged with the runs on disk without being written.
class Sorter::MemoryRun : public Source {
public:
    explicit MemoryRun(const std::vector<Entry>& entries) : entries_(entries) {}
    // at_ starts at the largest size_t, so the first step wraps to entry 0; key and body may be
    // read only after next has returned true.
    bool next() override { return ++at_ < entries_.size(); }
    std::string_view key() const override { return {entries_[at_].data, entries_[at_].key_length}; }
    char* body() override { return entries_[at_].data + entries_[at_].key_length; }
    std::size_t body_length() const override { return entries_[at_].body_length; }
    std::string_view raw() const override { return {}; } // never written: merged last

private:
    const std::vector<Entry>& entries_;
    std::size_t at_ = std::size_t(-1);
};

// One run of a temporary file, read piece by piece while it is merged.
class Sorter::RunReader : public Source {
public:
    RunReader(dos::ScratchFile& file, const Run& run, std::size_t room, int which,
              const Sorter& sorter)
        : file_(file), at_(run.offset), end_(run.offset + run.length), which_(which),
          sorter_(sorter) {
        buffer_.resize(room);
    }

    bool next() override {
        // Skips the record just used; on the first call its length is still 0. Any view or pointer
        // from key, body or raw ends here, since hold may move or reallocate the buffer.
        start_ += record_length_;
        record_length_ = 0;
        if (!hold(kHeader)) return false;
        key_length_ = get_u32(&buffer_[start_]);
        body_length_ = get_u32(&buffer_[start_ + 4]);
        std::size_t total = kHeader + key_length_ + body_length_;
        if (!hold(total)) {
            message("\nThe sort's temporary file %s is damaged.\n", file_.path().c_str());
            exit_program(1, false);
        }
        record_length_ = total;
        return true;
    }

    std::string_view key() const override { return {&buffer_[start_ + kHeader], key_length_}; }
    char* body() override { return &buffer_[start_ + kHeader + key_length_]; }
    std::size_t body_length() const override { return body_length_; }
    std::string_view raw() const override { return {&buffer_[start_], record_length_}; }

private:
    // Makes sure that n bytes from the record's start are in the buffer; false when the run
    // ends first.
    bool hold(std::size_t n) {
        if (held_ - start_ >= n) return true;
        // Moves the unread bytes to the front to make room behind them. This changes start_, so
        // callers index from start_ again after hold.
        std::memmove(buffer_.data(), buffer_.data() + start_, held_ - start_);
        held_ -= start_;
        start_ = 0;
        // A record larger than the read room makes the buffer grow, and it keeps that size for the
        // rest of the run.
        if (buffer_.size() < n) buffer_.resize(n);
        while (held_ < n && at_ < end_) {
            // Asks for as much as the buffer can take, not just n bytes, so that later records
            // need no read. The bound at end_ keeps the reader out of the next run in the same
            // file.
            std::size_t want = std::min<std::int64_t>(buffer_.size() - held_, end_ - at_);
            std::size_t got = 0;
            int err = file_.read(at_, buffer_.data() + held_, want, got);
            // A read that returns nothing before the run's end is reported as -1, which
            // temp_failed words as a file that ends too early.
            if (err != 0 || got == 0) sorter_.temp_failed(which_, err != 0 ? err : -1);
            held_ += got;
            at_ += static_cast<std::int64_t>(got);
        }
        return held_ >= n;
    }

    dos::ScratchFile& file_;
    std::int64_t at_;
    std::int64_t end_;
    int which_;
    const Sorter& sorter_;
    std::vector<char> buffer_;
    std::size_t start_ = 0;
    std::size_t held_ = 0;
    std::size_t record_length_ = 0;
    std::size_t key_length_ = 0;
    std::size_t body_length_ = 0;
};

Sorter::Sorter(std::size_t budget, const std::string temp_names[2]) : budget_(budget) {
    temp_names_[0] = temp_names[0];
    temp_names_[1] = temp_names[1];
    // Half the budget is meant for read buffers of 64 KB: 1 MB gives a fan-in of 8, and 8 MB or
    // more gives 64. The lower bound of 2 is needed for finish to get down to one run on disk plus
    // the one in memory.
    fan_in_ = std::clamp<std::size_t>(budget_ / (2 * kLeastReadBuffer), 2, kMostFanIn);
}

Sorter::~Sorter() = default;

std::size_t Sorter::memory_in_use() const {
    // Entries count by capacity, but record bytes by what is used, not by the size of the blocks.
    return bytes_held_ + entries_.capacity() * sizeof(Entry);
}

char* Sorter::room_for(std::size_t n) {
    // Blocks are used again after write_run sets the position back to the first. One with too
    // little room left is passed over, and its tail stays unused until the next run.
    while (chunk_ < chunks_.size() && chunk_sizes_[chunk_] - chunk_at_ < n) {
        ++chunk_;
        chunk_at_ = 0;
    }
    if (chunk_ == chunks_.size()) {
        // A record larger than a block gets a block of its own size, since its key and body must
        // lie together.
        std::size_t size = std::max(kChunk, n);
        chunks_.emplace_back(new char[size]);
        chunk_sizes_.push_back(size);
        chunk_at_ = 0;
    }
    char* at = chunks_[chunk_].get() + chunk_at_;
    chunk_at_ += n;
    return at;
}

void Sorter::add(std::string_view key, const std::vector<std::string_view>& pieces) {
    std::size_t body = 0;
    for (std::string_view piece : pieces)
        body += piece.size();
    const std::size_t n = key.size() + body;
    // With no entries there is nothing to spill, so a single record larger than the whole budget
    // is still taken.
    if (!entries_.empty()) {
        std::size_t entry_room = entries_.capacity() * sizeof(Entry);
        // A full vector is about to double, so its coming size is counted before it grows.
        if (entries_.size() == entries_.capacity()) entry_room *= 2;
        if (bytes_held_ + n + entry_room > budget_) write_run();
    }
    if (entries_.size() == entries_.capacity())
        entries_.reserve(std::max<std::size_t>(16, entries_.capacity() * 2));
    char* data = room_for(n);
    std::memcpy(data, key.data(), key.size());
    char* p = data + key.size();
    for (std::string_view piece : pieces) {
        std::memcpy(p, piece.data(), piece.size());
        p += piece.size();
    }
    bytes_held_ += n;
    // The last value is the arrival number within this run, taken before the entry is added; it
    // settles ties in sort_entries.
    entries_.push_back(Entry{key_prefix(key), data, static_cast<std::uint32_t>(key.size()),
                             static_cast<std::uint32_t>(body),
                             static_cast<std::uint32_t>(entries_.size())});
}

void Sorter::sort_entries() {
    // This order must agree with compare_key_bytes, which merges the runs: otherwise a run would
    // not be sorted in the merge's terms.
    std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.prefix != b.prefix) return a.prefix < b.prefix;
        // Equal prefixes mean the first 8 bytes need no second look, so the comparison starts at
        // byte 8. If either key has at most 8 bytes, it can differ from the other only by being
        // shorter, and the length decides.
        if (a.key_length > 8 && b.key_length > 8) {
            int c = std::memcmp(a.data + 8, b.data + 8, std::min(a.key_length, b.key_length) - 8);
            if (c != 0) return c < 0;
        }
        if (a.key_length != b.key_length) return a.key_length < b.key_length;
        // std::sort does not keep equal elements in order, so the arrival number does.
        return a.order < b.order;
    });
}

void Sorter::open_temp(int which) {
    // Files are created at first need: a sort that fits in memory makes none, and one without
    // extra passes makes only the first.
    if (temps_[which].is_open()) return;
    int err = temps_[which].create(temp_names_[which]);
    if (err != 0) {
        message("\nUnable to create the sort's temporary file %s\n", temp_names_[which].c_str());
        exit_program(1, false);
    }
}

void Sorter::temp_failed(int which, int error) const {
    const char* name = temps_[which].path().c_str();
    if (error == dos::ScratchFile::kDiskFull)
        message("\nThe disk is full: the sort's temporary file %s cannot take more.\n", name);
    else if (error == -1)
        message("\nThe sort's temporary file %s ends too early.\n", name);
    else
        message("\nError writing or reading the sort's temporary file %s\n", name);
    exit_program(1, false);
}

void Sorter::write_run() {
    open_temp(0);
    sort_entries();
    dos::ScratchFile& file = temps_[0];
    // Runs follow one another in the same file, so each is known by its offset and length.
    Run run{file.write_position(), 0};
    out_buffer_.clear();
    char header[kHeader];
    for (const Entry& e : entries_) {
        put_u32(header, e.key_length);
        put_u32(header + 4, e.body_length);
        out_buffer_.append(header, kHeader);
        // add stored the body right after the key, so one append copies both. A key of 3 bytes and
        // a body of 10 take 21 bytes with the header.
        out_buffer_.append(e.data, e.key_length + std::size_t(e.body_length));
        if (out_buffer_.size() >= kWriteBuffer) {
            int err = file.write(out_buffer_.data(), out_buffer_.size());
            if (err != 0) temp_failed(0, err);
            out_buffer_.clear();
        }
    }
    int err = file.write(out_buffer_.data(), out_buffer_.size());
    if (err != 0) temp_failed(0, err);
    out_buffer_.clear();
    run.length = file.write_position() - run.offset;
    runs_.push_back(run);
    // The entries point into the blocks, so they are dropped before the blocks are filled again.
    // Their capacity and the blocks are kept for the next run.
    entries_.clear();
    chunk_ = 0;
    chunk_at_ = 0;
    bytes_held_ = 0;
}

void Sorter::merge(dos::ScratchFile& from, const std::vector<Run>& runs, std::size_t first,
                   std::size_t count, bool with_memory_run, SortSink* sink, dos::ScratchFile* to,
                   std::vector<Run>* out) {
    // Exactly one of sink and to is set: the last merge gives bodies to the sink, an earlier one
    // writes whole records to the other file.
    const int which = &from == &temps_[0] ? 0 : 1;
    // Shares half the budget among the readers: 8 MB and a fan-in of 64 give 64 KB each. The least
    // is 16 KB, which can exceed a very small budget.
    const std::size_t room = std::max(kLeastReadBuffer / 4, budget_ / (2 * fan_in_));
    std::vector<std::unique_ptr<Source>> readers;
    std::vector<std::size_t> heap; // indices of readers with a record at hand
    for (std::size_t i = 0; i < count; ++i)
        readers.push_back(std::make_unique<RunReader>(from, runs[first + i], room, which, *this));
    // The run in memory holds the last records: it comes last among equal keys.
    if (with_memory_run) readers.push_back(std::make_unique<MemoryRun>(entries_));
    for (std::size_t i = 0; i < readers.size(); ++i)
        if (readers[i]->next()) heap.push_back(i);
    // The smallest key on top; of equal keys the earlier run's record, so the merge is stable.
    auto after = [&](std::size_t a, std::size_t b) {
        int c = compare_key_bytes(readers[a]->key(), readers[b]->key());
        return c != 0 ? c > 0 : a > b;
    };
    std::make_heap(heap.begin(), heap.end(), after);
    Run run{to != nullptr ? to->write_position() : 0, 0};
    const int to_which = which == 0 ? 1 : 0;
    out_buffer_.clear();
    while (!heap.empty()) {
        // Puts the reader with the smallest key at the back, outside the heap, so that next can
        // change its key without breaking the heap's order. It is pushed back in if it has another
        // record and dropped if not.
        std::pop_heap(heap.begin(), heap.end(), after);
        Source& r = *readers[heap.back()];
        if (sink != nullptr) {
            // The body may lie in the reader's buffer, so the sink must be done with it before
            // next is called.
            sink->record(r.body(), r.body_length());
        } else {
            // Copied with its header, so that a merged run has the same form and can be read by
            // RunReader in the next pass.
            out_buffer_.append(r.raw());
            if (out_buffer_.size() >= kWriteBuffer) {
                int err = to->write(out_buffer_.data(), out_buffer_.size());
                if (err != 0) temp_failed(to_which, err);
                out_buffer_.clear();
            }
        }
        if (r.next())
            std::push_heap(heap.begin(), heap.end(), after);
        else
            heap.pop_back();
    }
    if (to != nullptr) {
        int err = to->write(out_buffer_.data(), out_buffer_.size());
        if (err != 0) temp_failed(to_which, err);
        out_buffer_.clear();
        run.length = to->write_position() - run.offset;
        out->push_back(run);
    }
}

void Sorter::finish(SortSink& sink) {
    if (runs_.empty()) {
        sort_entries();
        for (const Entry& e : entries_)
            sink.record(e.data + e.key_length, e.body_length);
        entries_.clear();
        return;
    }
    // The last records stay in memory and join the last merge.
    sort_entries();
    std::vector<Run> runs = runs_;
    int from = 0;
    // The extra one is the run in memory. With a fan-in of 8 and 20 runs, one pass merges groups
    // of 8, 8 and 4 into 3 runs, and 3 + 1 then fit the last merge.
    while (runs.size() + 1 > fan_in_) {
        const int to = 1 - from;
        open_temp(to);
        // The runs in this file were already merged into the other one by the pass before, so
        // their space can be overwritten.
        temps_[to].rewind_writes();
        std::vector<Run> merged;
        // Only neighbouring runs are merged, and the results keep their sequence, so a lower run
        // number still means earlier input.
        for (std::size_t first = 0; first < runs.size(); first += fan_in_) {
            std::size_t count = std::min(fan_in_, runs.size() - first);
            merge(temps_[from], runs, first, count, false, nullptr, &temps_[to], &merged);
        }
        runs = std::move(merged);
        from = to;
        ++extra_passes_;
    }
    // entries_ must stay filled until this returns, because the memory run reads it by reference.
    merge(temps_[from], runs, 0, runs.size(), true, &sink, nullptr, nullptr);
    entries_.clear();
    temps_[0].close();
    temps_[1].close();
}
