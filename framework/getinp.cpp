#include "framework/getinp.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "framework/coseq.h"
#include "framework/fields.h"
#include "framework/internal/record_reader.h"
#include "framework/mshell.h"
#include "framework/outini.h"
#include "framework/sqelfind.h"
#include "framework/sseq.h"
#include "framework/utilit.h"
#include "platform/dos/console.h"
#include "platform/dos/memory.h"
#include "platform/dos/names.h"
#include "platform/dos/streams.h"

using record_input::reader;

InputList input_list;

void reset_input_list() {
    list_free(input_list.input_files, list_release_block);
    input_list = InputList{};
}

const char* const kNextInputPrompt = "\n\aNext input (<ENTER> if no more)? ";

namespace {

// Input position.
dos::Stream* g_input = nullptr;
bool g_input_is_stdin = false;
std::string g_input_name;      // as given, for messages
std::int32_t g_name_index = 0; // index of the current name in input_files, 0 before the first
bool g_input_ended = false;    // no further input after the current stream

constexpr std::size_t kAheadMin = 16 * 1024; // the least room of the look-ahead buffer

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

} // namespace

// ---- input files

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

// ---- the look-ahead buffer and characters

namespace record_input {

Reader reader;
bool use_fast_path = true;

void fill_ahead(const Sequence* sequence) {
    Reader& r = reader;
    const std::size_t longest = held_for(sequence);
    std::size_t want = longest * 5 > kAheadMin ? longest * 5 : kAheadMin;
    if (r.room < want + 1) {
        void* grown = tag_realloc(r.ahead, want + 1, __FILE__, __LINE__);
        if (grown == nullptr) out_of_memory("\nOut of memory in creating input buffer\n");
        r.ahead = static_cast<char*>(grown);
        r.room = want + 1;
        r.token_at = nullptr; // the buffer may have moved
    }
    if (r.held - r.read >= longest) return;
    r.token_at = nullptr;
    std::memmove(r.ahead, r.ahead + r.read, r.held - r.read);
    r.held -= r.read;
    r.file_start = r.file_start >= r.read && r.file_start != std::string_view::npos
                       ? r.file_start - r.read
                       : std::string_view::npos;
    r.read = 0;
    while (r.held < r.room - 1 && !g_input_ended) {
        if (g_input == nullptr) {
            // No stream: the first input was never opened, or a file has just ended.
            if (r.held > 0) break; // characters of two files never stand together
            if (open_next_input(nullptr, kNextInputPrompt) == nullptr) break;
            r.file_start = 0;
        }
        std::size_t got = dos::fread(r.ahead + r.held, 1, r.room - 1 - r.held, g_input);
        // A read that failed (the critical-error prompt answered Fail or Ignore) is no end of
        // the file: going on would give a shortened output as if it were whole.
        if (dos::ferror(g_input)) {
            message("\nError reading input file %s\n", g_input_name.c_str());
            exit_program(1, false);
        }
        char* end = r.ahead + r.held + got;
        for (char* nul = r.ahead + r.held;
             (nul = static_cast<char*>(std::memchr(nul, 0, std::size_t(end - nul)))) != nullptr;) {
            message_text("\nNUL character found in input file. The YX programs cannot "
                         "handle NUL characters\nin the input. Converting the NUL "
                         "character to a space.\n");
            *nul = ' ';
        }
        r.held += got;
        if (got == 0) {
            // The end of this file: the next one is opened once the held characters are used.
            if (!g_input_is_stdin) dos::fclose(g_input);
            g_input = nullptr;
            g_input_is_stdin = false;
            if (r.held > 0) break;
            if (open_next_input(nullptr, kNextInputPrompt) == nullptr) break;
            r.file_start = 0;
        } else if (r.held - r.read >= longest) {
            break; // enough for now; a short read from a terminal must not block
        }
    }
    r.ahead[r.held] = 0;
}

} // namespace record_input

int next_char(const Sequence* sequence) {
    return record_input::step_char(sequence);
}

int char_class() {
    return reader.char_class;
}

// ---- tokens

namespace record_input {

void note_marker_starts() {
    auto first = [](const char* m) { return m && m[0] ? static_cast<unsigned char>(m[0]) : -1; };
    reader.marker_first[0] = first(marker_of_records());
    reader.marker_first[1] = first(reference_markers[0]);
    reader.marker_first[2] = first(reference_markers[1]);
}

namespace {

inline bool pending_is_word() {
    return reader.pending >= 0 && reader.pending_class != kBreak;
}

void report_cut(std::size_t keep) {
    if (reader.cut_reported) return;
    reader.cut_reported = true;
    message("\nThe maximum word size of %zu has been exceeded on the word\n%s\nTruncating the "
            "word to %zu characters.\nIncrease the maximum key size in the \\inp field of the "
            "answer file to\ncorrect this problem.\n",
            keep, reader.token.c_str(), keep);
}

void note_last_marker() {
    Reader& r = reader;
    if (r.last_marker.size() < r.token.size() + 1) r.last_marker.resize(r.token.size() + 1);
    std::memcpy(r.last_marker.data(), r.token.data(), r.token.size());
    r.last_marker[r.token.size()] = 0;
}

} // namespace

// The rules of the tokens. A token that starts with the first character of the record marker
// or of a reference marker is a marker; a backslash marker runs on to the next white space. A word
// is a run of characters that belong to elements of the sequence, and holds a main element (a class
// above 32) unless it is only of secondary elements; anything else is a run of other characters.
// Words and markers keep `token_room(size)` characters (the first cut is reported once), and
// a run of other characters is split there.
int read_token(const Sequence* sequence, std::size_t size) {
    Reader& r = reader;
    const std::size_t keep = token_room(size);
    note_marker_starts();
    r.token.clear();
    r.token_at = nullptr;
    if (r.pending == -1) return r.token_kind = kTokenEnd;
    if (r.pending == -2) advance(sequence);
    if (r.pending == -1) return r.token_kind = kTokenEnd;

    if (is_marker_start(r.pending)) {
        const bool backslash = r.pending == '\\';
        r.token.push_back(static_cast<char>(r.pending));
        advance(sequence);
        if (backslash) {
            bool cut = false;
            while (r.pending >= 0 && !is_white(r.pending)) {
                if (r.token.size() < keep) {
                    r.token.push_back(static_cast<char>(r.pending));
                } else {
                    cut = true;
                }
                advance(sequence);
            }
            if (cut) report_cut(keep);
        }
        note_last_marker();
        return r.token_kind = kTokenMarker;
    }

    if (!pending_is_word()) {
        do {
            r.token.push_back(static_cast<char>(r.pending));
            advance(sequence);
        } while (r.pending >= 0 && !pending_is_word() && !is_marker_start(r.pending) &&
                 r.token.size() < keep);
        return r.token_kind = kTokenOther;
    }

    bool main_element = false;
    bool cut = false;
    // A backslash that is a word character goes on with the word: a backslash marker begins
    // only where a token begins (a file's first character begins one). A marker given as one
    // character ends a word wherever it is.
    while (pending_is_word() &&
           !(is_marker_start(r.pending) && (r.pending != '\\' || pending_starts_file()))) {
        if (r.token.size() < keep) {
            r.token.push_back(static_cast<char>(r.pending));
            if (r.pending_class > 32) main_element = true;
        } else {
            cut = true;
        }
        advance(sequence);
    }
    if (cut) report_cut(keep);
    return r.token_kind = main_element ? kTokenWord : kTokenOther;
}

} // namespace record_input

namespace {

void copy_out(char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return;
    const record_input::Token& token = reader.token;
    const std::size_t n = token.size() < size - 1 ? token.size() : size - 1;
    std::memcpy(buffer, token.data(), n);
    buffer[n] = 0;
}

} // namespace

int next_input_token(const Sequence* sequence, char* buffer, std::size_t size) {
    const int kind = record_input::read_token(sequence, size);
    copy_out(buffer, size);
    return kind;
}

// ---- records

namespace record_input {

namespace {

constexpr std::size_t kMaxSpareRoom = 4096; // longer fields give their blocks back
constexpr std::int32_t kNewListRoom = 128;  // the room list_new gives a list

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
    Reader& r = reader;
    if (r.spares == 0) {
        *got = room;
        return static_cast<char*>(tag_alloc(room, __FILE__, __LINE__));
    }
    FieldBlock& top = r.spare_blocks[r.spares - 1];
    if (top.room >= room) {
        // Counted and failed as the allocation it stands for.
        if (dos::heap_should_fail_reuse(room)) return nullptr;
    } else {
        void* grown = tag_realloc(top.block, room, __FILE__, __LINE__);
        if (grown == nullptr) return nullptr;
        top = FieldBlock{static_cast<char*>(grown), room};
    }
    --r.spares;
    *got = top.room;
    return top.block;
}

} // namespace

bool add_field(const char* text, std::size_t n, const char* more, std::size_t run) {
    Reader& r = reader;
    const std::size_t length = n + run;
    std::size_t room = 0;
    char* field = take_field_block(field_room(length + 1), &room);
    if (field == nullptr) return false;
    if (more == text + n && length <= 64 && text + 64 <= r.ahead + r.held) {
        // A short field held whole in the look-ahead buffer (as the fast path puts them) is
        // copied as 64 bytes: its block has the room, and a copy of a fixed size needs no call.
        std::memcpy(field, text, 64);
    } else {
        std::memcpy(field, text, n);
        if (run > 0) std::memcpy(field + n, more, run);
    }
    field[length] = 0;
    if (list_append(&r.record, field) != 0) {
        if (r.spares < kMaxSpareBlocks)
            r.spare_blocks[r.spares++] = FieldBlock{field, room};
        else
            tag_free(field, __FILE__, __LINE__);
        return false;
    }
    r.field_blocks.push_back(FieldBlock{field, room});
    r.last_field_room = room;
    r.last_field_used = length;
    r.new_field = false;
    return true;
}

bool append_to_field(const char* text, std::size_t n) {
    Reader& r = reader;
    auto* field = static_cast<char*>(r.record->slot[r.record->count]);
    const std::size_t used = r.last_field_used;
    const std::size_t need = used + n + 1;
    if (need > r.last_field_room) {
        const std::size_t room = r.last_field_room * 2 > need ? r.last_field_room * 2 : need;
        void* grown = tag_realloc(field, room, __FILE__, __LINE__);
        if (grown == nullptr) return false;
        field = static_cast<char*>(grown);
        r.record->slot[r.record->count] = field;
        r.last_field_room = room;
        if (!r.field_blocks.empty()) r.field_blocks.back() = FieldBlock{field, room};
    }
    std::memcpy(field + used, text, n);
    field[used + n] = 0;
    r.last_field_used = need - 1;
    return true;
}

namespace {

// One step of read_record token by token: puts the current token into the record (a new
// field, or the end of the last one) and reads the next token into *kind. False when memory
// ran out: the token is then still to be put, nothing more read.
bool plain_step(const Sequence* sequence, std::size_t size, int* kind) {
    const Token& token = reader.token;
    const bool put = reader.new_field ? add_field(token.data(), token.size(), nullptr, 0)
                                      : append_to_field(token.data(), token.size());
    if (!put) return false;
    *kind = read_token(sequence, size);
    return true;
}

// Frees the reader's record; the blocks of the fields it made are kept for the next record.
void release_record() {
    Reader& r = reader;
    if (r.record == nullptr) return;
    for (std::int32_t i = 1; i <= r.record->count; ++i) {
        auto* field = static_cast<char*>(r.record->slot[i]);
        const std::size_t k = std::size_t(i - 1);
        if (k < r.field_blocks.size() && r.field_blocks[k].block == field &&
            r.field_blocks[k].room <= kMaxSpareRoom && r.spares < kMaxSpareBlocks) {
            r.spare_blocks[r.spares++] = r.field_blocks[k];
        } else {
            tag_free(field, __FILE__, __LINE__);
        }
    }
    r.record->count = 0;
    if (r.spare_list == nullptr && r.record->room == kNewListRoom)
        r.spare_list = r.record;
    else
        list_free(r.record, nullptr);
    r.record = nullptr;
    r.field_blocks.clear();
}

// An empty list for a new record, as list_new makes it: the kept one when there is one,
// counted and failed as the two allocations it stands for.
List* new_record_list() {
    Reader& r = reader;
    if (r.spare_list == nullptr) return list_new();
    if (dos::heap_should_fail_reuse(sizeof(List)) ||
        dos::heap_should_fail_reuse(std::size_t(kNewListRoom) * sizeof(void*))) {
        message_text("Not enough memory for data structure!\n");
        wait_key();
        return nullptr;
    }
    List* list = r.spare_list;
    r.spare_list = nullptr;
    return list;
}

void free_spare_blocks() {
    Reader& r = reader;
    for (std::size_t i = 0; i < r.spares; ++i)
        tag_free(r.spare_blocks[i].block, __FILE__, __LINE__);
    r.spares = 0;
    list_free(r.spare_list, nullptr);
    r.spare_list = nullptr;
}

} // namespace

} // namespace record_input

void free_record(List* record) {
    list_free(record, list_release_block);
}

void replace_record_field(List* record, std::int32_t i, char* field) {
    record->slot[i] = field;
    std::vector<record_input::FieldBlock>& blocks = reader.field_blocks;
    if (record == reader.record && i >= 1 && std::size_t(i) <= blocks.size())
        blocks[std::size_t(i - 1)].block = nullptr;
}

int read_record(const Sequence* sequence, List** record, char* buffer, std::size_t size) {
    using namespace record_input;
    Reader& r = reader;
    if (r.first_read) {
        r.first_read = false;
        read_token(sequence, size);
    }
    const bool by_code = marker_of_records()[0] != '\\';
    if (r.new_record || r.token_kind == kTokenEnd) {
        release_record();
        *record = nullptr;
        if (by_code) {
            while (r.token_kind == kTokenMarker)
                read_token(sequence, size);
        }
        if (r.token_kind == kTokenEnd) {
            copy_out(buffer, size);
            return -1;
        }
        r.record = new_record_list();
        if (r.record == nullptr) return 1;
        r.new_record = false;
        r.new_field = true;
    }
    *record = r.record;
    const std::string_view record_text = marker_of_records();
    const bool fast = use_fast_path && !by_code;
    // The buffer gets the token the record stopped at.
    for (;;) {
        int kind = kTokenEnd;
        const bool stepped = fast ? fast_step(sequence, size, record_text, &kind)
                                  : plain_step(sequence, size, &kind);
        if (!stepped) {
            copy_out(buffer, size);
            return 1;
        }
        if (kind == kTokenEnd) {
            copy_out(buffer, size);
            r.new_record = true;
            return 0;
        }
        if (kind == kTokenMarker) {
            r.new_field = true;
            if (by_code || same_marker(r.token.view(), record_text)) {
                copy_out(buffer, size);
                r.new_record = true;
                return 0;
            }
        }
    }
}

const char* last_marker() {
    return reader.last_marker.data();
}

void reset_input() {
    close_input();
    g_name_index = 0;
    g_input_ended = false;
    record_input::release_record();
    record_input::free_spare_blocks();
    tag_free(reader.ahead, __FILE__, __LINE__);
    reader = record_input::Reader{};
}
