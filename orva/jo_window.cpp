// The JO window (program type 4): the word segments, the character that marks them, which
// fields, and what goes to the two outputs.
#include "orva/app_state.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/program_windows.h"

namespace orva_internal {

namespace {

// The numbers are used in arithmetic as well as in the switches: set_up() loops from kTextFirst to
// kCountsSecond and flag_of() subtracts kTextFirst, so the four check boxes must stay consecutive
// and in this order.
enum Item : int {
    kSegments = 1,
    kMarkCharacter = 2,
    kSegmentsOff = 3,
    kSegmentsOn = 4,
    kAllFields = 5,
    kSelectedFields = 6,
    kTextFirst = 7,
    kTextSecond = 8,
    kCountsFirst = 9,
    kCountsSecond = 10,
};

// The \wprt flag of each check box: text to output 1, text to output 2 (the third flag),
// counts to output 1 (the second flag), counts to output 2.
int flag_of(int item) {
    // Indexed by the distance from kTextFirst: item 8 gives index 1 and so flag 2, item 9 gives
    // index 2 and so flag 1. An item outside 7 to 10 would index outside the table.
    static const int kFlags[] = {0, 2, 1, 3};
    return kFlags[item - kTextFirst];
}

// The mark character and the check boxes go into the_doc as soon as they are acted on. The segment
// list is only flagged as newer in item() and is copied later, by copy_back().
class JoWindow : public ProgramWindow {
public:
    void set_up(Dialog* d) override {
        show_segments(d, kSegmentsOff);
        show_fields(d, kAllFields);
        for (int n = kTextFirst; n <= kCountsSecond; ++n)
            set_item_on(d, n, the_doc.wprt_flags[static_cast<std::size_t>(flag_of(n))] != 0);
        set_field_text(d, kMarkCharacter, std::string(1, the_doc.wprt_char));
    }

    void item(Dialog* d, int n, const Event&) override {
        Document& doc = the_doc;
        switch (n) {
        case kSegments:
            doc.segments_newer = true;
            break;
        case kMarkCharacter: {
            std::string text;
            if (!field_text(d, kMarkCharacter, &text)) {
                app_error = 1055;
                return;
            }
            // An empty field or a leading blank keeps the previous character, and the return skips
            // doc_changed. Otherwise only the first character counts: "#x" stores '#'.
            if (text.empty() || text[0] == ' ') return;
            doc.wprt_char = text[0];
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
        case kTextFirst:
        case kTextSecond:
        case kCountsFirst:
        case kCountsSecond:
            doc.wprt_flags[static_cast<std::size_t>(flag_of(n))] = item_on(d, n) ? 1 : 0;
            break;
        default:
            return;
        }
        doc.doc_changed = true;
    }

    const char* topic(int n) const override {
        switch (n) {
        case kMarkCharacter:
            return "A027";
        case kAllFields:
        case kSelectedFields:
            return "A024";
        case kTextFirst:
        case kTextSecond:
            return "A025";
        case kCountsFirst:
        case kCountsSecond:
            return "A026";
        default:
            // Within the range this leaves items 1, 3 and 4, the segment list and its radio pair.
            return n >= 1 && n <= kCountsSecond ? "A023" : nullptr;
        }
    }

    bool copy_back(Dialog* d) override { return copy_segments(d); }
};

} // namespace

std::unique_ptr<ProgramWindow> make_jo_window() {
    return std::make_unique<JoWindow>();
}

} // namespace orva_internal
