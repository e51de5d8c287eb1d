/*
 * Reads and changes dialog items by number and runs modal dialogs with them. The text, list and
 * control routines look the item up and check its type before they cast it; a wrong number or type
 * makes them give false or do nothing. Before the window is drawn, changes are only stored, and
 * the coming redraw shows them. run_dialog opens a dialog, lets the handler fill it once, hands it
 * the chosen items and destroys the dialog at the end. Help requests and events of other windows
 * leave through two procedure pointers shared by all dialogs.
 */
#include "orva/internal/dialog_items.h"

#include "orva/app_state.h"
#include "orva/entry_dialog.h"

#include "toolkit/controls.h"
#include "toolkit/dialog_template.h"
#include "toolkit/events.h"
#include "toolkit/list_box.h"
#include "toolkit/ports.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

namespace orva_internal {

namespace {

HelpProc g_help = nullptr;
WindowEventHook g_window_hook = nullptr;

// While a redraw is still due, callers store a change without drawing it.
bool drawn(const Dialog* d) {
    return !d->window.needs_redraw;
}

void* object_of(Dialog* d, int n, int type) {
    int t = -1;
    void* object = nullptr;
    if (!dlg_get_item(d, n, &t, &object, nullptr)) return nullptr;
    // A request for a list box also accepts an editable list, since both are handled as a ListBox;
    // other types must match exactly.
    if (t != type && !(type == kItemListBox && t == kItemEditableList)) return nullptr;
    return object;
}

// Takes the focus mark off item n while it changes.
class MarkOff {
public:
    // Whether the mark was showing is remembered, so the destructor puts it back only if it was
    // taken off here. For an item without the focus both steps do nothing.
    MarkOff(Dialog* d, int n) : d_(d), marked_(d && d->focused == n && d->focus_mark_shown) {
        if (marked_) dlg_deactivate(d_);
    }
    ~MarkOff() {
        if (marked_) dlg_activate(d_);
    }
    MarkOff(const MarkOff&) = delete;
    MarkOff& operator=(const MarkOff&) = delete;

private:
    Dialog* d_;
    bool marked_;
};

// Takes ownership of the text: it is freed once copied, so the caller must not use the pointer
// again. Null gives an empty string.
std::string copied(char* text) {
    std::string s = text ? text : "";
    mem_free(text);
    return s;
}

} // namespace

void set_help_proc(HelpProc proc) {
    g_help = proc;
}

void set_window_event_hook(WindowEventHook hook) {
    g_window_hook = hook;
}

void pass_window_event(const Event& event) {
    if (g_window_hook) g_window_hook(event);
}

void show_item_help(const char* topic) {
    if (g_help && topic) g_help(topic);
}

bool is_activation(const Event& e) {
    return e.kind == kEvActivate && e.word1 == 1;
}

bool field_text(Dialog* d, int n, std::string* text) {
    auto* f = static_cast<TextField*>(object_of(d, n, kItemTextField));
    if (!f) return false;
    // Null means that the text could not be read; an empty field still succeeds with "". On
    // failure the caller's string is left alone.
    char* t = ed_get_text(f);
    if (!t) return false;
    *text = copied(t);
    return true;
}

bool set_field_text(Dialog* d, int n, std::string_view text) {
    auto* f = static_cast<TextField*>(object_of(d, n, kItemTextField));
    if (!f) return false;
    MarkOff off(d, n);
    // A string_view need not end in a null character, so a terminated copy is passed.
    if (!ed_set_text(f, std::string(text).c_str())) return false;
    if (drawn(d)) ed_draw(f);
    return true;
}

bool set_field_label(Dialog* d, int n, const char* label, int row, int column) {
    auto* f = static_cast<TextField*>(object_of(d, n, kItemTextField));
    Rect cells;
    if (!f || !dlg_get_item(d, n, nullptr, nullptr, &cells)) return false;
    if (!ed_set_label(f, label, row * cell_height(), column * cell_width())) return false;
    // The item takes the new label's hot key.
    return dlg_set_item(d, n, f, cells);
}

bool list_lines(Dialog* d, int n, WordList* lines) {
    auto* l = static_cast<ListBox*>(object_of(d, n, kItemListBox));
    if (!l) return false;
    // Collected apart from the result, so that a failure halfway leaves the caller's list
    // unchanged.
    WordList got;
    for (int i = 1; i <= lb_count(l); ++i) {
        char* t = lb_get_text(l, i);
        if (!t) return false;
        got.push_back(copied(t));
    }
    *lines = std::move(got);
    return true;
}

bool set_list_lines(Dialog* d, int n, const WordList& lines, int select) {
    auto* l = static_cast<ListBox*>(object_of(d, n, kItemListBox));
    if (!l) return false;
    MarkOff off(d, n);
    // The old lines are gone from here on: if an insert fails, the list keeps only the lines
    // inserted so far and is not redrawn.
    if (!lb_clear(l)) return false;
    for (const std::string& line : lines)
        if (!lb_insert(l, 0, line.c_str())) return false;
    // With an empty list, or a `select` outside 1 to the line count, no line is selected here.
    if (select >= 1 && select <= lb_count(l)) lb_select(l, select, 0);
    if (drawn(d)) lb_draw(l);
    return true;
}

void select_list_line(Dialog* d, int n, int line, int row) {
    auto* l = static_cast<ListBox*>(object_of(d, n, kItemListBox));
    if (!l || line < 1 || line > lb_count(l)) return;
    MarkOff off(d, n);
    lb_select(l, line, row);
    if (drawn(d)) lb_draw(l);
}

bool item_on(Dialog* d, int n) {
    int type = -1;
    void* object = nullptr;
    // One comparison covers the control types up to kItemRadioButton; an item of a higher type, or
    // a missing one, reads as off.
    if (!dlg_get_item(d, n, &type, &object, nullptr) || type > kItemRadioButton) return false;
    return ctl_value(static_cast<Control*>(object)) != 0;
}

void set_item_on(Dialog* d, int n, bool on) {
    int type = -1;
    void* object = nullptr;
    if (!dlg_get_item(d, n, &type, &object, nullptr) || type > kItemRadioButton) return;
    auto* c = static_cast<Control*>(object);
    // A control already in the wanted state is left alone, so the focus mark is not taken off and
    // put back for nothing.
    if ((c->value != 0) == on) return;
    MarkOff off(d, n);
    if (drawn(d)) {
        ctl_set_value(c, on);
    } else {
        // Before the first drawing the value is stored directly, without going through
        // ctl_set_value.
        c->value = on;
    }
}

// With first 4, last 6 and n 5, item 5 goes on and items 4 and 6 go off. An n outside the range
// turns the whole group off.
void select_radio(Dialog* d, int first, int last, int n) {
    for (int i = first; i <= last; ++i)
        set_item_on(d, i, i == n);
}

void set_item_title(Dialog* d, int n, const char* title) {
    int type = -1;
    void* object = nullptr;
    Rect cells;
    if (!dlg_get_item(d, n, &type, &object, &cells) || type > kItemRadioButton) return;
    MarkOff off(d, n);
    auto* c = static_cast<Control*>(object);
    if (drawn(d)) {
        ctl_set_title(c, title);
    } else {
        // The control is marked hidden while its title changes, so that it does not appear before
        // its window is drawn. The old state is put back afterwards, so a control that was hidden
        // stays hidden.
        bool visible = c->visible;
        c->visible = 0;
        ctl_set_title(c, title);
        c->visible = visible;
    }
    // Set again with the same object and cells, as for a field label, so that the item follows its
    // new title.
    dlg_set_item(d, n, c, cells);
}

void enable_item(Dialog* d, int n, bool enabled) {
    if (enabled) {
        dlg_enable_item(d, n);
    } else {
        dlg_disable_item(d, n);
    }
}

} // namespace orva_internal

namespace orva_internal {

bool draw_entry_text(Dialog* d, int rect_entry, int text_entry) {
    // The four numbers are top, left, bottom and right, in cells.
    int16_t r[4];
    if (!d || !str_get_numbers(rect_entry, r, false)) return false;
    const char* text = str_get(text_entry, false);
    if (!text) return false;
    const Rect cells{r[0], r[1], r[2], r[3]};
    // The text before goes first.
    Port* saved = port_get();
    // Clearing works on the current port, so the dialog's port is made current for it and the
    // caller's is put back afterwards.
    port_set(&d->window.port);
    ms_hide();
    win_set_content_colors(&d->window);
    // Cells are turned into pixels: if a cell is 16 pixels high, rows 2 to 5 clear pixels 32 to
    // 80.
    const int ch = cell_height(), cw = cell_width();
    rect_clear(Rect{static_cast<int16_t>(cells.top * ch), static_cast<int16_t>(cells.left * cw),
                    static_cast<int16_t>(cells.bottom * ch),
                    static_cast<int16_t>(cells.right * cw)});
    ms_show();
    port_set(saved);
    draw_dialog_note(d, cells, text);
    // Released only now, because the drawing above still uses the text.
    str_release(text_entry);
    return true;
}

} // namespace orva_internal

namespace orva_internal {

int run_dialog(int kind, int rect_entry, int template_entry, int not_opened, int set_up_failed,
               DialogHandler& handler) {
    Dialog* d = open_entry_dialog(rect_entry, template_entry, kind);
    if (!d) {
        app_error = not_opened;
        return 0;
    }
    // Filling waits for the first activation. Updates before it do not reach redrawn, and later
    // activations do not fill the dialog again, which would overwrite what the user has entered.
    bool filled = false;
    int result = 0;
    while (!app_failed()) {
        Event e;
        int n = dlg_next(&e);
        if (n == 0) {
            if (e.window != &d->window) {
                pass_window_event(e);
            } else if (!filled && is_activation(e)) {
                filled = true;
                // The error is not returned from here; the loop's own test sees it and ends the
                // dialog.
                if (!handler.fill(d)) app_error = set_up_failed;
            } else if (filled && e.kind == kEvUpdate) {
                handler.redrawn(d);
            }
            continue;
        }
        if (n < 0) {
            // Help on an item arrives as its negative number: -5 shows the topic of item 5. The
            // dialog goes on afterwards.
            show_item_help(handler.topic(-n));
            continue;
        }
        if (handler.act(d, n, e)) {
            result = n;
            break;
        }
    }
    dlg_destroy(d);
    // A failure outweighs the chosen item: if act sets app_error and still returns true, the
    // caller gets 0.
    return app_failed() ? 0 : result;
}

} // namespace orva_internal
