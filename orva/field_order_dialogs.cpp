// Output menu items 3 and 4: the field order and the temporary files of sorting.
#include "orva/app_state.h"
#include "orva/internal/dialog_items.h"
#include "orva/output_dialogs.h"
#include "orva/output_settings.h"
#include "orva/value_checks.h"

using namespace orva_internal;

namespace {

// The field order: a list of markers and, for QEL, whether the input order is kept.
constexpr int kOrderRect = 202;
constexpr int kOrderTemplate = 203;
constexpr int kOrderList = 1;
constexpr int kKeepOrder = 2;
constexpr int kOrderOk = 3;
constexpr int kOrderCancel = 4;

// fill loads the dialog from the document, and act hands the lines back only on OK. act returns
// true to end the dialog, so Cancel leaves the document as it was, while a refused marker brings
// an alert and keeps the dialog open.
class FieldOrderDialog : public DialogHandler {
public:
    bool fill(Dialog* d) override {
        // KIVO's field order is set in its window.
        if (the_doc.program_type == 5) {
            enable_item(d, kKeepOrder, false);
        } else {
            // The item is the reverse of the flag: it is on while no field order has been set.
            set_item_on(d, kKeepOrder, !the_doc.field_order_set);
        }
        return set_list_lines(d, kOrderList, the_doc.field_order);
    }
    bool act(Dialog* d, int n, const Event&) override {
        if (n == kOrderCancel) return true;
        if (n != kOrderOk) return false;
        WordList lines;
        // A list that cannot be read ends the dialog with app_error set, before anything is
        // applied to the document.
        if (!list_lines(d, kOrderList, &lines)) {
            app_error = 1075;
            return true;
        }
        // The result is the marker at fault, or empty when the order was accepted.
        std::string bad = apply_field_order(the_doc, lines, item_on(d, kKeepOrder));
        if (bad.empty()) return true;
        alert_not_a_marker(bad, 1075);
        return false;
    }
    const char* topic(int n) override {
        if (n == kOrderCancel) return "A043";
        // Items 1 to 3 share one help topic, Cancel has its own, and other numbers have none.
        return n >= 1 && n <= kOrderOk ? "A084" : nullptr;
    }
};

// The temporary files: two names.
constexpr int kTempRect = 200;
constexpr int kTempTemplate = 201;
constexpr int kTempOk = 3;
constexpr int kTempCancel = 4;

// Items 1 and 2 are the two name fields, so OK and Cancel have the same numbers as in the field
// order dialog.
class TempFilesDialog : public DialogHandler {
public:
    bool fill(Dialog* d) override {
        return set_field_text(d, 1, the_doc.temp_file_1) &&
               set_field_text(d, 2, the_doc.temp_file_2);
    }
    bool act(Dialog* d, int n, const Event&) override {
        if (n == kTempCancel) return true;
        if (n != kTempOk) return false;
        std::string first, second;
        if (!field_text(d, 1, &first) || !field_text(d, 2, &second)) {
            app_error = 1078;
            return true;
        }
        // Both names are handed over together; the result is the name refused, or empty when both
        // were taken, and a refusal leaves the dialog open for correction.
        std::string bad = apply_temp_files(the_doc, first, second);
        if (bad.empty()) return true;
        alert_name_with_blank(bad, 1078);
        return false;
    }
    const char* topic(int n) override {
        if (n == kTempCancel) return "A043";
        return n >= 1 && n <= kTempOk ? "A085" : nullptr;
    }
};

} // namespace

void field_order_dialog() {
    FieldOrderDialog dialog;
    run_dialog(kDialogModal, kOrderRect, kOrderTemplate, 1074, 1075, dialog);
}

void temp_files_dialog() {
    TempFilesDialog dialog;
    run_dialog(kDialogModal, kTempRect, kTempTemplate, 1076, 1077, dialog);
}
