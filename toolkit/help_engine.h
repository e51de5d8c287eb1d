// The help file engine: help databases (compressed topics; several may be appended in one
// file), ">>" topic text files and plain text files. It turns topic names into context numbers,
// reads and unpacks topics, hands out their lines and links, walks topics in file order and
// keeps the list of the last 20 topics visited. Files and memory come from the toolkit's host
// services (internal/help_host.h).
//
// A context number is 32 bits: the high word is the handle of the database record, the low
// word the topic (compressed databases: a context index from 1, or 0x8000 + a topic index for
// a topic no name refers to; ">>" files: the topic's byte offset / 4; plain text files: 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// hlp_open's results that are not context numbers (high word 0, low word below 11).
enum : uint32_t {
    kHlpCannotOpen = 1,
    kHlpReadError = 2,
    kHlpTooManyDatabases = 3, // 100 databases are open
    kHlpBadFormat = 4,        // an appended database without its signature, a damaged table
    kHlpNotHelpFile = 5,      // the file starts with bytes that have bit 7 set
    kHlpBadVersion = 6,       // version above 2
    kHlpNoMemory = 7,
};
constexpr bool hlp_is_error(uint32_t context) {
    return context < 11;
}

// Opens a help file (databases appended in it are opened as a chain) and returns the first
// context of its first database, or an error code. A file (or database name) already open
// gives its first context again.
uint32_t hlp_open(std::string_view file_name);
// Closes the database of `context` and the ones appended after it; 0 closes every one.
void hlp_close(uint32_t context);
// Frees the cached tables of every open database; they are read again when needed.
void hlp_discard_cache();

// The context of a topic name in the database of `context` or the ones appended after it; 0
// when not found. "FILE!NAME" opens FILE and looks NAME up there; a name that starts with a
// zero byte is a local reference: the next two bytes are the low word of the context.
uint32_t hlp_find(std::string_view name, uint32_t context);

// The size of the buffer hlp_read_topic needs for the topic as stored; 0 when there is none.
uint32_t hlp_topic_size(uint32_t context);
// Reads the topic as stored into `stored` (hlp_topic_size bytes: a 32-bit length, then the
// bytes) and returns the size the unpacked buffer needs, 0 on failure.
uint32_t hlp_read_topic(uint32_t context, std::span<uint8_t> stored);
// Unpacks a topic read by hlp_read_topic into `topic` (the size it returned): a 7-byte header
// (control character, current control character, kind, current line, offset of the current
// line) and the lines. False when the topic is damaged.
bool hlp_unpack(std::span<const uint8_t> stored, std::span<uint8_t> topic, uint32_t context);

// With `on`, control lines (those that start with the database's control character) count as
// lines like the others; off, they are skipped.
void hlp_show_commands(std::span<uint8_t> topic, bool on);

// Copies the text of line `line` (from 1) into `text`, at most size - 1 bytes, NUL-terminated.
// Returns the line's length + 1 (2 for an empty line), 0 when there is no such line.
int hlp_get_line(int line, std::size_t size, char* text, std::span<uint8_t> topic);

// A link of a topic: its line, first and last column (from 1, inclusive) and its target, a
// topic name or a local reference (a zero byte and the two bytes of the context's low word),
// as hlp_find takes it. The target points into the topic buffer.
struct HelpLink {
    int line = 0;
    int first = 0;
    int last = 0;
    std::string_view target;
};

// From `line` and `column`, the next link (`how` 0 or 1: the first on that line whose last
// column is at or after `column`, then the following lines), the next one whose text starts
// with the letter `how` (above 1; compared in upper case), or the previous one (`how`
// negative: the last on that line whose first column is at or before `column`, then the lines
// before). False when there is none.
bool hlp_next_link(int how, std::span<const uint8_t> topic, int line, int column, HelpLink* link);

// The following and the preceding topic in file order; 0 at either end.
uint32_t hlp_next_topic(uint32_t context);
uint32_t hlp_prev_topic(uint32_t context);

// The list of topics visited, a ring of the last 20: hlp_back_record adds a context (not when
// it is the newest already), hlp_back takes the newest off, 0 when there is none.
void hlp_back_record(uint32_t context);
uint32_t hlp_back();

// The database's name (the file name when it has none), then "!" and the context's name when
// it has one.
std::string hlp_file_name(uint32_t context);
