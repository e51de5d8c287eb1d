// The UV window (program type 2): the word segments of the concordance, the segment column,
// which fields and words, frequency counts and partial words.
#include "orva/app_state.h"
#include "orva/internal/answer_file.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/program_windows.h"
#include "orva/value_checks.h"

namespace orva_internal {

namespace {

// The two items of a choice have neighbouring numbers, because the helpers are given the first
// number of the pair; keep them together when renumbering. topic also relies on kWholeWords being
// the last.
enum Item : int {
    kSegments = 1,
    kColumn = 2,
    kSegmentsOff = 3,
    kSegmentsOn = 4,
    kAllFields = 5,
    kSelectedFields = 6,
    kAllWords = 7,
    kSelectedWords = 8,
    kCounts = 9,
    kNoCounts = 10,
    kPartialWords = 11,
    kWholeWords = 12,
};

// Works on the_doc directly: set_up shows its values and item writes a change back at once. The
// segment text is the exception: typing in it just sets segments_newer, and copy_back brings the
// text over later.
class UvWindow : public ProgramWindow {
public:
    void set_up(Dialog* d) override {
        show_segments(d, kSegmentsOff);
        show_fields(d, kAllFields);
        show_words(d, kAllWords);
        show_pair(d, kCounts, the_doc.wlis_flag);
        // conc_option runs against the order of the pair: 0 selects partial words, the first item,
        // and 1 whole words.
        show_pair(d, kPartialWords, the_doc.conc_option == 0);
        set_field_text(d, kColumn, std::to_string(the_doc.conc_column));
    }

    void item(Dialog* d, int n, const Event&) override {
        Document& doc = the_doc;
        switch (n) {
        case kSegments:
            doc.segments_newer = true;
            break;
        case kColumn: {
            std::string text;
            if (!field_text(d, kColumn, &text)) {
                app_error = 1053;
                return;
            }
            // An emptied field keeps the old column and, by returning here, does not mark the
            // document changed.
            if (trimmed(text).empty()) return;
            // number_of stays within 16 bits, so the cast loses nothing; "12" gives 12 and a text
            // without digits gives 0.
            doc.conc_column = static_cast<int16_t>(number_of(text));
            apply_width_rule(doc);
            break;
        }
        case kSegmentsOff:
        case kSegmentsOn:
            choose_segments(d, kSegmentsOff, n);
            break;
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
        case kPartialWords:
        case kWholeWords:
            doc.conc_option = n == kWholeWords;
            show_pair(d, kPartialWords, doc.conc_option == 0);
            break;
        // Returns before the line that marks the document changed, so an item without a case
        // leaves it untouched.
        default:
            return;
        }
        doc.doc_changed = true;
    }

    const char* topic(int n) const override {
        switch (n) {
        case kColumn:
            return "A018";
        case kAllFields:
        case kSelectedFields:
            return "A015";
        case kAllWords:
        case kSelectedWords:
            return "A128";
        case kCounts:
        case kNoCounts:
            return "A016";
        case kPartialWords:
        case kWholeWords:
            return "A017";
        default:
            // Reached by the segment items 1, 3 and 4; a number outside 1 to 12 has no topic.
            return n >= 1 && n <= kWholeWords ? "A014" : nullptr;
        }
    }

    bool copy_back(Dialog* d) override { return copy_segments(d); }
};

} // namespace

std::unique_ptr<ProgramWindow> make_uv_window() {
    return std::make_unique<UvWindow>();
}

} // namespace orva_internal
