/*
 * Answers questions about the program's settings from environment variables, with a table that
 * supplies each name, its fallback and its help text. Every lookup by name goes through the table
 * first, so a setting has to be listed there before it can be used. The environment is read anew
 * at each call and nothing is cached, so a later change to a variable shows at the next query.
 * Numbers are parsed from the same text that the string query returns.
 */
#include "platform/settings.h"

#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {

// Keep this table in step with the "Settings" section of README.md (a test checks it).
constexpr SettingInfo kSettings[] = {
    // Files, drives and devices
    {"YX_DRIVES", "C=/",
     "drive letters mapped to host directories, e.g. A=/media/floppy;C=/tmp,free=1000"},
    {"YX_STDIO_CRLF", "1", "0 writes plain LF instead of CR LF on the three standard streams"},
    {"YX_PRINTER", "",
     "printer sink for PRN, LPT1-LPT3 and the built-in printer: a file or |command"},
    {"YX_AUX", "", "file or device for AUX and COM1-COM4; unset: they cannot be opened"},
    {"YX_FAULT", "", "critical-error faults to inject, e.g. write:C:/tmp/x.ans:count=2"},
    // Memory
    {"YX_DOS_MEM", "589824", "bytes of the largest free DOS memory block the programs see"},
    {"YX_HEAP", "", "heap budget in bytes; unset: no budget"},
    {"YX_HEAP_FAIL", "", "allocation numbers that fail, e.g. 3 or 3,7 or 10- (for tests)"},
    {"YX_HEAP_FAIL_MIN", "", "every allocation of this many bytes or more fails (for tests)"},
    // Analysis-program framework
    {"YX_HEAP_TAGS", "0",
     "1 records the module and line of every allocation and lists leaks at exit"},
    {"YX_SORT_MEMORY", "16777216",
     "QEL: bytes of records sorted in memory before a run goes to a temporary file"},
    // Program execution
    {"YX_EXEC", "run", "run: start programs; log: record each start instead of running it"},
    {"YX_EXEC_LOG", "", "file that YX_EXEC=log appends to; unset: standard error"},
    // Display, keyboard and mouse
    {"YX_MACHINE", "",
     "emulated PC: vga, mcga, ega, ega-colour, ega-mono, cga, mda, hercules, ..."},
    {"YX_DISPLAY", "", "presenter: sdl, tty or headless; default sdl when a display opens"},
    {"YX_SCRIPT", "", "headless presenter: file of key and mouse events"},
    {"YX_SNAPSHOT", "", "headless presenter: directory for PNG and text snapshots"},
    {"YX_MOUSE", "present",
     "mouse driver: present, none, zero-offset, zero-segment, iret, reset-fails"},
    {"YX_INITIAL_MODE", "",
     "BIOS video mode at start: 3 (colour) or 7 (monochrome); picks the active adapter of a pair"},
    {"YX_VEC1F", "none", "vector 1Fh: none (null) or rom (the upper half of the 8 x 8 font)"},
    {"YX_INT45_PAPEROUT", "0", "built-in printer: how many status calls report it out of paper"},
    {"YX_SCALE", "2", "sdl presenter: window pixels per emulated pixel"},
};

// Never returns null: an unlisted name ends the process, so callers use the result unchecked.
// Names must match exactly, including case.
const SettingInfo* find(std::string_view name) {
    for (const auto& s : kSettings) {
        if (name == s.name) return &s;
    }
    // A string_view need not end in a NUL, so the length is passed as the precision.
    std::fprintf(stderr, "internal error: unknown setting %.*s\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
}

} // namespace

std::span<const SettingInfo> all_settings() {
    return kSettings;
}

std::string setting(std::string_view name) {
    const SettingInfo* s = find(name);
    // A variable that is set but empty yields the empty string, not the fallback.
    const char* v = std::getenv(s->name);
    return v ? std::string(v) : std::string(s->fallback);
}

// Tells an explicit value from a default, which setting() cannot do when both are the same text.
// An empty variable counts as given.
bool setting_given(std::string_view name) {
    return std::getenv(find(name)->name) != nullptr;
}

// The table's fallback comes first; `otherwise` serves only when the resulting text is empty or
// not a number. Unset, YX_DOS_MEM gives 589824, while YX_HEAP gives `otherwise`.
long long setting_number(std::string_view name, long long otherwise) {
    std::string v = setting(name);
    if (v.empty()) return otherwise;
    char* end = nullptr;
    // Base 0 accepts C notation: 0x10 is 16 and 010 is 8.
    long long n = std::strtoll(v.c_str(), &end, 0);
    // The whole text must be a number, so "12k" is refused rather than read as 12.
    if (end == v.c_str() || *end != '\0') return otherwise;
    return n;
}

} // namespace plat
