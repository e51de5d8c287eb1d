// The answer-file fields every analysis program reads, and where each one is stored.
#include "framework/settings.h"

#include "framework/ask.h"
#include "framework/outini.h"
#include "framework/run_input.h"
#include "framework/utilit.h"

#include "data/sequences/default_sequence.h"

AnalysisSettings settings;

// This runs whenever an AnalysisSettings is constructed, because the member initialiser of
// `sequence` calls it. Only the main list is filled; case folding, direction and the equivalence
// character keep the initial values of SequenceSource.
SequenceSource AnalysisSettings::default_sequence() {
    SequenceSource s;
    s.main = yx_data::default_main_sequence();
    return s;
}

std::vector<std::string> list_or_none(std::optional<std::vector<std::string>> list) {
    return list ? std::move(*list) : std::vector<std::string>{};
}

namespace {

// The source is collected in a local and moved into the settings as a whole, so a field that
// leaves out a list ends with that list empty, not with the default one.
void read_cseq(AnswerFile& f) {
    SequenceSource s;
    s.fold_case = f.read_number() != 0;
    s.right_to_left = f.read_number() != 0;
    // Only a result of 0 is taken as an equivalence character, and of that token only the first
    // character counts; otherwise '=' stays.
    if (f.next_token(false) == 0) {
        s.equivalence = f.token()[0];
        f.next_token(false);
    }
    s.main = list_or_none(f.read_list("\\m", false));
    s.secondary = list_or_none(f.read_list("\\s", false));
    s.ignore = list_or_none(f.read_list("\\i", false));
    s.breaks = list_or_none(f.read_list("\\b", false));
    // A bar in a main or secondary element switches in_text_codes on for the run; the ignore and
    // break lists are not looked at, and nothing here switches it off.
    for (const auto* list : {&s.main, &s.secondary})
        for (const std::string& e : *list)
            if (e.find('|') != std::string::npos) in_text_codes = true;
    settings.sequence = std::move(s);
    settings.sequence_given = true;
    if (!build_collating_sequence(settings.sequence)) f.fail();
}

// The markers are stored in the order of the file; program_setup sorts them later.
void read_fsel(AnswerFile& f) {
    settings.field_select_number = f.read_number();
    f.next_token(false);
    settings.field_select = list_or_none(f.read_list("\\f", true));
}

void read_ford(AnswerFile& f) {
    settings.field_order = list_or_none(f.read_list("\\ford", true));
}

void read_rkey(AnswerFile& f) {
    settings.record_key_markers = list_or_none(f.read_list("\\rkey", true));
}

// The parts are recognised only in the order \l, \h, \s. Both bounds are reset first, so an absent
// one is open, while the tests given before are replaced only when at least one \s follows.
void read_rsel(AnswerFile& f) {
    f.next_token(false);
    settings.low_key.reset();
    settings.high_key.reset();
    if (f.token() == "\\l" && !f.at_end()) settings.low_key = f.read_line_value();
    if (f.token() == "\\h" && !f.at_end()) settings.high_key = f.read_line_value();
    if (f.token() == "\\s" && !f.at_end()) {
        std::vector<SelectionEntry> tests;
        while (f.token() == "\\s" && !f.at_end()) {
            SelectionEntry e;
            e.flags = static_cast<uint8_t>(f.read_number());
            // With bit 4 set no marker is read: flags 5 (4 and 1) go straight to the pattern,
            // flags 1 read a marker first.
            if ((e.flags & 4) == 0) {
                f.next_token(true);
                e.marker = f.token();
            }
            e.text = f.read_line_value().value_or("");
            tests.push_back(std::move(e));
        }
        settings.select_tests = std::move(tests);
    }
}

// Kinds 1 to 3 are followed by the marker itself, kinds 4 to 6 by its character code. For example,
// 5 with code 42 gives the marker "*", kind 2, named.
void read_reference(AnswerFile& f, Reference& ref) {
    int16_t k = f.read_number();
    if (k >= 1 && k <= 3) {
        f.next_token(true);
        ref.marker = f.token();
        ref.kind = k;
        ref.named = k == 1;
    } else if (k >= 4 && k <= 6) {
        int16_t code = f.read_number();
        ref.marker = std::string(1, static_cast<char>(code));
        ref.kind = static_cast<int16_t>(k - 3);
        ref.named = true;
    } else {
        // A kind above 6 still comes with its character code: read it, so that the rest of
        // the field stays in step. The marker given before is kept.
        if (k > 6) f.read_number();
        f.report("Invalid marker kind after \\in\n");
    }
}

void read_inp(AnswerFile& f) {
    settings.max_key_size = f.read_number();
    // Words are cut at two less than the key size: a size below 3 leaves no room at all.
    if (settings.max_key_size < 3) {
        message("Maximum key size %d too small; 81 used\n", settings.max_key_size);
        settings.max_key_size = 81;
    }
    for (Reference& ref : settings.references)
        read_reference(f, ref);
    f.next_token(false);
}

void read_ifil(AnswerFile& f) {
    // Without a list the input names stay as they were, unlike the fields that go through
    // list_or_none.
    if (auto list = f.read_list("\\ifil", false)) input_names = std::move(*list);
}

void read_out(AnswerFile& f) {
    f.read_output_descriptor(output(0));
    if (f.token() == "\\out" && !f.at_end()) {
        OutputDescriptor second;
        second.kind = 1;
        f.read_output_descriptor(second);
        set_output(1, std::move(second));
    } else {
        drop_output(1);
    }
}

void read_sort(AnswerFile& f) {
    settings.sort_first = f.read_number();
    settings.key_start = static_cast<uint8_t>(f.read_number());
    settings.blank_lines = f.read_number();
    f.next_token(false);
}

void read_fnt(AnswerFile& f) {
    if (f.next_token(false) >= 0) font_file = f.token();
    f.next_token(false);
}

} // namespace

FieldHandlers analysis_field_handlers() {
    FieldHandlers h;
    // The fill has to come first, since it overwrites every slot.
    h.fill(skip_answer_field);
    h[field_cseq] = read_cseq;
    h[field_fsel] = read_fsel;
    h[field_ford] = read_ford;
    h[field_rsel] = read_rsel;
    h[field_rkey] = read_rkey;
    h[field_inp] = read_inp;
    h[field_ifil] = read_ifil;
    h[field_out] = read_out;
    h[field_sort] = read_sort;
    h[field_fnt] = read_fnt;
    return h;
}
