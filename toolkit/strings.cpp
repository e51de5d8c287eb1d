/*
 * Indexes a file of numbered texts once and loads each text from disk when it is first fetched.
 * str_open has scan_entry walk the whole file and keeps sizes and positions in g_strings; str_get
 * later seeks to a position and decodes the text there, so the file stays open in between. Two
 * flag bits take an entry from in use (str_get) to released (str_release), and str_purge then
 * unloads it.
 */
#include "toolkit/strings.h"

#include "toolkit/strings_scan.h"
#include "toolkit/toolkit.h"

#include "platform/dos/streams.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The low 14 bits hold the number and the top two the flags; scan_entry refuses numbers above
// 0x3FFF, so a number cannot spill into a flag.
constexpr uint16_t kNumberMask = 0x3FFF;
constexpr uint16_t kInUse = 0x8000;
constexpr uint16_t kReleased = 0x4000;

// One index record, as the file was scanned: entry number and flags, decoded size with the
// NUL, position of the first text character, and the text while it is loaded.
struct Entry {
    uint16_t number_flags;
    uint16_t size;
    int32_t position;
    char* text;
};

struct StringsFile {
    dos::Stream* file = nullptr;
    Entry* index = nullptr;
    int count = 0;
};

StringsFile g_strings;

// Reads bytes from the open file for the scanner.
class FileSource final : public tk_internal::ScanSource {
public:
    explicit FileSource(dos::Stream* f) : file_(f) {}
    int next() override { return dos::fgetc(file_); }
    void back(int c) override { dos::ungetc(c, file_); }
    long position() override { return static_cast<long>(dos::ftell(file_)); }

private:
    dos::Stream* file_;
};

// With duplicate numbers the first in the file wins. Number 0 finds nothing, as scan_entry rejects
// it.
Entry* find(int number) {
    for (int i = 0; i < g_strings.count; ++i) {
        if ((g_strings.index[i].number_flags & kNumberMask) == number) return &g_strings.index[i];
    }
    return nullptr;
}

void free_texts() {
    for (int i = 0; i < g_strings.count; ++i) {
        mem_free(g_strings.index[i].text);
        g_strings.index[i].text = nullptr;
    }
}

// No texts need freeing here: str_open loads none.
int fail_open(int code) {
    if (g_strings.file) dos::fclose(g_strings.file);
    mem_free(g_strings.index);
    g_strings = StringsFile{};
    tk_set_error(code);
    return 1;
}

} // namespace

int str_open(const char* name) {
    str_close();
    std::string path;
    if (!name || !find_on_path("PATH", name, &path)) return fail_open(105);
    g_strings.file = dos::fopen(path, "rb");
    if (!g_strings.file) return fail_open(106);

    char line[256];
    if (!dos::fgets(line, sizeof line, g_strings.file)) return fail_open(106);
    long count = tk_internal::leading_number(line);
    if (count < tk_internal::kMinEntries || count > tk_internal::kMaxEntries) {
        return fail_open(107);
    }

    auto* index = static_cast<Entry*>(mem_alloc(sizeof(Entry) * count, true));
    if (!index) return fail_open(101);
    g_strings.index = index;

    FileSource source(g_strings.file);
    for (long i = 0; i < count; ++i) {
        tk_internal::ScannedEntry scanned;
        if (!tk_internal::scan_entry(source, &scanned)) return fail_open(107);
        index[i] = Entry{static_cast<uint16_t>(scanned.number), static_cast<uint16_t>(scanned.size),
                         scanned.position, nullptr};
    }
    // Set last, so that find sees no entry of a half-built index.
    g_strings.count = static_cast<int>(count);
    return 0;
}

const char* str_get(int number, bool quiet) {
    Entry* e = find(number);
    if (!e) {
        // A quiet fetch is of an entry the caller can do without: its absence is no error, so
        // the error code stays as it was and the application's loops go on.
        if (quiet) return nullptr;
        tk_set_error(220);
        tk_low_memory(10);
        return nullptr;
    }
    // In use is one bit, not a count: after two fetches a single str_release makes the text
    // purgeable.
    if (e->number_flags & kInUse) return e->text;
    if (!e->text) {
        char* text = static_cast<char*>(mem_alloc(e->size, quiet));
        if (!text) return nullptr;
        if (dos::fseek(g_strings.file, e->position, 0) != 0) {
            mem_free(text);
            tk_set_error(104);
            if (!quiet) tk_low_memory(10);
            return nullptr;
        }
        FileSource source(g_strings.file);
        // The stored size includes the NUL, which read_text adds itself: size 6 reads 5
        // characters.
        tk_internal::read_text(source, text, e->size - 1u);
        e->text = text;
    }
    // Clearing the released bit keeps str_purge away from a text that was released and then
    // fetched again.
    e->number_flags = static_cast<uint16_t>((e->number_flags | kInUse) & ~kReleased);
    return e->text;
}

void str_release(int number) {
    Entry* e = find(number);
    if (!e) {
        tk_set_error(220);
        return;
    }
    e->number_flags = static_cast<uint16_t>((e->number_flags & ~kInUse) | kReleased);
}

void str_purge() {
    for (int i = 0; i < g_strings.count; ++i) {
        Entry& e = g_strings.index[i];
        if (e.number_flags & kReleased) {
            mem_free(e.text);
            e.text = nullptr;
            e.number_flags &= kNumberMask;
        }
    }
}

bool str_get_numbers(int number, int16_t values[4], bool quiet) {
    const char* text = str_get(number, quiet);
    if (!text) return false;
    if (!tk_internal::parse_numbers(text, values)) {
        tk_set_error(108);
        str_release(number);
        if (!quiet) tk_low_memory(10);
        return false;
    }
    // The numbers are copied out by now, so the text may go at the next str_purge.
    str_release(number);
    return true;
}

void str_close() {
    // Must precede freeing the index, which holds the pointers to the texts. Pointers handed out
    // by str_get end here, also when str_open makes the call.
    free_texts();
    mem_free(g_strings.index);
    if (g_strings.file) dos::fclose(g_strings.file);
    g_strings = StringsFile{};
}

int str_count() {
    return g_strings.count;
}
