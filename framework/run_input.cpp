// The driver's link to the framework's record input, collating sequence, keys and tests.
#include "framework/run_input.h"

#include "framework/ask.h"
#include "framework/coseq.h"
#include "framework/fields.h"
#include "framework/getinp.h"
#include "framework/key.h"
#include "framework/mshell.h"
#include "framework/output.h"
#include "framework/rkycre.h"
#include "framework/sseq.h"
#include "framework/utilit.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "platform/dos/streams.h"

namespace {

// Used for reading, for record keys and for the bounds, so build_collating_sequence has to succeed
// before any of these.
Sequence* sequence = nullptr;
List* current = nullptr; // the reader's record
List* select_tests = nullptr;
// A null bound leaves that side of the key range open.
KeyRecord* low_key = nullptr;
KeyRecord* high_key = nullptr;
std::vector<char> token_buffer;

// A list of tagged copies of the strings; null for an empty list when `null_if_empty`.
List* string_list(const std::vector<std::string>& strings, bool null_if_empty) {
    if (strings.empty() && null_if_empty) return nullptr;
    List* list = list_new();
    if (list == nullptr) exit_program(1, false);
    for (const std::string& s : strings) {
        char* copy = TAG_STRDUP(s.c_str());
        if (copy == nullptr || list_insert(&list, copy, 0) != 0)
            out_of_memory("\nOut of memory in creating a list of names.\n");
    }
    return list;
}

void free_strings(List* list) {
    if (list != nullptr) list_free(list, list_release_block);
}

char* copy_text(const std::string& s) {
    char* copy = TAG_STRDUP(s.c_str());
    if (copy == nullptr) out_of_memory("\nOut of memory in creating a marker.\n");
    return copy;
}

// Gives old a fresh copy of s; old must be null or a tagged block that this code may free.
void replace(char*& old, const std::string& s) {
    if (old != nullptr) TAG_FREE(old);
    old = copy_text(s);
}

// The key of a range bound. A bound without text is no bound: an answer file writes an unset
// bound as an empty line, and an empty high key would otherwise shut out every record.
KeyRecord* bound_key(const std::optional<std::string>& text) {
    if (!text || text->find_first_not_of(" \t") == std::string::npos) return nullptr;
    return make_text_key(sequence, text->c_str(), false,
                         static_cast<std::size_t>(settings.max_key_size));
}

} // namespace

// Replaces the current sequence only after the new one is built, so a failed build reports the
// error and leaves the earlier sequence in use.
bool build_collating_sequence(const SequenceSource& source) {
    List* main = string_list(source.main, false);
    List* secondary = string_list(source.secondary, true);
    List* ignore = string_list(source.ignore, true);
    List* breaks = string_list(source.breaks, true);
    Sequence* built = build_sequence(source.fold_case, source.right_to_left, main, secondary,
                                     ignore, breaks, source.equivalence);
    // The lists are needed only during the build and are freed before the result is checked, so
    // both outcomes release them.
    for (List* l : {main, secondary, ignore, breaks})
        free_strings(l);
    if (built == nullptr) {
        report_sequence_error();
        return false;
    }
    if (sequence != nullptr) free_sequence(sequence);
    sequence = built;
    return true;
}

// The names are copied into a new list, which becomes the framework's input_files; the earlier
// list is freed first.
void open_first_input(const std::string& prompt) {
    free_strings(input_files);
    input_files = string_list(input_names, false);
    interactive_inputs = inputs_asked ? 1 : 0;
    open_next_input(nullptr, prompt.c_str());
    if (!inputs_asked) input_files = list_trim(input_files);
}

// Copies the settings into the globals that the reader, the key builder and the selection read.
// Old values are freed first, so it can be called again for another run. Later changes to the
// settings do not reach those globals until the next call.
void start_reading() {
    replace(record_marker, settings.record_marker());
    // The marker of reference 0 is not copied here: reference_markers[0] takes that of reference 1
    // and reference_markers[1] that of reference 2. The kinds below keep their own numbers.
    for (int r = 0; r < 2; ++r)
        replace(reference_markers[r], settings.references[r + 1].marker);
    for (int r = 0; r < 3; ++r)
        reference_kinds[r] = settings.references[r].kind;
    free_strings(record_key_markers);
    // Null, not an empty list, stands for no markers: build_record_key tests for null to report
    // the missing record key.
    record_key_markers = settings.record_key_markers.empty()
                             ? nullptr
                             : string_list(settings.record_key_markers, false);
    key_start = settings.key_start;
    if (select_tests != nullptr) list_free(select_tests, free_select_test);
    select_tests = nullptr;
    if (!settings.select_tests.empty()) {
        select_tests = list_new();
        if (select_tests == nullptr) exit_program(1, false);
        for (const SelectionEntry& e : settings.select_tests) {
            // A test that looks in every field carries no marker.
            SelectTest* t = new_select_test(
                e.flags, (e.flags & kTestAnyField) ? nullptr : e.marker.c_str(), e.text.c_str());
            if (t == nullptr || list_insert(&select_tests, t, 0) != 0)
                out_of_memory("\nOut of memory in creating selection tests.\n");
        }
        select_tests = list_trim(select_tests);
    }
    // The token buffer has at least 3 bytes: a maximum key size of 2, 0 or a negative number gives
    // 3, while 10 gives 10.
    std::size_t size = settings.max_key_size > 2 ? std::size_t(settings.max_key_size) : 3;
    token_buffer.assign(size, '\0');
}

// Fills view with pointers to the fields of current, not copies; the list counts from 1 and the
// view from 0. Without a current record the view is empty. The reader's status is passed on
// unchanged.
int read_next_record(Record& view) {
    int status = read_record(sequence, &current, token_buffer.data(), token_buffer.size());
    view.resize(current != nullptr ? static_cast<std::size_t>(current->count) : 0);
    if (current != nullptr) {
        for (std::int32_t i = 1; i <= current->count; ++i)
            view[static_cast<std::size_t>(i - 1)] = current->get<char>(i);
    }
    return status;
}

// Compares pointers, not text: a field edited in place keeps its pointer and needs nothing, while
// a new string is handed to the current record. The view must not hold more fields than that
// record.
void store_fields(const Record& view) {
    for (std::size_t i = 0; i < view.size(); ++i)
        if (current->slot[i + 1] != view[i])
            replace_record_field(current, static_cast<std::int32_t>(i + 1), view[i]);
}

// The current record belongs to the reader, so after reset_input its pointer is only dropped, not
// freed. The other pointers are set to null once released, so a second call does not free them
// again.
void release_run_state() {
    reset_input();
    current = nullptr;
    free_strings(input_files);
    input_files = nullptr;
    free_strings(record_key_markers);
    record_key_markers = nullptr;
    auto drop = [](char*& marker) {
        if (marker != nullptr) TAG_FREE(marker);
        marker = nullptr;
    };
    drop(record_marker);
    drop(reference_markers[0]);
    drop(reference_markers[1]);
    if (select_tests != nullptr) list_free(select_tests, free_select_test);
    select_tests = nullptr;
    if (low_key != nullptr) free_key(low_key);
    if (high_key != nullptr) free_key(high_key);
    low_key = high_key = nullptr;
    if (sequence != nullptr) free_sequence(sequence);
    sequence = nullptr;
    token_buffer.clear();
}

// Needs the collating sequence, since the bounds are keyed with it. The bound texts are used up
// here: a second call without new texts in the settings leaves the range open on both sides.
void make_key_bounds() {
    if (low_key) free_key(low_key);
    if (high_key) free_key(high_key);
    low_key = bound_key(settings.low_key);
    high_key = bound_key(settings.high_key);
    settings.low_key.reset();
    settings.high_key.reset();
}

// Judges current, not the view passed in. The key is built only when a bound is set, so a run
// without bounds needs no record key markers here.
bool record_selected(const Record&) {
    if (low_key != nullptr || high_key != nullptr) {
        KeyRecord* key =
            make_record_key(sequence, current, static_cast<std::size_t>(settings.max_key_size));
        if (key == nullptr) out_of_memory("\nOut of memory in creating a record key.\n");
        // Both ends belong to the range: a key equal to the low or the high bound is in.
        bool in = (low_key == nullptr || compare_keys(key, low_key) >= 0) &&
                  (high_key == nullptr || compare_keys(key, high_key) <= 0);
        free_key(key);
        if (!in) return false;
    }
    if (select_tests != nullptr && select_tests->count > 0 &&
        !select_record(current, select_tests, sequence->folds_case()))
        return false;
    return true;
}

const Sequence* run_sequence() {
    return sequence;
}

const List* current_record() {
    return current;
}

// Returns the next selected record. A status of -2 marks the first call, the only one that looks
// for a header. Any other nonzero status is kept, so later calls return false without reading.
bool RecordSupply::next(Record& record) {
    if (read_status == -2) {
        read_status = static_cast<int16_t>(read_next_record(record));
        if (read_status != 0) return false;
        // A first record that begins with \id is kept as the header; it is neither counted nor
        // tested.
        if (field_has_marker(record[0], "\\id")) {
            header.assign(record.begin(), record.end());
            read_status = static_cast<int16_t>(read_next_record(record));
        }
    } else if (read_status == 0) {
        read_status = static_cast<int16_t>(read_next_record(record));
    }
    // Rejected records count as read but not as selected: of three records with the second
    // rejected, the second call returns the third, with 3 read and 2 selected.
    while (read_status == 0) {
        ++records_read;
        if (record_selected(record)) {
            ++records_selected;
            return true;
        }
        read_status = static_cast<int16_t>(read_next_record(record));
    }
    return false;
}

// Meant for after next has returned false: status 1 ends the program with the record's first field
// in the message, and other statuses pass.
void RecordSupply::check_overflow(const Record& record) const {
    if (read_status != 1) return;
    message("\nRecord overflowed memory!\n%s\n", record.empty() ? "" : record[0]);
    exit_program(1, false);
}

void show_progress(std::int32_t selected, std::int32_t written, const char* end) {
    if (screen_output_active() || silent) return;
    // Goes to the error stream, so the counts do not mix with records written to standard output.
    // The counts are padded to five places, and end supplies whatever follows them.
    dos::fprintf(dos::std_err(), "%5" PRId32 " records selected, %5" PRId32 " records written%s",
                 selected, written, end);
}

void report_counts(std::int32_t in, std::int32_t out) {
    // The longest line, with a count of -2147483648, takes 24 characters and its terminator.
    char line[64];
    std::snprintf(line, sizeof line, "%" PRId32 " Records in\n", in);
    out_report(line);
    std::snprintf(line, sizeof line, "%" PRId32 " Records out\n", out);
    out_report(line);
}
