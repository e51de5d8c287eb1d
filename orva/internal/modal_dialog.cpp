/*
 * Owns one dialog and reaches its items by number, mostly through the shared item routines. A
 * caller opens it, then calls next() in a loop and acts on the number returned. next() uses the
 * dialog without testing for null, so open() must have succeeded first. Whether the dialog was
 * redrawn is known only until the following next().
 */
#include "orva/internal/modal_dialog.h"

#include "orva/app_state.h"
#include "orva/entry_dialog.h"
#include "orva/internal/dialog_items.h"

#include "toolkit/controls.h"
#include "toolkit/dialog_template.h"
#include "toolkit/list_box.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"

namespace orva_internal {

namespace {

// Gives the item's object only when its type suits the cast the caller makes. A list request takes
// both list kinds, and kItemPushButton stands for the whole range of controls up to
// kItemHScrollBar; other types must match exactly.
void* object_of(Dialog* d, int n, int type) {
    int t = -1;
    void* object = nullptr;
    if (!d || !dlg_get_item(d, n, &t, &object, nullptr)) return nullptr;
    if (type == kItemListBox) return t == kItemListBox || t == kItemEditableList ? object : nullptr;
    if (type == kItemPushButton)
        return t >= kItemPushButton && t <= kItemHScrollBar ? object : nullptr;
    return t == type ? object : nullptr;
}

} // namespace

ModalDialog::~ModalDialog() {
    if (dialog_) dlg_destroy(dialog_);
}

bool ModalDialog::open(int rect_entry, int template_entry) {
    // Meant for one call per object, since the destructor destroys only the dialog held last.
    dialog_ = open_entry_dialog(rect_entry, template_entry);
    return dialog_ != nullptr;
}

int ModalDialog::next() {
    Event e;
    const int item = dlg_next(&e);
    // Cleared on each call, so a chosen item or an event of another window never leaves an old
    // update showing.
    updated_ = false;
    if (item == 0) {
        // The program window behind was drawn again or made inactive: it does its part.
        if (e.window != &dialog_->window) {
            pass_window_event(e);
        } else {
            updated_ = e.kind == kEvUpdate;
        }
    }
    return item;
}

TextField* ModalDialog::field(int n) const {
    return static_cast<TextField*>(object_of(dialog_, n, kItemTextField));
}

ListBox* ModalDialog::list(int n) const {
    return static_cast<ListBox*>(object_of(dialog_, n, kItemListBox));
}

Control* ModalDialog::control(int n) const {
    return static_cast<Control*>(object_of(dialog_, n, kItemPushButton));
}

std::optional<std::string> ModalDialog::text(int n) const {
    std::string t;
    if (!field_text(dialog_, n, &t)) return std::nullopt;
    return t;
}

bool ModalDialog::set_text(int n, std::string_view text) {
    return set_field_text(dialog_, n, text);
}

std::optional<WordList> ModalDialog::lines(int n) const {
    WordList out;
    if (!list_lines(dialog_, n, &out)) return std::nullopt;
    return out;
}

bool ModalDialog::set_lines(int n, const WordList& lines, int select) {
    return set_list_lines(dialog_, n, lines, select);
}

int ModalDialog::selected(int n) const {
    ListBox* l = list(n);
    if (!l) return 0;
    const int s = lb_selection(l);
    return s < 0 ? -s : s;
}

void ModalDialog::select(int n, int line, int row) {
    select_list_line(dialog_, n, line, row);
}

int ModalDialog::selected_row(int n) const {
    ListBox* l = list(n);
    if (!l || l->selected == 0) return 0;
    return l->selected - l->top_index + 1;
}

int ModalDialog::align_lists(int chosen, int first, int last) {
    const int line = selected(chosen);
    if (line < 1) return 0;
    // The row is passed on with the line, so that the lists scroll alike and one table row stays
    // level across them. The chosen list already stands right and is skipped.
    const int row = selected_row(chosen);
    for (int n = first; n <= last; ++n) {
        if (n != chosen) select(n, line, row);
    }
    return line;
}

bool ModalDialog::on(int n) const {
    return item_on(dialog_, n);
}

void ModalDialog::set_on(int n, bool on) {
    set_item_on(dialog_, n, on);
}

void ModalDialog::choose(int chosen, int other) {
    set_item_on(dialog_, chosen, true);
    set_item_on(dialog_, other, false);
}

void ModalDialog::enable(int n, bool enabled) {
    if (dialog_) enable_item(dialog_, n, enabled);
}

// The fixed result lets a failing command set the error and return in one statement.
bool dialog_failed(int code) {
    app_error = code;
    return false;
}

int ask_question(int rect_entry, std::string_view text0) {
    // The second entry must directly follow the rectangle's in the strings file.
    const int item = dlg_alert_entries(rect_entry, rect_entry + 1, std::string(text0).c_str());
    // Negative results are folded into 0, so callers have a single value to test for no answer.
    return item < 0 ? 0 : item;
}

} // namespace orva_internal
