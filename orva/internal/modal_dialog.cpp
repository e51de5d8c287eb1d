#include "orva/internal/modal_dialog.h"

#include "orva/app_state.h"
#include "orva/entry_dialog.h"

#include "toolkit/controls.h"
#include "toolkit/dialog_template.h"
#include "toolkit/list_box.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"

namespace orva_internal {

// Fields and lists refuse changes while they show the dialog's focus mark.
class ModalDialog::MarkOff {
public:
    MarkOff(Dialog* d, int n) : d_(d), off_(d && d->focused == n && d->focus_mark_shown) {
        if (off_) dlg_deactivate(d_);
    }
    ~MarkOff() {
        if (off_) dlg_activate(d_);
    }
    MarkOff(const MarkOff&) = delete;
    MarkOff& operator=(const MarkOff&) = delete;

private:
    Dialog* d_;
    bool off_;
};

namespace {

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
    dialog_ = open_entry_dialog(rect_entry, template_entry);
    return dialog_ != nullptr;
}

int ModalDialog::next() {
    Event e;
    const int item = dlg_next(&e);
    updated_ = item == 0 && e.kind == kEvUpdate;
    if (updated_) drawn_ = true;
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
    TextField* f = field(n);
    if (!f) return std::nullopt;
    char* t = ed_get_text(f);
    if (!t) return std::nullopt;
    std::string s = t;
    mem_free(t);
    return s;
}

bool ModalDialog::set_text(int n, std::string_view text) {
    TextField* f = field(n);
    if (!f) return false;
    MarkOff off(dialog_, n);
    if (!ed_set_text(f, std::string(text).c_str())) return false;
    if (drawn_) ed_draw(f);
    return true;
}

std::optional<WordList> ModalDialog::lines(int n) const {
    ListBox* l = list(n);
    if (!l) return std::nullopt;
    WordList out;
    for (int i = 1; i <= lb_count(l); ++i) {
        char* t = lb_get_text(l, i);
        if (!t) return std::nullopt;
        out.emplace_back(t);
        mem_free(t);
    }
    return out;
}

bool ModalDialog::set_lines(int n, const WordList& lines, int select) {
    ListBox* l = list(n);
    if (!l) return false;
    MarkOff off(dialog_, n);
    if (!lb_clear(l)) return false;
    for (const std::string& line : lines) {
        if (!lb_insert(l, 0, line.c_str())) return false;
    }
    if (select >= 1 && select <= lb_count(l)) lb_select(l, select, 0);
    if (drawn_) lb_draw(l);
    return true;
}

int ModalDialog::selected(int n) const {
    ListBox* l = list(n);
    if (!l) return 0;
    const int s = lb_selection(l);
    return s < 0 ? -s : s;
}

void ModalDialog::select(int n, int line, int row) {
    ListBox* l = list(n);
    if (!l || line < 1 || line > lb_count(l)) return;
    MarkOff off(dialog_, n);
    lb_select(l, line, row);
    if (drawn_) lb_draw(l);
}

int ModalDialog::selected_row(int n) const {
    ListBox* l = list(n);
    if (!l || l->selected == 0) return 0;
    return l->selected - l->top_index + 1;
}

int ModalDialog::align_lists(int chosen, int first, int last) {
    const int line = selected(chosen);
    if (line < 1) return 0;
    const int row = selected_row(chosen);
    for (int n = first; n <= last; ++n) {
        if (n != chosen) select(n, line, row);
    }
    return line;
}

bool ModalDialog::on(int n) const {
    Control* c = control(n);
    return c && ctl_value(c) != 0;
}

void ModalDialog::set_on(int n, bool on) {
    if (Control* c = control(n)) ctl_set_value(c, on ? 1 : 0);
}

void ModalDialog::choose(int chosen, int other) {
    set_on(chosen, true);
    set_on(other, false);
}

void ModalDialog::enable(int n, bool enabled) {
    if (!dialog_) return;
    if (enabled) {
        dlg_enable_item(dialog_, n);
    } else {
        dlg_disable_item(dialog_, n);
    }
}

bool dialog_failed(int code) {
    app_error = code;
    return false;
}

int ask_question(int rect_entry, std::string_view text0) {
    const int item = dlg_alert_entries(rect_entry, rect_entry + 1, std::string(text0).c_str());
    return item < 0 ? 0 : item;
}

} // namespace orva_internal
