#include "framework/getinp.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/coseq.h"
#include "framework/fields.h"
#include "framework/mshell.h"
#include "framework/outini.h"
#include "framework/sqelfind.h"
#include "framework/sseq.h"
#include "framework/utilit.h"
#include "platform/dos/console.h"
#include "platform/dos/memory.h"
#include "platform/dos/names.h"
#include "platform/dos/streams.h"

List* input_files = nullptr;
std::int16_t interactive_inputs = 1;

const char* const kNextInputPrompt = "\n\aNext input (<ENTER> if no more)? ";

namespace {

// Input position.
dos::Stream* g_input = nullptr;
bool g_input_is_stdin = false;
std::string g_input_name;      // as given, for messages
std::int32_t g_name_index = 0; // index of the current name in input_files, 0 before the first
bool g_input_ended = false;    // no further input after the current stream

// Look-ahead buffer: the characters held are g_ahead[g_read..g_held), followed by a NUL so
// that element lookups stop there. At least (longest element) characters are held while the
// input lasts, so an element is always seen whole; the rest of the room saves reads.
constexpr std::size_t kAheadMin = 16 * 1024;
char* g_ahead = nullptr;
std::size_t g_room = 0;
std::size_t g_read = 0;
std::size_t g_held = 0;

int g_class = kBreak;   // class of the last character returned
int g_element_left = 0; // characters of the current element still to come

// Token state.
int g_pending = -2; // next character not yet in a token: -2 none read, -1 end
int g_pending_class = kBreak;
// The current token (the one that ends a record starts the next).
struct Token {
    std::vector<char> bytes = std::vector<char>(256);
    std::size_t length = 0;

    void clear() { length = 0; }
    void push_back(char c) {
        if (length + 1 >= bytes.size()) bytes.resize(bytes.size() * 2);
        bytes[length++] = c;
    }
    void append(const char* text, std::size_t n) {
        if (length + n >= bytes.size()) bytes.resize(std::max(bytes.size() * 2, length + n + 1));
        std::memcpy(bytes.data() + length, text, n);
        length += n;
    }
    // Appends n <= 16 bytes, copying 16 from text.
    void append16(const char* text, std::size_t n) {
        if (length + 16 >= bytes.size()) bytes.resize(bytes.size() * 2);
        std::memcpy(bytes.data() + length, text, 16);
        length += n;
    }
    std::size_t size() const { return length; }
    const char* data() const { return bytes.data(); }
    const char* c_str() {
        bytes[length] = 0;
        return bytes.data();
    }
    std::string_view view() const { return {bytes.data(), length}; }
};
Token g_token;
int g_token_kind = kTokenEnd;
std::vector<char> g_last_marker = std::vector<char>(1); // NUL-terminated
bool g_cut_reported = false;

// Record state.
List* g_record = nullptr;
std::size_t g_last_field_room = 0; // bytes allocated for the record's last field
std::size_t g_last_field_used = 0; // its length

// Field blocks used again: the blocks of a record's fields are kept for the next record's
// fields instead of one allocation and one free per field. A block is known by its address and
// room; a field the caller replaced (replace_record_field) is freed as usual.
struct FieldBlock {
    char* block;
    std::size_t room;
};
std::vector<FieldBlock> g_field_blocks; // the record's fields as the reader made them
constexpr std::size_t kMaxSpareBlocks = 256;
// Blocks free for the next fields; a plain array, so that they stay reachable to the end
// however the program ends.
FieldBlock g_spare_blocks[kMaxSpareBlocks];
std::size_t g_spares = 0;
constexpr std::size_t kMaxSpareRoom = 4096; // longer fields give their blocks back
// The list of the last record, kept empty for the next one while it has the room list_new
// gives a list.
List* g_spare_list = nullptr;
constexpr std::int32_t kNewListRoom = 128;
// Where the current token's bytes stand in the look-ahead buffer when it was taken from there
// whole and nothing has moved since (the field is then copied in one go), else nullptr.
const char* g_token_at = nullptr;
bool g_first_read = true;
bool g_new_record = true;
bool g_new_field = true;

const char* marker_of_records() {
    return record_marker ? record_marker : "\\w";
}

// First characters of the record marker and the reference markers (-1: none), taken at the
// start of each token.
int g_marker_first[3] = {'\\', -1, -1};

void note_marker_starts() {
    auto first = [](const char* m) { return m && m[0] ? static_cast<unsigned char>(m[0]) : -1; };
    g_marker_first[0] = first(marker_of_records());
    g_marker_first[1] = first(reference_markers[0]);
    g_marker_first[2] = first(reference_markers[1]);
}

inline bool is_marker_start(int c) {
    return c >= 0 && (c == g_marker_first[0] || c == g_marker_first[1] || c == g_marker_first[2]);
}

void close_input() {
    if (g_input && !g_input_is_stdin) dos::fclose(g_input);
    g_input = nullptr;
    g_input_is_stdin = false;
}

// Replies that name input files. Longer than the usual reply room, so that the path of a
// file is not cut.
char g_reply[4096];

// A name as shown in a message (without the mark of a reply that was too long).
std::string shown_name(std::string name) {
    if (!name.empty() && name.back() == '\x01') name.pop_back();
    return name;
}

void record_name(const char* name) {
    if (input_files == nullptr) {
        input_files = list_new();
        if (input_files == nullptr) exit_program(1, false);
    }
    char* copy = tag_strdup(name, __FILE__, __LINE__);
    if (copy == nullptr) out_of_memory("\nOut of memory in creating input file name\n");
    if (g_name_index > input_files->count) {
        if (list_insert(&input_files, copy, 0) != 0) {
            out_of_memory("\nOut of memory in creating input file name\n");
        }
    } else {
        tag_free(input_files->slot[g_name_index], __FILE__, __LINE__);
        input_files->slot[g_name_index] = copy;
    }
}

void fill_ahead(const Sequence* sequence);

} // namespace

dos::Stream* open_next_input(dos::Stream* /*current*/, const char* prompt) {
    ++g_name_index;
    const bool first = g_name_index == 1;
    std::string name;
    bool asked = false;         // the name came from a reply
    bool console_ended = false; // no more replies will come

    if (input_files == nullptr) interactive_inputs = 1;
    auto ask = [&] {
        asked = true;
        if (!ask_reply(g_reply, prompt, sizeof g_reply)) console_ended = true;
        name = g_reply;
        // A name as long as the reply room may have been cut: never open a shortened name.
        if (name.size() + 1 >= sizeof g_reply) name.push_back('\x01');
    };
    auto take = [&] {
        asked = false;
        name = (input_files && g_name_index <= input_files->count)
                   ? input_files->get<const char>(g_name_index)
                   : "";
    };
    if (interactive_inputs) {
        ask();
    } else {
        take();
    }

    for (;;) {
        if (!name.empty()) {
            if (name == "-") {
                close_input();
                g_input = dos::std_in();
                g_input_is_stdin = true;
                g_input_name = "(standard input)";
                dos::set_data_on_stdin(true);
                break;
            }
            dos::FileId id;
            if (dos::file_id(name, id) && is_output_file(id)) {
                // Reading a file while it is written over would destroy it, or never end.
                message("%s is an output file; it cannot be an input\n", shown_name(name).c_str());
                if (console_ended && first) exit_program(1, false);
                ask();
                continue;
            }
            if (dos::access(name, 4) && !dos::is_directory(name)) {
                close_input();
                if (dos::Stream* opened = dos::fopen(name, "rt")) {
                    g_input = opened;
                    g_input_name = shown_name(name);
                    break;
                }
            }
            message("cannot open %s for input\n", shown_name(name).c_str());
            if (console_ended && first) exit_program(1, false);
            ask();
            continue;
        }
        if (!first) {
            // No name after a finished file: the input is complete.
            close_input();
            while (input_files && input_files->count > g_name_index) {
                list_delete(input_files, input_files->count, list_release_block);
            }
            g_input_ended = true;
            return nullptr;
        }
        if (interactive_inputs && input_files != nullptr) {
            interactive_inputs = 0;
            take();
            if (!name.empty()) continue;
        }
        message_text("Input file name required!\n");
        if (console_ended) exit_program(1, false);
        interactive_inputs = 1;
        ask();
    }
    if (asked) record_name(name.c_str());
    return g_input;
}

bool is_input_file(const dos::FileId& id) {
    dos::FileId open_now;
    if (g_input != nullptr && dos::handle_file_id(dos::fileno(g_input), open_now) && open_now == id)
        return true;
    for (std::int32_t i = 1; input_files != nullptr && i <= input_files->count; ++i) {
        dos::FileId named;
        if (dos::file_id(input_files->get<const char>(i), named) && named == id) return true;
    }
    return false;
}

namespace {

void fill_ahead(const Sequence* sequence) {
    std::size_t longest = static_cast<std::size_t>(sequence->longest());
    if (longest < 1) longest = 1;
    std::size_t want = longest * 5 > kAheadMin ? longest * 5 : kAheadMin;
    if (g_room < want + 1) {
        void* grown = tag_realloc(g_ahead, want + 1, __FILE__, __LINE__);
        if (grown == nullptr) out_of_memory("\nOut of memory in creating input buffer\n");
        g_ahead = static_cast<char*>(grown);
        g_room = want + 1;
        g_token_at = nullptr; // the buffer may have moved
    }
    if (g_held - g_read >= longest) return;
    g_token_at = nullptr;
    std::memmove(g_ahead, g_ahead + g_read, g_held - g_read);
    g_held -= g_read;
    g_read = 0;
    while (g_held < g_room - 1 && !g_input_ended) {
        if (g_input == nullptr) {
            // No stream: the first input was never opened, or a file has just ended.
            if (g_held > 0) break; // characters of two files never stand together
            if (open_next_input(nullptr, kNextInputPrompt) == nullptr) break;
        }
        std::size_t got = dos::fread(g_ahead + g_held, 1, g_room - 1 - g_held, g_input);
        // A read that failed (the critical-error prompt answered Fail or Ignore) is no end of
        // the file: going on would give a shortened output as if it were whole.
        if (dos::ferror(g_input)) {
            message("\nError reading input file %s\n", g_input_name.c_str());
            exit_program(1, false);
        }
        char* end = g_ahead + g_held + got;
        for (char* nul = g_ahead + g_held;
             (nul = static_cast<char*>(std::memchr(nul, 0, std::size_t(end - nul)))) != nullptr;) {
            message_text("\nNUL character found in input file. The YX programs cannot "
                         "handle NUL characters\nin the input. Converting the NUL "
                         "character to a space.\n");
            *nul = ' ';
        }
        g_held += got;
        if (got == 0) {
            // The end of this file: the next one is opened once the held characters are used.
            if (!g_input_is_stdin) dos::fclose(g_input);
            g_input = nullptr;
            g_input_is_stdin = false;
            if (g_held > 0) break;
            if (open_next_input(nullptr, kNextInputPrompt) == nullptr) break;
        } else if (g_held - g_read >= longest) {
            break; // enough for now; a short read from a terminal must not block
        }
    }
    g_ahead[g_held] = 0;
}

} // namespace

namespace {

// next_char, inlined into the token loops.
inline int step_char(const Sequence* sequence) {
    if (g_element_left > 0 && g_read < g_held) {
        --g_element_left;
        return static_cast<unsigned char>(g_ahead[g_read++]);
    }
    g_element_left = 0;
    int longest = sequence->longest();
    if (g_held - g_read < static_cast<std::size_t>(longest < 1 ? 1 : longest) ||
        g_ahead == nullptr) {
        fill_ahead(sequence);
    }
    if (g_read >= g_held) return -1;
    const char* at = g_ahead + g_read;
    auto c = static_cast<unsigned char>(*at);
    g_class = sequence->char_class[c];
    if (g_class == kLookUp) {
        g_class = kBreak;
        if (const char* element = find_element(sequence, at)) {
            g_class = element_primary(element);
            std::size_t n = std::strlen(element_text(element));
            g_element_left = n > 0 ? static_cast<int>(n) - 1 : 0;
        }
    }
    ++g_read;
    return c;
}

} // namespace

int next_char(const Sequence* sequence) {
    return step_char(sequence);
}

int char_class() {
    return g_class;
}

namespace {

inline void advance(const Sequence* sequence) {
    g_pending = step_char(sequence);
    g_pending_class = g_class;
}

// a == b, written out: markers are a few characters long, too short for a call of memcmp.
inline bool same_marker(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

inline bool pending_is_word() {
    return g_pending >= 0 && g_pending_class != kBreak;
}

void report_cut(std::size_t keep) {
    if (g_cut_reported) return;
    g_cut_reported = true;
    message("\nThe maximum word size of %zu has been exceeded on the word\n%s\nTruncating the "
            "word to %zu characters.\nIncrease the maximum key size in the \\inp field of the "
            "answer file to\ncorrect this problem.\n",
            keep, g_token.c_str(), keep);
}

// Reads the next token into g_token; returns its kind.
int read_token(const Sequence* sequence, std::size_t size) {
    std::size_t keep = size >= 3 ? size - 2 : 1;
    note_marker_starts();
    g_token.clear();
    g_token_at = nullptr;
    if (g_pending == -1) return g_token_kind = kTokenEnd;
    if (g_pending == -2) advance(sequence);
    if (g_pending == -1) return g_token_kind = kTokenEnd;

    if (is_marker_start(g_pending)) {
        bool backslash = g_pending == '\\';
        g_token.push_back(static_cast<char>(g_pending));
        advance(sequence);
        if (backslash) {
            // The characters that need no look-up are taken straight from the buffer.
            if (g_pending >= 0 && !is_white(g_pending) && g_element_left == 0) {
                const char* text = g_ahead + g_read;
                std::size_t n = 0;
                while (g_read + n < g_held && !is_white(text[n]) &&
                       sequence->char_class[static_cast<unsigned char>(text[n])] != kLookUp)
                    ++n;
                if (g_token.size() + 1 + n <= keep) {
                    g_token.push_back(static_cast<char>(g_pending));
                    g_token.append(text, n);
                    g_read += n;
                    advance(sequence);
                }
            }
            bool cut = false;
            while (g_pending >= 0 && !is_white(g_pending)) {
                if (g_token.size() < keep) {
                    g_token.push_back(static_cast<char>(g_pending));
                } else {
                    cut = true;
                }
                advance(sequence);
            }
            if (cut) report_cut(keep);
        }
        // A plain copy: markers are read for every field.
        if (g_last_marker.size() < g_token.size() + 1) g_last_marker.resize(g_token.size() + 1);
        std::memcpy(g_last_marker.data(), g_token.data(), g_token.size());
        g_last_marker[g_token.size()] = 0;
        return g_token_kind = kTokenMarker;
    }

    if (!pending_is_word()) {
        do {
            g_token.push_back(static_cast<char>(g_pending));
            advance(sequence);
        } while (g_pending >= 0 && !pending_is_word() && !is_marker_start(g_pending) &&
                 g_token.size() < keep);
        return g_token_kind = kTokenOther;
    }

    bool main_element = false;
    bool cut = false;
    while (pending_is_word() && !is_marker_start(g_pending)) {
        if (g_token.size() < keep) {
            g_token.push_back(static_cast<char>(g_pending));
            if (g_pending_class > 32) main_element = true;
        } else {
            cut = true;
        }
        advance(sequence);
    }
    if (cut) report_cut(keep);
    return g_token_kind = main_element ? kTokenWord : kTokenOther;
}

// What the record builder's text scan needs to know of each character, for the sequence and
// markers in use (made again when either changes).
constexpr std::uint8_t kScanWord = 1;   // a one-character element: part of a word
constexpr std::uint8_t kScanMarker = 2; // starts a marker token
constexpr std::uint8_t kScanLookUp = 4; // may begin a longer element
struct ScanTable {
    bool made = false;
    std::uint8_t classes[256] = {}; // the sequence's classes it was made from
    int marker_first[3] = {};
    std::uint8_t kind[256] = {};
    int only_stop = -1; // the one character that is a marker start or look-up, if just one is
};
ScanTable g_scan;

void update_scan_table(const Sequence* sequence) {
    note_marker_starts();
    if (g_scan.made && std::memcmp(g_scan.classes, sequence->char_class, 256) == 0 &&
        std::equal(g_marker_first, g_marker_first + 3, g_scan.marker_first)) {
        return;
    }
    g_scan.made = true;
    std::memcpy(g_scan.classes, sequence->char_class, 256);
    std::copy(g_marker_first, g_marker_first + 3, g_scan.marker_first);
    int stops = 0;
    for (int c = 0; c < 256; ++c) {
        std::uint8_t cls = sequence->char_class[c];
        g_scan.kind[c] = static_cast<std::uint8_t>(
            (is_marker_start(c) ? kScanMarker : 0) | (cls == kLookUp ? kScanLookUp : 0) |
            (cls != kLookUp && cls != kBreak ? kScanWord : 0));
        if (g_scan.kind[c] & (kScanMarker | kScanLookUp)) {
            ++stops;
            g_scan.only_stop = c;
        }
    }
    if (stops != 1) g_scan.only_stop = -1;
}

// The first byte c in [from, end), or nullptr.
inline const char* find_byte(const char* from, const char* end, char c) {
#if defined(__SSE2__)
    // Inline, 16 bytes at a time: the text between two markers is short for a call of memchr.
    // The first 64 bytes are looked at in one go, so that the usual short text costs no
    // mispredicted loop end.
    const __m128i wanted = _mm_set1_epi8(c);
    if (end - from >= 64) {
        auto mask = [&](int i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * i));
            return std::uint64_t(
                       static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted))))
                   << (16 * i);
        };
        if (const std::uint64_t found = mask(0) | mask(1) | mask(2) | mask(3))
            return from + __builtin_ctzll(found);
        from += 64;
    }
    for (; end - from >= 16; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if (const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(v, wanted)))
            return from + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    return static_cast<const char*>(std::memchr(from, c, std::size_t(end - from)));
}

// White space as is_white sees it, by table.
constexpr auto kWhite = [] {
    std::array<bool, 256> white{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        white[c] = true;
    return white;
}();

// The place of the first white space in text[0..held), or held.
inline std::size_t white_at(const char* text, std::size_t held) {
    std::size_t n = 0;
#if defined(__SSE2__)
    if (held >= 16) {
        // The first 16 characters at once: white space is ' ' or 9 to 13.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        const __m128i low = _mm_sub_epi8(v, _mm_set1_epi8(9));
        const __m128i white =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                         _mm_cmpeq_epi8(_mm_min_epu8(low, _mm_set1_epi8(4)), low));
        if (const auto found = static_cast<unsigned>(_mm_movemask_epi8(white)))
            return static_cast<std::size_t>(__builtin_ctz(found));
        n = 16;
    }
#endif
    while (n < held && !kWhite[static_cast<unsigned char>(text[n])])
        ++n;
    return n;
}

// Makes the n bytes at at (in the look-ahead buffer) the current marker token and the last
// marker.
inline void set_marker_token(const char* at, std::size_t n) {
    g_token.clear();
    const std::size_t room = n + 1 > 17 ? n + 1 : 17;
    if (g_last_marker.size() < room) g_last_marker.resize(room);
    if (n <= 16 && at + 16 <= g_ahead + g_held) {
        // A short marker: copied as 16 bytes (held, and both copies have the room), without a
        // call.
        std::memcpy(g_last_marker.data(), at, 16);
        g_token.append16(at, n);
    } else {
        std::memcpy(g_last_marker.data(), at, n);
        g_token.append(at, n);
    }
    g_last_marker[n] = 0;
    g_token_at = at;
}

// Whether the reader may take markers and text straight from the look-ahead buffer: the
// backslash is the only character that stops the text scan, so that no character needs a
// look-up, and no element is in progress.
inline bool plain_markers() {
    return g_scan.only_stop == '\\' &&
           !(g_scan.kind[static_cast<unsigned char>('\\')] & kScanLookUp) && g_element_left == 0;
}

// The longest element's length, at least 1: the characters step_char wants held.
inline std::size_t held_for(const Sequence* sequence) {
    const int longest = sequence->longest();
    return longest < 1 ? 1 : static_cast<std::size_t>(longest);
}

// Takes the usual marker token straight from the look-ahead buffer, as read_token would take
// it (see plain_markers): the pending backslash and the characters after it up to a white-space
// character, all held (with the longest element's length from the white space on, so that
// read_token would not have refilled), no longer than the token room. False, with nothing
// read, when read_token must do it.
bool take_plain_marker(const Sequence* sequence, std::size_t size) {
    if (g_pending != '\\' || !plain_markers()) return false;
    const char* text = g_ahead + g_read; // after the backslash
    const std::size_t held = g_held - g_read;
    const std::size_t n = white_at(text, held);
    const std::size_t keep = size >= 3 ? size - 2 : 1;
    if (n >= held || held - n < held_for(sequence) || n + 1 > keep) return false;
    set_marker_token(text - 1, n + 1);
    g_pending = static_cast<unsigned char>(text[n]);
    g_class = g_pending_class = sequence->char_class[g_pending];
    g_read += n + 1;
    return true;
}

// The length of the plain text that starts with the pending character: the words and other
// characters up to the next marker, element look-up or the end of the held characters, which
// the field takes as it would take them token by token. It ends before a word that may go on
// past it, and before a word longer than the token room (read_token cuts and reports that
// one). 0 when the next token needs read_token.
std::size_t plain_text_length(std::size_t size) {
    if (g_pending < 0 || g_element_left != 0 || is_marker_start(g_pending)) return 0;
    const std::size_t keep = size >= 3 ? size - 2 : 1;
    const char* text = g_ahead + g_read - 1; // the pending character is text[0]
    const std::size_t held = g_held - g_read + 1;
    auto kind = [text](std::size_t i) { return g_scan.kind[static_cast<unsigned char>(text[i])]; };
    auto is_word = [&](std::size_t i) {
        return i == 0 ? g_pending_class != kBreak : (kind(i) & kScanWord) != 0;
    };
    std::size_t n = 1;
    if (g_scan.only_stop >= 0) {
        // Usually only the backslash stops the scan.
        const char* stop = find_byte(text + 1, text + held, static_cast<char>(g_scan.only_stop));
        n = stop ? std::size_t(stop - text) : held;
    } else {
        while (n < held && !(kind(n) & (kScanMarker | kScanLookUp)))
            ++n;
    }
    if (n > keep) {
        // Up to the first word that is too long, if there is one. Such a word needs keep + 1
        // characters without a space: while every stretch of that size holds one, the scan
        // hops from the last space in it (when spaces end words, as they usually do).
        std::size_t from = 0;
        if (g_scan.kind[static_cast<unsigned char>(' ')] == 0 && !(text[0] == ' ' && is_word(0))) {
            while (n - from > keep) {
                const void* space = memrchr(text + from, ' ', keep + 1);
                if (space == nullptr) break;
                from = std::size_t(static_cast<const char*>(space) - text) + 1;
            }
        }
        if (n - from > keep) {
            // The length of the word that ends at i; none goes on from before `from`.
            std::size_t word = from == 0 && is_word(0) ? 1 : 0;
            for (std::size_t i = from == 0 ? 1 : from; i < n; ++i) {
                // word + 1 after a word character, else 0 (a mask: the branch would be
                // mispredicted at every word's ends).
                word = (word + 1) & (0 - std::size_t(kind(i) & kScanWord));
                if (word > keep) return i + 1 - word;
            }
        }
    }
    if (n < held && (kind(n) & kScanMarker)) return n; // a marker ends any word
    // A word just before a look-up or the end may go on: the run ends before it.
    while (n > 0 && is_word(n - 1))
        --n;
    return n;
}

// Adds text to the record's last field.
bool append_to_field(const char* text, std::size_t n) {
    auto* field = static_cast<char*>(g_record->slot[g_record->count]);
    std::size_t used = g_last_field_used;
    std::size_t need = used + n + 1;
    if (need > g_last_field_room) {
        std::size_t room = g_last_field_room * 2 > need ? g_last_field_room * 2 : need;
        void* grown = tag_realloc(field, room, __FILE__, __LINE__);
        if (grown == nullptr) return false;
        field = static_cast<char*>(grown);
        g_record->slot[g_record->count] = field;
        g_last_field_room = room;
        if (!g_field_blocks.empty()) g_field_blocks.back() = FieldBlock{field, room};
    }
    std::memcpy(field + used, text, n);
    field[used + n] = 0;
    g_last_field_used = need - 1;
    return true;
}

// Appends the plain text after the pending character to the record's last field, a run at a
// time (see plain_text_length). False when memory ran out: the run not added is then the
// current token, which the next call puts into the record first.
bool append_plain_text(const Sequence* sequence, std::size_t size) {
    while (std::size_t n = plain_text_length(size)) {
        const char* text = g_ahead + g_read - 1;
        if (!append_to_field(text, n)) {
            g_token.clear();
            g_token_at = nullptr;
            g_token.append(text, n);
            g_read += n - 1;
            advance(sequence);
            return false;
        }
        g_read += n - 1;
        advance(sequence);
    }
    return true;
}

void copy_out(char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return;
    std::size_t n = g_token.size() < size - 1 ? g_token.size() : size - 1;
    std::memcpy(buffer, g_token.data(), n);
    buffer[n] = 0;
}

// The room of a new field's block: 64 bytes, or the next power of two that holds need bytes,
// so that the spare blocks come in a few sizes.
std::size_t field_room(std::size_t need) {
    std::size_t room = 64;
    while (room < need)
        room *= 2;
    return room;
}

// A block of at least room bytes for a new field, and its room in *got: the last spare block
// (grown when it is too small), or a new one. Either way it counts as one allocation. nullptr
// when memory ran out; the spare blocks are then as they were.
char* take_field_block(std::size_t room, std::size_t* got) {
    if (g_spares == 0) {
        *got = room;
        return static_cast<char*>(tag_alloc(room, __FILE__, __LINE__));
    }
    FieldBlock& top = g_spare_blocks[g_spares - 1];
    if (top.room >= room) {
        // Counted and failed as the allocation it stands for.
        if (dos::heap_should_fail_reuse(room)) return nullptr;
    } else {
        void* grown = tag_realloc(top.block, room, __FILE__, __LINE__);
        if (grown == nullptr) return nullptr;
        top = FieldBlock{static_cast<char*>(grown), room};
    }
    --g_spares;
    *got = top.room;
    return top.block;
}

// Adds a new field to the record: the n bytes at text, then the run bytes at more (when they
// do not follow at once). False when memory ran out: the record is then as it was.
bool add_field(const char* text, std::size_t n, const char* more, std::size_t run) {
    const std::size_t length = n + run;
    std::size_t room = 0;
    char* field = take_field_block(field_room(length + 1), &room);
    if (field == nullptr) return false;
    if (more == text + n) {
        if (length <= 64 && text + 64 <= g_ahead + g_held) {
            std::memcpy(field, text, 64); // a short field as 64 bytes: the block has the room
        } else {
            std::memcpy(field, text, length);
        }
    } else {
        std::memcpy(field, text, n);
        std::memcpy(field + n, more, run);
    }
    field[length] = 0;
    if (list_append(&g_record, field) != 0) {
        if (g_spares < kMaxSpareBlocks)
            g_spare_blocks[g_spares++] = FieldBlock{field, room};
        else
            tag_free(field, __FILE__, __LINE__);
        return false;
    }
    g_field_blocks.push_back(FieldBlock{field, room});
    g_last_field_room = room;
    g_last_field_used = length;
    g_new_field = false;
    return true;
}

// Puts the current token into the record: a new field, or the end of the last one. A new
// field takes the plain text after the token too (see plain_text_length), in a block of the
// right room. False when memory ran out: the token is then still to be put, nothing more read.
bool put_token(const Sequence* sequence, std::size_t size) {
    if (g_new_field) {
        const std::size_t run = plain_text_length(size);
        const char* token =
            g_token_at != nullptr && g_token_at + g_token.size() == g_ahead + g_read - 1
                ? g_token_at
                : g_token.data();
        if (!add_field(token, g_token.size(), g_ahead + g_read - 1, run)) return false;
        if (run > 0) {
            g_read += run - 1;
            advance(sequence);
        }
        return true;
    }
    return append_to_field(g_token.data(), g_token.size());
}

// The loop of read_record for fields that are a marker take_plain_marker takes and a text
// that the next such marker ends, all held: they are put straight from the look-ahead buffer,
// with no token copied and no character stepped. It starts with the current token a marker
// that take_plain_marker took, and leaves the reader as take_plain_marker would after the
// marker it stopped at. 1 when that is the record marker, -1 when memory ran out for the field
// of the marker, 0 when read_record must go on token by token.
int put_plain_fields(const Sequence* sequence, std::size_t size, std::string_view record_text) {
    if (!g_new_field || g_token_kind != kTokenMarker || g_token_at == nullptr ||
        g_token_at + g_token.size() != g_ahead + g_read - 1 || g_pending < 0 || !plain_markers()) {
        return 0;
    }
    const char* const text = g_ahead;
    const std::size_t held = g_held;
    const std::size_t keep = size >= 3 ? size - 2 : 1;
    const std::size_t need = held_for(sequence);
    const std::size_t first = std::size_t(g_token_at - text);
    std::size_t p = first;      // the field's marker
    std::size_t m = g_read - 1; // the white space after it
    int result = 0;
    for (;;) {
        // The text runs to the next backslash, no longer than plain_text_length takes whole.
        const char* stop = find_byte(text + m + 1, text + held, '\\');
        if (stop == nullptr) break;
        const std::size_t q = std::size_t(stop - text);
        if (q - m > keep) break;
        // The marker there, as take_plain_marker takes it.
        const std::size_t w = q + 1 + white_at(text + q + 1, held - q - 1);
        if (w >= held || held - w < need || w - q > keep) break;
        if (!add_field(text + p, q - p, text + q, 0)) {
            result = -1;
            break;
        }
        g_new_field = true;
        p = q;
        m = w;
        if (same_marker({text + q, w - q}, record_text)) {
            result = 1;
            break;
        }
    }
    if (p != first) {
        set_marker_token(text + p, m - p);
        g_pending = static_cast<unsigned char>(text[m]);
        g_class = g_pending_class = sequence->char_class[g_pending];
        g_read = m + 1;
    }
    return result;
}

} // namespace

int next_input_token(const Sequence* sequence, char* buffer, std::size_t size) {
    int kind = read_token(sequence, size);
    copy_out(buffer, size);
    return kind;
}

void free_record(List* record) {
    list_free(record, list_release_block);
}

namespace {

// Frees the reader's record; the blocks of the fields it made are kept for the next record.
void release_record() {
    if (g_record == nullptr) return;
    for (std::int32_t i = 1; i <= g_record->count; ++i) {
        auto* field = static_cast<char*>(g_record->slot[i]);
        const std::size_t k = std::size_t(i - 1);
        if (k < g_field_blocks.size() && g_field_blocks[k].block == field &&
            g_field_blocks[k].room <= kMaxSpareRoom && g_spares < kMaxSpareBlocks) {
            g_spare_blocks[g_spares++] = g_field_blocks[k];
        } else {
            tag_free(field, __FILE__, __LINE__);
        }
    }
    g_record->count = 0;
    if (g_spare_list == nullptr && g_record->room == kNewListRoom)
        g_spare_list = g_record;
    else
        list_free(g_record, nullptr);
    g_record = nullptr;
    g_field_blocks.clear();
}

// An empty list for a new record, as list_new makes it: the kept one when there is one,
// counted and failed as the two allocations it stands for.
List* new_record_list() {
    if (g_spare_list == nullptr) return list_new();
    if (dos::heap_should_fail_reuse(sizeof(List)) ||
        dos::heap_should_fail_reuse(std::size_t(kNewListRoom) * sizeof(void*))) {
        message_text("Not enough memory for data structure!\n");
        wait_key();
        return nullptr;
    }
    List* list = g_spare_list;
    g_spare_list = nullptr;
    return list;
}

void free_spare_blocks() {
    for (std::size_t i = 0; i < g_spares; ++i)
        tag_free(g_spare_blocks[i].block, __FILE__, __LINE__);
    g_spares = 0;
    list_free(g_spare_list, nullptr);
    g_spare_list = nullptr;
}

} // namespace

void replace_record_field(List* record, std::int32_t i, char* field) {
    record->slot[i] = field;
    if (record == g_record && i >= 1 && std::size_t(i) <= g_field_blocks.size())
        g_field_blocks[std::size_t(i - 1)].block = nullptr;
}

int read_record(const Sequence* sequence, List** record, char* buffer, std::size_t size) {
    if (g_first_read) {
        g_first_read = false;
        read_token(sequence, size);
    }
    bool by_code = marker_of_records()[0] != '\\';
    if (g_new_record || g_token_kind == kTokenEnd) {
        release_record();
        *record = nullptr;
        if (by_code) {
            while (g_token_kind == kTokenMarker)
                read_token(sequence, size);
        }
        if (g_token_kind == kTokenEnd) {
            copy_out(buffer, size);
            return -1;
        }
        g_record = new_record_list();
        if (g_record == nullptr) return 1;
        g_new_record = false;
        g_new_field = true;
    }
    *record = g_record;
    update_scan_table(sequence);
    const std::string_view record_marker_text = marker_of_records();
    // The buffer gets the token the record stopped at (its own copy is made only then).
    for (;;) {
        if (!by_code) {
            const int plain = put_plain_fields(sequence, size, record_marker_text);
            if (plain != 0) {
                copy_out(buffer, size);
                if (plain > 0) g_new_record = true;
                return plain > 0 ? 0 : 1;
            }
        }
        if (!put_token(sequence, size) || !append_plain_text(sequence, size)) {
            copy_out(buffer, size);
            return 1;
        }
        int kind = take_plain_marker(sequence, size) ? (g_token_kind = kTokenMarker)
                                                     : read_token(sequence, size);
        if (kind == kTokenEnd) {
            copy_out(buffer, size);
            g_new_record = true;
            return 0;
        }
        if (kind == kTokenMarker) {
            if (by_code) {
                copy_out(buffer, size);
                g_new_record = true;
                return 0;
            }
            g_new_field = true;
            if (same_marker(g_token.view(), record_marker_text)) {
                copy_out(buffer, size);
                g_new_record = true;
                return 0;
            }
        }
    }
}

const char* last_marker() {
    return g_last_marker.data();
}

void reset_input() {
    close_input();
    g_name_index = 0;
    g_input_ended = false;
    tag_free(g_ahead, __FILE__, __LINE__);
    g_ahead = nullptr;
    g_room = g_read = g_held = 0;
    g_class = kBreak;
    g_element_left = 0;
    g_pending = -2;
    g_pending_class = kBreak;
    g_token.clear();
    g_token_at = nullptr;
    g_token_kind = kTokenEnd;
    g_last_marker.assign(1, 0);
    g_cut_reported = false;
    release_record();
    free_spare_blocks();
    g_first_read = true;
    g_new_record = true;
    g_new_field = true;
}
