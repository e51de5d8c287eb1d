#include "orva/document.h"

#include "orva/internal/entry_text.h"
#include "toolkit/toolkit.h"

Document the_doc;

namespace {

WindowCopies g_window_copies;

} // namespace

void doc_reset(Document& doc) {
    Document fresh;
    fresh.program_type = doc.program_type;
    fresh.doc_name = std::move(doc.doc_name);

    for (char c = 'A'; c <= 'Z'; ++c)
        fresh.cseq_main.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c)
        fresh.cseq_main.emplace_back(1, c);
    fresh.input_levels = {InputLevel{3, "\\w"}, InputLevel{3, "\\d"}, InputLevel{3, "\\p"}};
    fresh.input_kind = 1;
    fresh.max_key_size = 2048;
    fresh.record_keys = {fresh.input_levels[0].marker};
    bool std_format = fresh.program_type == 1 || fresh.program_type == 5;
    for (OutputDesc& out : fresh.outputs)
        out.std_format = std_format;
    fresh.temp_file_1 = orva_internal::entry_text(113);
    fresh.temp_file_2 = orva_internal::entry_text(114);
    fresh.doc_changed = false;
    doc = std::move(fresh);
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
