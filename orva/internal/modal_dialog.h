// A modal dialog of ORVA opened from its rectangle and template entries of the strings file,
// with its items read and set by number: text fields, list boxes, check boxes and radio
// buttons. The dialog is destroyed with the object.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "orva/document.h"
#include "toolkit/dialogs.h"

struct ListBox;
struct TextField;
struct Control;

namespace orva_internal {

class ModalDialog {
public:
    ModalDialog() = default;
    ~ModalDialog();
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Opens the dialog (kind 6). False when an entry is missing or the dialog cannot be made.
    bool open(int rect_entry, int template_entry);
    Dialog* dialog() const { return dialog_; }

    // The next item the user acted on (dlg_next): its number, minus its number when help was
    // asked for on it, 0 after a window event (one of another window is passed on).
    int next();
    // The last next() was an update: the dialog was drawn again.
    bool updated() const { return updated_; }

    TextField* field(int n) const;
    ListBox* list(int n) const;
    Control* control(int n) const;

    // A text field's text; nothing when it cannot be read.
    std::optional<std::string> text(int n) const;
    // Replaces a text field's text (the focus mark is taken off around it) and draws it once
    // the dialog is on the screen.
    bool set_text(int n, std::string_view text);

    // A list box's lines; nothing when one cannot be read.
    std::optional<WordList> lines(int n) const;
    // Replaces a list box's lines and selects line `select` (when there is one).
    bool set_lines(int n, const WordList& lines, int select = 1);
    // The selected line of a list (0 for none; a double click counts as a click).
    int selected(int n) const;
    // Selects line `line` and puts it on visible row `row` (0: scroll as little as needed).
    void select(int n, int line, int row = 0);
    // The visible row of a list's selected line (1 = the top row).
    int selected_row(int n) const;
    // Lists `first` to `last` show the rows of one table: the line chosen in list `chosen` is
    // selected in the others too, on the same visible row. The line, or 0 when none is chosen.
    int align_lists(int chosen, int first, int last);

    // Check boxes and radio buttons.
    bool on(int n) const;
    void set_on(int n, bool on);
    // Of a pair of radio buttons, `chosen` is selected and `other` cleared.
    void choose(int chosen, int other);

    void enable(int n, bool enabled);

private:
    Dialog* dialog_ = nullptr;
    bool updated_ = false;
};

// Sets app_error to `code` and gives false: a dialog's command ends that way when something
// it needs fails.
bool dialog_failed(int code);

// A question of the toolkit's alert kind from two entries and substitution text 0: the item
// that answered it, or 0 when it could not be shown.
int ask_question(int rect_entry, std::string_view text0);

} // namespace orva_internal
