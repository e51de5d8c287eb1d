/*
 * Holds the one document being edited and the rules that give it defaults suited to its program
 * type. A reset builds a fresh document and moves it over the old one; apply_type_output_format
 * can settle the output format again later, but yields to a flag that out_read marks as read from
 * a file. The window copy procedures are kept here as a set and replaced as a whole.
 */
#include "orva/document.h"

#include "orva/internal/answer_file.h"
#include "orva/internal/entry_text.h"
#include "toolkit/toolkit.h"

Document the_doc;

namespace {

WindowCopies g_window_copies;

} // namespace

void doc_reset(Document& doc) {
    Document fresh;
    fresh.program_type = doc.program_type;
    // The names are moved out of doc, which is overwritten as a whole at the end; anything else
    // that should survive a reset must be carried over here too.
    fresh.doc_name = std::move(doc.doc_name);
    fresh.doc_file = std::move(doc.doc_file);

    for (char c = 'A'; c <= 'Z'; ++c)
        fresh.cseq_main.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c)
        fresh.cseq_main.emplace_back(1, c);
    fresh.input_levels = {InputLevel{3, "\\w"}, InputLevel{3, "\\d"}, InputLevel{3, "\\p"}};
    fresh.input_kind = 1;
    fresh.max_key_size = 2048;
    fresh.record_keys = {fresh.input_levels[0].marker};
    // With the defaults above (input kind 1, formatting off) this is the same choice as
    // apply_type_output_format makes, so type 1 needs no further test here.
    bool std_format = fresh.program_type == 1 || fresh.program_type == 5;
    for (OutputDesc& out : fresh.outputs)
        out.std_format = std_format;
    fresh.temp_file_1 = orva_internal::entry_text(113);
    fresh.temp_file_2 = orva_internal::entry_text(114);
    fresh.doc_changed = false;
    doc = std::move(fresh);
}

std::string ensure_extension(std::string_view name) {
    return orva_internal::shown_name(orva_internal::answer_file_name(name));
}

std::string template_path() {
    std::string path;
    if (find_on_path("PATH", "ORVA.ANT", &path)) return path;
    return "ORVA.ANT";
}

void apply_type_output_format(Document& doc) {
    if (doc.out_read) return;
    bool std_format =
        doc.program_type == 5 || (doc.program_type == 1 && doc.input_kind == 1 && !doc.ffrm_on);
    for (OutputDesc& out : doc.outputs)
        out.std_format = std_format;
}

void forget_typeless_output(Document& doc) {
    if (doc.program_type == 0) doc.out_read = false;
}

void release_memory() {
    for (int stage = 1; stage <= 4; ++stage)
        tk_low_memory(stage);
}

void set_window_copies(WindowCopies copies) {
    g_window_copies = copies;
}

const WindowCopies& window_copies() {
    return g_window_copies;
}
