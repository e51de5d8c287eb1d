// Record input speed and memory: reads a large dictionary (the benchmark dictionary of
// bench/kivo repeated to the size asked for) through the record reader with the default
// sequence of 94 characters, keys every record on its record marker field, and compares the
// time with the floor of reading the same bytes through the same text-mode stream. The reader
// alone (records read, no keys made) is timed too.
//
// Usage: framework_record_input_bench [megabytes] [rounds]   (defaults 50 and 3)
// Prints one line per round and the best figures; peak resident memory must stay near the
// size of the largest record, not of the file.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/sequences/default_sequence.h"
#include "framework/coseq.h"
#include "framework/fields.h"
#include "framework/getinp.h"
#include "framework/key.h"
#include "framework/mshell.h"
#include "framework/rkycre.h"
#include "framework/sseq.h"
#include "platform/dos/memory.h"
#include "platform/dos/streams.h"

namespace fs = std::filesystem;

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long peak_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Reads the file's bytes through a text stream in blocks: the floor for the record reader.
double read_floor(const std::string& name) {
    auto start = std::chrono::steady_clock::now();
    dos::Stream* in = dos::fopen(name, "rt");
    if (in == nullptr) return -1;
    std::vector<char> block(64 * 1024);
    std::size_t total = 0;
    while (std::size_t got = dos::fread(block.data(), 1, block.size(), in))
        total += got;
    dos::fclose(in);
    return total > 0 ? seconds_since(start) : -1;
}

struct Run {
    double seconds = 0;
    long records = 0;
    std::size_t largest = 0; // bytes of the largest record
};

Run read_records(const Sequence* seq, const std::string& name, bool keys) {
    Run run;
    reset_input();
    list_free(input_files, list_release_block);
    input_files = list_new();
    list_insert(&input_files, tag_strdup(name.c_str(), __FILE__, __LINE__), 0);
    interactive_inputs = 0;
    auto start = std::chrono::steady_clock::now();
    open_next_input(nullptr, "Input file? ");
    std::vector<char> buffer(81);
    List* record = nullptr;
    while (read_record(seq, &record, buffer.data(), buffer.size()) == 0) {
        ++run.records;
        if (!keys) continue;
        std::size_t bytes = 0;
        for (std::int32_t i = 1; i <= record->count; ++i)
            bytes += std::char_traits<char>::length(record->get<const char>(i));
        run.largest = std::max(run.largest, bytes);
        KeyRecord* key = make_record_key(seq, record, 81);
        free_key(key);
    }
    run.seconds = seconds_since(start);
    reset_input();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    // As in a program started by dos::run: the heap's settings are read once.
    dos::heap_fix_settings();
    long megabytes = argc > 1 ? std::atol(argv[1]) : 50;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    fs::path source = fs::path(YX_BENCH_DICTIONARY);
    std::string dictionary;
    if (std::FILE* f = std::fopen(source.c_str(), "rb")) {
        char block[65536];
        while (std::size_t got = std::fread(block, 1, sizeof block, f))
            dictionary.append(block, got);
        std::fclose(f);
    }
    if (dictionary.empty()) {
        std::fprintf(stderr, "cannot read %s\n", source.c_str());
        return 2;
    }

    fs::path work = fs::temp_directory_path() / ("yx_record_bench_" + std::to_string(getpid()));
    fs::create_directories(work);
    std::string name = (work / "in.sfm").string();
    std::size_t size = 0;
    {
        std::ofstream out(name, std::ios::binary);
        while (size < static_cast<std::size_t>(megabytes) * 1000000) {
            out << dictionary << "\r\n";
            size += dictionary.size() + 2;
        }
    }

    std::vector<std::string> texts = yx_data::default_main_sequence();
    List* main = list_new();
    for (auto& t : texts)
        list_insert(&main, t.data(), 0);
    Sequence* seq = build_sequence(false, false, main, nullptr, nullptr, nullptr, '=');
    list_free(main, nullptr);

    static char marker[] = "\\lx";
    record_marker = marker;
    record_key_markers = list_new();
    list_insert(&record_key_markers, marker, 0);

    std::printf("input: %zu bytes, %d rounds\n", size, rounds);
    double best = 1e30, best_floor = 1e30, best_alone = 1e30;
    Run last;
    for (int r = 1; r <= rounds; ++r) {
        double floor = read_floor(name);
        Run alone = read_records(seq, name, false);
        last = read_records(seq, name, true);
        best = std::min(best, last.seconds);
        best_floor = std::min(best_floor, floor);
        best_alone = std::min(best_alone, alone.seconds);
        std::printf("round %d: records %.3f s, floor %.3f s, reader alone %.3f s\n", r,
                    last.seconds, floor, alone.seconds);
    }
    double mb = static_cast<double>(size) / 1e6;
    std::printf("records: %ld, largest %zu bytes\n", last.records, last.largest);
    std::printf("best: %.1f MB/s (floor %.1f MB/s), %.2f x the floor\n", mb / best, mb / best_floor,
                best / best_floor);
    std::printf("reader alone: %.1f MB/s, %.2f x the floor\n", mb / best_alone,
                best_alone / best_floor);
    std::printf("peak resident: %ld kB\n", peak_kb());

    list_free(record_key_markers, nullptr);
    reset_record_keys();
    reset_run_markers();
    free_sequence(seq);
    fs::remove_all(work);
    return 0;
}
