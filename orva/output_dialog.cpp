// The output dialog of Output menu items 1 and 2, with the destination dialog behind its
// output file field, the question whether there is a second output, and the word-list
// markers dialog of ZAM.
#include "orva/app_state.h"
#include "orva/internal/dialog_items.h"
#include "orva/menus.h"
#include "orva/output_dialogs.h"
#include "orva/output_settings.h"
#include "orva/program_window.h"
#include "orva/value_checks.h"

#include "toolkit/dialogs.h"
#include "toolkit/menus.h"
#include "toolkit/strings.h"

#include <cstring>

using namespace orva_internal;

namespace {

// The destination dialog: the screen, CON:, PRN:, a device or a file.
constexpr int kDestinationRect = 198;
constexpr int kDestinationTemplate = 199;
constexpr int kDeviceField = 5;
constexpr int kFileField = 7;
constexpr int kDestinationOk = 8;
constexpr int kDestinationCancel = 9;
constexpr int kDestinationHelp = 10;
// The radio items only: 5 and 7 are the text fields for the device and the file, which belong to
// choices 4 and 6.
constexpr int kDestinationChoices[] = {1, 2, 3, 4, 6};

// Works on its own choice_ and writes to the caller's string only on OK, so after Cancel the
// caller still has the name it passed in. As in the other handlers here, a true result from act()
// closes the dialog and false keeps it open.
class DestinationDialog : public DialogHandler {
public:
    explicit DestinationDialog(std::string* name)
        : name_(name), choice_(destination_choice(*name)) {}

    bool fill(Dialog* d) override {
        show_choice(d);
        // The name goes only into the field that belongs to its choice; choices 1 to 3 need no
        // text.
        if (choice_ == 4) return set_field_text(d, kDeviceField, *name_);
        if (choice_ == 6) return set_field_text(d, kFileField, *name_);
        return true;
    }
    bool act(Dialog* d, int n, const Event&) override {
        switch (n) {
        case kDestinationOk: {
            std::string device, file;
            // Both fields are read whatever the choice, and destination_of() picks from them. A
            // failed read closes the dialog with the name unchanged and the error set.
            if (!field_text(d, kDeviceField, &device) || !field_text(d, kFileField, &file)) {
                app_error = 1073;
            } else {
                *name_ = destination_of(choice_, device, file);
            }
            return true;
        }
        case kDestinationCancel:
            return true;
        case kDestinationHelp:
            show_item_help("A007");
            return false;
        // Typing in a field does not change the choice. Without these cases the default branch
        // would store 5 or 7, which matches no radio item, and none would be lit.
        case kDeviceField:
        case kFileField:
            return false;
        default:
            choice_ = n;
            show_choice(d);
            return false;
        }
    }
    const char* topic(int n) override {
        if (n == kDestinationCancel) return "A043";
        if (n == kDestinationHelp) return "A044";
        return n >= 1 && n <= kDestinationOk ? "A007" : nullptr;
    }

private:
    void show_choice(Dialog* d) {
        for (int item : kDestinationChoices)
            set_item_on(d, item, item == choice_);
    }

    std::string* name_;
    int choice_;
};

// The word-list markers dialog: the three markers of the output being edited, stored in its
// copy and in the document on OK.
constexpr int kWordMarkersRect = 253;
constexpr int kWordMarkersTemplate = 254;
constexpr int kWordMarkersOk = 5;
constexpr int kWordMarkersCancel = 6;

// Changes the markers in two places on OK: the output dialog's working copy, so that its own OK
// does not bring the old ones back, and the document, so that its Cancel does not lose them.
class WordMarkersDialog : public DialogHandler {
public:
    WordMarkersDialog(OutputDesc* copy, int which) : copy_(copy), which_(which) {}

    bool fill(Dialog* d) override {
        return set_field_text(d, 1, copy_->word_marker) &&
               set_field_text(d, 2, copy_->count_marker) && set_field_text(d, 3, copy_->ref_marker);
    }
    bool act(Dialog* d, int n, const Event&) override {
        if (n == kWordMarkersCancel) return true;
        if (n != kWordMarkersOk) return false;
        std::string fields[3];
        for (int i = 0; i < 3; ++i) {
            if (!field_text(d, i + 1, &fields[i])) {
                app_error = 1119;
                return true;
            }
        }
        // The markers are applied to a trial copy, so a refused one leaves *copy_ untouched while
        // the dialog stays open for correction.
        OutputDesc changed = *copy_;
        std::string bad = apply_word_markers(changed, fields);
        if (!bad.empty()) {
            alert_not_a_marker(bad, 1119);
            return false;
        }
        // The markers stand whatever becomes of the output dialog.
        *copy_ = changed;
        // Only the three markers are stored. The other settings in the working copy may hold
        // changes that the output dialog has not yet confirmed.
        OutputDesc& stored = the_doc.outputs[static_cast<std::size_t>(which_)];
        stored.word_marker = changed.word_marker;
        stored.count_marker = changed.count_marker;
        stored.ref_marker = changed.ref_marker;
        the_doc.doc_changed = true;
        return true;
    }
    const char* topic(int n) override {
        if (n == kWordMarkersCancel) return "A043";
        return (n >= 1 && n <= 3) || n == kWordMarkersOk ? "A130" : nullptr;
    }

private:
    OutputDesc* copy_;
    int which_;
};

// The second-output question: item 1 turns the second output on, item 2 off.
constexpr int kSecondOutputRect = 196;
constexpr int kSecondOutputTemplate = 197;
constexpr int kSecondOutputMenuItem = 2; // of the Output menu, ticked while there is one

class SecondOutputQuestion : public DialogHandler {
public:
    bool fill(Dialog*) override { return true; }
    // Either answer closes the question; the item number itself is the result that
    // ask_second_output() evaluates.
    bool act(Dialog*, int n, const Event&) override { return n == 1 || n == 2; }
    const char* topic(int) override { return "A083"; }
};

void ask_second_output() {
    SecondOutputQuestion question;
    int n =
        run_dialog(kDialogAlert, kSecondOutputRect, kSecondOutputTemplate, 1069, 1069, question);
    // 0 is neither answer and counts as a failure: the setting and the menu tick stay as they
    // were, and an error already set is not overwritten by the general one.
    if (n == 0) {
        if (!app_error) app_error = 1070;
        return;
    }
    the_doc.second_output_on = n == 1;
    if (the_doc.second_output_on) {
        menu_check_item(kMenuOutput, kSecondOutputMenuItem);
    } else {
        menu_uncheck_item(kMenuOutput, kSecondOutputMenuItem);
    }
}

// The output dialog.
constexpr int kOutputRect = 190;
constexpr int kOutputTemplate = 191;
constexpr int kFirstOutputName = 192; // 193 the second
constexpr int kSpacingLabel = 194;    // the line spacing of paged output
constexpr int kRecordSpacingLabel = 195;

// The order matters beyond the template: topic() tests ranges such as kFile to kRunName, so a new
// item placed inside a range takes over its help topic.
enum OutputItem : int {
    kHeader = 1,
    kWidth = 2,
    kPageLength = 3,
    kSpacing = 4,
    kColumns = 5,
    kFile = 6,
    kRunScreen = 7,
    kRunNamed = 8,
    kRunName = 9,
    kStandardFormat = 10,
    kPaged = 11,
    kContinuous = 12,
    kOk = 13,
    kCancel = 14,
};

// The header as the field shows it: its lines as paragraphs.
std::string header_text(const std::string& header) {
    std::string text;
    for (char c : header) {
        if (c == '\n') {
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return text;
}

// Edits a working copy of one output. Radio and check items change copy_ at once, while the text
// fields stay in the window until take() reads them and apply_output() receives both together.
// Cancel therefore drops the changes, except for word-list markers confirmed in their own dialog.
class OutputDialog : public DialogHandler {
public:
    explicit OutputDialog(int which)
        : which_(which), copy_(the_doc.outputs[static_cast<std::size_t>(which)]),
          last_file_(copy_.file) {}

    bool fill(Dialog* d) override {
        // The chain stops at the first field that cannot be set. The radio items are still set
        // after that, and the failure is returned at the end.
        bool ok = set_field_text(d, kHeader, header_text(copy_.header)) &&
                  set_field_text(d, kWidth, std::to_string(copy_.width)) &&
                  set_field_text(d, kPageLength, std::to_string(copy_.page_length)) &&
                  set_field_text(d, kSpacing, spacing_text(the_doc, copy_)) &&
                  set_field_text(d, kColumns, std::to_string(copy_.columns)) &&
                  set_field_text(d, kFile, copy_.file) &&
                  set_field_text(d, kRunName, copy_.run_output);
        select_radio(d, kStandardFormat, kPaged, copy_.std_format ? kStandardFormat : kPaged);
        select_radio(d, kRunScreen, kRunNamed, copy_.run_to_screen ? kRunScreen : kRunNamed);
        enable_item(d, kRunName, !copy_.run_to_screen);
        if (which_ == 1) {
            // Run passes the first output's destination only.
            enable_item(d, kRunScreen, false);
            enable_item(d, kRunNamed, false);
        }
        // The check box says the opposite of the stored value: ticked means no pause between
        // sheets. The kContinuous case in act() inverts it again.
        set_item_on(d, kContinuous, !copy_.sheet_pause);
        return ok && label_spacing(d);
    }

    bool act(Dialog* d, int n, const Event& e) override {
        switch (n) {
        case kFile:
            choose_destination(d, e);
            return false;
        case kRunScreen:
        case kRunNamed:
            copy_.run_to_screen = n == kRunScreen;
            select_radio(d, kRunScreen, kRunNamed, n);
            enable_item(d, kRunName, !copy_.run_to_screen);
            return false;
        case kStandardFormat:
        case kPaged:
            copy_.std_format = n == kStandardFormat;
            select_radio(d, kStandardFormat, kPaged, n);
            // The choice can change which label the spacing field needs, so the label is worked
            // out again from the new std_format.
            if (!label_spacing(d)) app_error = 1067;
            if (n == kStandardFormat) {
                // QEL's formatting goes off with the OK of this dialog.
                if (which_ == 0) formatting_off_ = true;
                if (the_doc.program_type == 3) {
                    // The dialog gets a pointer to copy_, so confirmed markers are already in the
                    // working copy when take() passes it on.
                    WordMarkersDialog markers(&copy_, which_);
                    run_dialog(kDialogModal, kWordMarkersRect, kWordMarkersTemplate, 1117, 1118,
                               markers);
                }
            }
            return false;
        case kContinuous:
            copy_.sheet_pause = !item_on(d, kContinuous);
            return false;
        case kOk:
            return take(d);
        case kCancel:
            return true;
        default:
            return false;
        }
    }

    const char* topic(int n) override {
        if (n >= kHeader && n <= kPageLength) return "A111";
        if (n == kSpacing || n == kColumns) return "A137";
        if (n >= kFile && n <= kRunName) return "A109";
        if (n == kStandardFormat || n == kPaged || n == kOk) return "A118";
        if (n == kContinuous) return "A112";
        if (n == kCancel) return "A043";
        return nullptr;
    }

private:
    // The output file field opens the destination dialog: with the field's text, or after a
    // key (which the field took) with the name last chosen.
    void choose_destination(Dialog* d, const Event& e) {
        // A key has already altered the field's text by now, so for a key event the last chosen
        // name is used. For other events field_text() replaces it with what the field shows.
        std::string name = last_file_;
        if (e.kind != kEvKey && !field_text(d, kFile, &name)) {
            app_error = 1068;
            return;
        }
        DestinationDialog destination(&name);
        run_dialog(kDialogModal, kDestinationRect, kDestinationTemplate, 1071, 1072, destination);
        if (app_failed()) return;
        // After Cancel, name is still the starting name. Writing it back also removes the
        // character that a key had put into the field.
        last_file_ = name;
        if (!set_field_text(d, kFile, name)) app_error = 1068;
    }

    // The label of the blank-lines field, left of it: the blank lines after each record for
    // KIVO and for QEL's standard format, else the line spacing. The label's room is its
    // length with the '%' mark counted.
    bool label_spacing(Dialog* d) {
        int entry = record_spacing(the_doc.program_type, copy_.std_format) ? kRecordSpacingLabel
                                                                           : kSpacingLabel;
        Rect cells;
        if (!dlg_get_item(d, kSpacing, nullptr, nullptr, &cells)) return false;
        const char* label = str_get(entry, false);
        if (!label) return false;
        // The label ends just before the field: with the field at column 30 and a label of 12
        // characters it starts at column 18. A label longer than the room to the left would give a
        // negative column, so it starts at 0 instead.
        int column = cells.left - static_cast<int>(std::strlen(label));
        bool ok = set_field_label(d, kSpacing, label, cells.top + 1, column < 0 ? 0 : column);
        // The entry is released only after set_field_label() has used the text, and on failure as
        // well.
        str_release(entry);
        // The old label goes with the redrawing.
        return ok && dlg_redraw(d);
    }

    // Reads the text fields and hands them over with the working copy. A field that cannot be read
    // closes the dialog with an error, while a value that apply_output() refuses shows an alert
    // and keeps the dialog open with everything typed still in it.
    bool take(Dialog* d) {
        OutputFields f;
        const std::pair<int, std::string*> fields[] = {
            {kHeader, &f.header},   {kWidth, &f.width},     {kPageLength, &f.page_length},
            {kSpacing, &f.spacing}, {kColumns, &f.columns}, {kFile, &f.file},
            {kRunName, &f.run_name}};
        for (const auto& [item, text] : fields) {
            if (!field_text(d, item, text)) {
                app_error = 1068;
                return true;
            }
        }
        OutputProblem p = apply_output(the_doc, which_, copy_, f, formatting_off_);
        if (p.kind == OutputProblem::line_width) {
            alert_bad_line_width(p.text, 1068);
            return false;
        }
        if (p.kind == OutputProblem::name_with_blank) {
            alert_name_with_blank(p.text, 1068);
            return false;
        }
        // Asked only once the second output's settings have been accepted, so a refused width or
        // name does not bring up the question.
        if (which_ == 1) ask_second_output();
        return true;
    }

    int which_;
    // Must stay declared before last_file_: members are initialised in declaration order, and
    // last_file_ is initialised from copy_.file.
    OutputDesc copy_;
    std::string last_file_; // the output file last chosen in the destination dialog
    bool formatting_off_ = false;
};

} // namespace

// The argument must be 0 or 1, as it picks the strings entry and, in OutputDialog, the element of
// the_doc.outputs. When the output's name cannot be had, the dialog does not open at all.
void output_dialog(int which) {
    const char* name = str_get(kFirstOutputName + which, false);
    if (!name) return;
    dlg_set_params(name, nullptr, nullptr, nullptr);
    str_release(kFirstOutputName + which);
    OutputDialog dialog(which);
    run_dialog(kDialogModal, kOutputRect, kOutputTemplate, which == 0 ? 1065 : 1066, 1067, dialog);
    // Only the first output's dialog can switch formatting off, so only then is the QEL window
    // brought up to date. This happens after Cancel too.
    if (which == 0) refresh_qel_formatting();
}
