// The ZAM window (program type 3): the references printed for each word and how many, the
// columns of the first output, which fields and words, frequency counts.
#include "orva/app_state.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/program_windows.h"
#include "orva/value_checks.h"

namespace orva_internal {

namespace {

// The three reference items must stay together and last: item treats every number from
// kAllReferences up as one of them, and topic takes kNoReferences as the upper limit.
enum Item : int {
    kCount = 1,
    kColumns = 2,
    kAllFields = 3,
    kSelectedFields = 4,
    kAllWords = 5,
    kSelectedWords = 6,
    kCounts = 7,
    kNoCounts = 8,
    kAllReferences = 9,
    kFirstReferences = 10,
    kNoReferences = 11,
};

// A mode that is neither ref_all nor ref_first shows as no references.
int reference_item(RefMode mode) {
    return mode == ref_all ? kAllReferences : mode == ref_first ? kFirstReferences : kNoReferences;
}

// Shows the_doc in set_up and writes changes straight back in item. The choice of references is
// held twice, as ref_mode and as the number tidx_refs, and the cases of item must keep the two in
// step.
class ZamWindow : public ProgramWindow {
public:
    void set_up(Dialog* d) override {
        Document& doc = the_doc;
        show_fields(d, kAllFields);
        show_words(d, kAllWords);
        show_pair(d, kCounts, doc.wlis_flag);
        select_radio(d, kAllReferences, kNoReferences, reference_item(doc.ref_mode));
        set_field_text(d, kCount, std::to_string(doc.ref_count));
        // 0 columns means none given, so the field is left without a number.
        if (doc.outputs[0].columns != 0)
            set_field_text(d, kColumns, std::to_string(doc.outputs[0].columns));
        // The count can be typed only while the first references are chosen; item repeats this
        // rule when the choice changes.
        enable_item(d, kCount, doc.ref_mode == ref_first);
    }

    void item(Dialog* d, int n, const Event&) override {
        Document& doc = the_doc;
        switch (n) {
        case kCount: {
            // A count of at least 1: the first n references.
            int count = 0;
            if (!read_number(d, kCount, &count)) return;
            // A count below 1 is ignored without a message: the document keeps its old count and
            // is not marked changed.
            if (count < 1) return;
            doc.ref_count = static_cast<int16_t>(count);
            // tidx_refs follows the count in this mode alone. In ref_all it stays -1 and the new
            // count waits in ref_count until kFirstReferences is chosen.
            if (doc.ref_mode == ref_first) doc.tidx_refs = doc.ref_count;
            break;
        }
        case kColumns: {
            int columns = 0;
            if (!read_number(d, kColumns, &columns)) return;
            // A negative number is stored as 0, the value that set_up leaves blank.
            doc.outputs[0].columns = static_cast<int16_t>(columns < 0 ? 0 : columns);
            break;
        }
        case kAllFields:
        case kSelectedFields:
            choose_fields(d, kAllFields, n);
            break;
        case kAllWords:
        case kSelectedWords:
            choose_words(d, kAllWords, n);
            break;
        case kCounts:
        case kNoCounts:
            doc.wlis_flag = n == kCounts;
            show_pair(d, kCounts, doc.wlis_flag);
            break;
        case kAllReferences:
            doc.ref_mode = ref_all;
            // tidx_refs is -1 for all references, 0 for none, and otherwise the count itself, so a
            // ref_count of 5 gives 5 under kFirstReferences.
            doc.tidx_refs = -1;
            break;
        case kFirstReferences:
            doc.ref_mode = ref_first;
            doc.tidx_refs = doc.ref_count;
            break;
        case kNoReferences:
            doc.ref_mode = ref_none;
            doc.tidx_refs = 0;
            break;
        default:
            return;
        }
        // The radio buttons and the count field are updated together here for the three reference
        // cases, after the document has been set.
        if (n >= kAllReferences) {
            select_radio(d, kAllReferences, kNoReferences, n);
            enable_item(d, kCount, n == kFirstReferences);
        }
        doc.doc_changed = true;
    }

    const char* topic(int n) const override {
        switch (n) {
        case kColumns:
        case kCounts:
        case kNoCounts:
            return "A021";
        case kAllFields:
        case kSelectedFields:
            return "A019";
        case kAllWords:
        case kSelectedWords:
            return "A020";
        default:
            // Reached by the count field and the three reference items; numbers outside 1 to 11
            // have no topic.
            return n >= 1 && n <= kNoReferences ? "A022" : nullptr;
        }
    }

private:
    // The number in a field; false when the field is empty (nothing changes) or cannot be
    // read (app_error).
    static bool read_number(Dialog* d, int n, int* number) {
        // *number is written only on success. Both callers return at once on false, so an empty or
        // unreadable field leaves the document unmarked.
        std::string text;
        if (!field_text(d, n, &text)) {
            app_error = 1053;
            return false;
        }
        if (trimmed(text).empty()) return false;
        *number = number_of(text);
        return true;
    }
};

} // namespace

std::unique_ptr<ProgramWindow> make_zam_window() {
    return std::make_unique<ZamWindow>();
}

} // namespace orva_internal
