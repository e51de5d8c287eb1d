// The answer-file fields only KIVO reads, and where each one is stored.
#include "framework/settings.h"
#include "kivo/settings.h"

// Adds handlers for two fields to the shared answer-file table; they parse into this global, which
// the record loop reads.
ReversalSettings reversal;

namespace {

void read_mcng(AnswerFile& f) {
    std::vector<MarkerChange> changes;
    while (f.next_token(true) == 0) {
        MarkerChange pair;
        pair.old_marker = f.token();
        // An old marker whose partner cannot be read is dropped, while the complete pairs before
        // it are kept.
        if (f.next_token(true) < 0) break;
        pair.new_marker = f.token();
        changes.push_back(std::move(pair));
    }
    // Replaces the whole list, so a repeated field does not add to earlier pairs.
    reversal.marker_changes = std::move(changes);
}

void read_drev(AnswerFile& f) {
    f.next_token(true);
    reversal.projection.reversal_marker = f.token();
    reversal.projection.divider = static_cast<char>(f.read_number());
    f.next_token(false);
    reversal.projection.before_markers = list_or_none(f.read_list("\\b", true));
    reversal.projection.after_markers = list_or_none(f.read_list("\\a", true));
}

} // namespace

const FieldHandlers& reversal_field_handlers() {
    static const FieldHandlers handlers = [] {
        // Works on a copy, so the shared table itself stays unchanged.
        FieldHandlers h = analysis_field_handlers();
        h[field_mcng] = read_mcng;
        h[field_drev] = read_drev;
        return h;
    }();
    return handlers;
}
