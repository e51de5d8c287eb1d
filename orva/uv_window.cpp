// The UV window (program type 2): the word segments of the concordance, the segment column,
// which fields and words, frequency counts and partial words.
#include "orva/app_state.h"
#include "orva/internal/answer_file.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/program_windows.h"
#include "orva/value_checks.h"

namespace orva_internal {

namespace {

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

class UvWindow : public ProgramWindow {
public:
    void set_up(Dialog* d) override {
        Document& doc = the_doc;
        select_radio(d, kSegmentsOff, kSegmentsOn, doc.segments_on ? kSegmentsOn : kSegmentsOff);
        select_radio(d, kAllFields, kSelectedFields, doc.fsel_all ? kAllFields : kSelectedFields);
        select_radio(d, kAllWords, kSelectedWords, doc.wsel_all ? kAllWords : kSelectedWords);
        select_radio(d, kCounts, kNoCounts, doc.wlis_flag ? kCounts : kNoCounts);
        select_radio(d, kPartialWords, kWholeWords, doc.conc_option ? kWholeWords : kPartialWords);
        switch_field_selection(!doc.fsel_all);
        switch_word_selection(!doc.wsel_all);
        set_field_text(d, kColumn, std::to_string(doc.conc_column));
        show_segments(d);
        enable_item(d, kSegments, doc.segments_on);
        enable_item(d, kAllFields, doc.input_kind != 3);
        enable_item(d, kSelectedFields, doc.input_kind != 3);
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
            if (trimmed(text).empty()) return;
            doc.conc_column = static_cast<int16_t>(number_of(text));
            apply_width_rule(doc);
            break;
        }
        case kSegmentsOff:
        case kSegmentsOn:
            doc.segments_on = n == kSegmentsOn;
            select_radio(d, kSegmentsOff, kSegmentsOn, n);
            enable_item(d, kSegments, doc.segments_on);
            break;
        case kAllFields:
        case kSelectedFields:
            doc.fsel_all = n == kAllFields;
            select_radio(d, kAllFields, kSelectedFields, n);
            switch_field_selection(!doc.fsel_all);
            break;
        case kAllWords:
        case kSelectedWords:
            doc.wsel_all = n == kAllWords;
            select_radio(d, kAllWords, kSelectedWords, n);
            switch_word_selection(!doc.wsel_all);
            break;
        case kCounts:
        case kNoCounts:
            doc.wlis_flag = n == kCounts;
            select_radio(d, kCounts, kNoCounts, n);
            break;
        case kPartialWords:
        case kWholeWords:
            doc.conc_option = n == kWholeWords;
            select_radio(d, kPartialWords, kWholeWords, n);
            break;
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
