// The KIVO window (program type 5): the field to reverse and its divider, the fields carried
// before and after it, the marker changes, which records, the field order, and the fields
// written. The window shows markers by their names in the input; the document holds the names
// they get.
#include "orva/app_state.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/program_windows.h"
#include "orva/kivo_markers.h"
#include "orva/value_checks.h"

#include "toolkit/strings.h"

namespace orva_internal {

namespace {

enum Item : int {
    kReverseField = 1,
    kNoDivider = 2,
    kDivider = 3,
    kDividerCharacter = 4,
    kBefore = 5,
    kAfter = 6,
    kOldNames = 7,
    kNewNames = 8,
    kAllRecords = 9,
    kSelectedRecords = 10,
    kUsualOrder = 11,
    kGivenOrder = 12,
    kWrittenFields = 13,
};

constexpr int kNoteRect = 255;
constexpr int kNoteUsualOrder = 256; // 257 with a field order given
constexpr int kCopyError = 1053;

// Edits to the marker lists stay in the window, flagged by kivo_window_newer, until copy_back()
// checks and stores them; the divider, the record choice and the order choice are written to
// the_doc at once. The list of written fields is derived: refresh_fields() rebuilds it from what
// the window holds at that moment, not from the stored markers.
class KivoWindow : public ProgramWindow {
public:
    void set_up(Dialog* d) override {
        Document& doc = the_doc;
        select_radio(d, kAllRecords, kSelectedRecords,
                     doc.rsel_all ? kAllRecords : kSelectedRecords);
        switch_record_selection(!doc.rsel_all);
        show_divider(d);
        select_radio(d, kUsualOrder, kGivenOrder, doc.field_order_set ? kGivenOrder : kUsualOrder);
        KivoLists lists = kivo_lists_of(doc);
        set_list_lines(d, kOldNames, lists.old_names);
        set_list_lines(d, kNewNames, lists.new_names);
        set_field_text(d, kReverseField, lists.reverse_field);
        set_list_lines(d, kBefore, lists.before);
        set_list_lines(d, kAfter, lists.after);
        // The window has just been filled from the document, so copy_back() has nothing to store
        // until the next edit.
        doc.kivo_window_newer = false;
        // This reads the lists back out of the window, so it has to come after they are set.
        refresh_fields(d);
    }

    void item(Dialog* d, int n, const Event&) override {
        Document& doc = the_doc;
        switch (n) {
        case kReverseField:
        case kBefore:
        case kAfter:
        case kOldNames:
        case kNewNames:
            // An edit may leave an old name without its new one for a while, so the pairs are not
            // checked here but in copy_back().
            doc.kivo_window_newer = true;
            refresh_fields(d);
            break;
        case kNoDivider:
            doc.drev_divider = 0;
            show_divider(d);
            break;
        case kDivider:
            // Turning the divider on starts from a semicolon; show_divider() then puts it into the
            // character field and enables that field.
            doc.drev_divider = ';';
            show_divider(d);
            break;
        case kDividerCharacter: {
            std::string text;
            if (!field_text(d, kDividerCharacter, &text)) {
                app_error = kCopyError;
                return;
            }
            // An emptied field keeps the previous divider, because a stored 0 means that there is
            // none.
            if (text.empty()) return;
            // The cast keeps characters from 128 up positive where char is signed: byte 0xE9
            // becomes 233, not -23.
            doc.drev_divider = static_cast<unsigned char>(text[0]);
            break;
        }
        case kAllRecords:
        case kSelectedRecords:
            doc.rsel_all = n == kAllRecords;
            select_radio(d, kAllRecords, kSelectedRecords, n);
            switch_record_selection(!doc.rsel_all);
            break;
        case kUsualOrder:
        case kGivenOrder:
            doc.field_order_set = n == kGivenOrder;
            select_radio(d, kUsualOrder, kGivenOrder, n);
            switch_field_order_item(doc.field_order_set);
            // The choice switches the source of the written fields between the document's field
            // order and the window's lists, so they are rebuilt.
            refresh_fields(d);
            break;
        default:
            return;
        }
        doc.doc_changed = true;
    }

    void redrawn(Dialog* d) override { draw_note(d); }

    const char* topic(int n) const override {
        switch (n) {
        case kReverseField:
            return "A072";
        case kBefore:
        case kAfter:
            return "A031";
        case kOldNames:
        case kNewNames:
            return "A030";
        case kAllRecords:
        case kSelectedRecords:
            return "A028";
        case kUsualOrder:
        case kGivenOrder:
        case kWrittenFields:
            return "A131";
        default:
            // Within the range this leaves items 2 to 4, the divider items.
            return n >= 1 && n <= kWrittenFields ? "A029" : nullptr;
        }
    }

    // Only whole marker pairs go into the document; what has no partner is reported. A marker
    // that is not one word keeps everything in the window (and the file is not written).
    bool copy_back(Dialog* d) override {
        if (!the_doc.kivo_window_newer) return true;
        KivoLists lists;
        if (!read_lists(d, &lists)) {
            app_error = kCopyError;
            return false;
        }
        std::string bad = kivo_lists_bad_marker(lists);
        if (!bad.empty()) {
            // kivo_window_newer stays set on this path, so the next call reads and checks the
            // lists again.
            alert_not_a_marker(bad, kCopyError);
            return false;
        }
        WordList unpaired = copy_kivo_lists(the_doc, lists);
        // The whole pairs are already stored and the newer flag is cleared, so this reports
        // without failing. Another call before the next edit returns at once and does not repeat
        // the alert.
        if (!unpaired.empty()) {
            std::string text;
            for (const std::string& name : unpaired)
                text += (text.empty() ? "" : " ") + name;
            alert_unpaired_marker(text, kCopyError);
        }
        return true;
    }

    void refresh_fields(Dialog* d) override {
        KivoLists lists;
        // When a list cannot be read, the written fields stay as they were; the note is drawn
        // either way.
        if (read_lists(d, &lists))
            set_list_lines(d, kWrittenFields, kivo_written_fields(the_doc, lists));
        draw_note(d);
    }

private:
    // Appends to the lists, so the caller passes an empty KivoLists. A false return can leave it
    // partly filled, and both callers then leave it unused.
    static bool read_lists(Dialog* d, KivoLists* lists) {
        std::string field;
        if (!field_text(d, kReverseField, &field)) return false;
        lists->reverse_field = trimmed(field);
        const std::pair<int, WordList*> items[] = {{kBefore, &lists->before},
                                                   {kAfter, &lists->after},
                                                   {kOldNames, &lists->old_names},
                                                   {kNewNames, &lists->new_names}};
        for (const auto& [n, list] : items) {
            WordList lines;
            if (!list_lines(d, n, &lines)) return false;
            for (const std::string& line : lines) {
                // Blank lines are dropped before the lists are paired, so partners are matched by
                // position among the lines that hold a name.
                std::string name = trimmed(line);
                if (!name.empty()) list->push_back(name);
            }
        }
        return true;
    }

    static void show_divider(Dialog* d) {
        const int divider = the_doc.drev_divider;
        select_radio(d, kNoDivider, kDivider, divider ? kDivider : kNoDivider);
        // A divider of 0 shows as an empty, disabled field; any other value is shown as its one
        // character.
        set_field_text(d, kDividerCharacter,
                       divider ? std::string(1, static_cast<char>(divider)) : "");
        enable_item(d, kDividerCharacter, divider != 0);
    }

    static void draw_note(Dialog* d) {
        draw_entry_text(d, kNoteRect,
                        the_doc.field_order_set ? kNoteUsualOrder + 1 : kNoteUsualOrder);
    }
};

} // namespace

std::unique_ptr<ProgramWindow> make_kivo_window() {
    return std::make_unique<KivoWindow>();
}

} // namespace orva_internal
