// Dialog records: opening a template as a window full of items, closing it, drawing it, the
// keyboard focus and its mark, the default button, disabling items and replacing them.
#include "toolkit/dialogs.h"

#include "toolkit/colours.h"
#include "toolkit/controls.h"
#include "toolkit/dialog_template.h"
#include "toolkit/internal/dialogs_internal.h"
#include "toolkit/list_box.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

std::string g_params[4];
std::vector<Dialog*> g_dialogs; // every open dialog

// Out-of-range values stop at the limits instead of wrapping: 40000 becomes 32767, where a plain
// cast would give a negative coordinate.
int16_t to16(int v) {
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// Rect fields run top, left, bottom, right. With cells 16 pixels high and 8 wide, {2, 5, 4, 20}
// becomes {32, 40, 64, 160}.
Rect cells_to_pixels(const Rect& c) {
    const int ch = cell_height();
    const int cw = cell_width();
    return Rect{to16(c.top * ch), to16(c.left * cw), to16(c.bottom * ch), to16(c.right * cw)};
}

// While needs_redraw is set, the functions below only record changes of highlight and disabling,
// and no focus mark is shown.
bool drawn(const Dialog* d) {
    return !d->window.needs_redraw;
}

// Keeps the caller's port while the dialog's port is current.
class PortScope {
public:
    // The caller's port is saved before the dialog's is set, and every way out of the scope
    // restores it, early returns included.
    explicit PortScope(Dialog* d) : saved_(port_get()) { port_set(&d->window.port); }
    ~PortScope() { port_set(saved_); }
    PortScope(const PortScope&) = delete;
    PortScope& operator=(const PortScope&) = delete;

private:
    Port* saved_;
};

// The extra byte copies the string's terminating zero too. The copy belongs to the item and is
// released with mem_free in free_object; the result is null when the allocation fails.
char* copy_text(const std::string& s) {
    auto* p = static_cast<char*>(mem_alloc(s.size() + 1, false));
    if (p) std::memcpy(p, s.data(), s.size() + 1);
    return p;
}

// The pointer leads into s itself, so it is good only while that string lives and stays unchanged.
const char* label_or_null(const std::string& s) {
    return s.empty() ? nullptr : s.c_str();
}

// A template text field: the field is the item less its frame and its label's room; the wrap
// width is the field's width or the line length, whichever is longer.
TextField* make_text_field(const TemplateItem& t) {
    const int ch = cell_height();
    const int cw = cell_width();
    const int frame = t.framed ? 1 : 0;
    int label_cells = 0;
    // Counts the cells the label takes on screen. A '%' takes none unless it is the last
    // character: "%Name" counts 4 cells, and "100%" also counts 4.
    for (std::size_t i = 0; i < t.text.size(); ++i) {
        if (t.text[i] == '%' && i + 1 < t.text.size()) continue;
        ++label_cells;
    }
    Rect field = t.cells;
    int label_y = t.cells.top, label_x = t.cells.left;
    // A label on the left shares the field's first row and pushes the field right; otherwise it
    // takes the top row and pushes the field down. For a framed item {3, 10, 7, 40} labelled
    // "%Name", the field is {4, 15, 6, 39} with the label at row 4, column 10, or {5, 11, 6, 39}
    // with the label at row 3, column 11.
    if (t.label_left) {
        label_y += frame;
        field.left = to16(field.left + label_cells + frame);
        field.top = to16(field.top + frame);
    } else {
        label_x += frame;
        field.left = to16(field.left + frame);
        field.top = to16(field.top + 1 + frame);
    }
    field.right = to16(field.right - frame);
    field.bottom = to16(field.bottom - frame);
    Rect pixels = cells_to_pixels(field);
    Rect text = pixels;
    const int unit = t.text_mode < 0 ? cw : font_char_width();
    // With 8-pixel units, a field 24 cells wide and a line length of 40 give max(192, 320), so
    // text wraps at 320 pixels, beyond the visible field.
    text.right = to16(text.left + std::max(pixels.right - pixels.left, t.line_length * unit));
    const Colours c = colour_pair(kTextFieldColours);
    return ed_new(pixels, true, t.framed, text, 0, t.text_mode, c.fg, c.bg, 0, false, "",
                  label_or_null(t.text), label_y * ch, label_x * cw);
}

// A template list box: the lines are the item less two rows at the top (the label and the
// frame) and one cell on the other sides (the frame and the scroll bar).
ListBox* make_list(Dialog* d, const TemplateItem& t) {
    // An item of {2, 4, 12, 30} leaves the lines {4, 5, 11, 29}. These and the label position are
    // passed in cells, while make_text_field passes pixels.
    Rect lines{to16(t.cells.top + 2), to16(t.cells.left + 1), to16(t.cells.bottom - 1),
               to16(t.cells.right - 1)};
    return lb_new(&d->window, lines, t.text_mode, 0, t.type == kItemEditableList,
                  label_or_null(t.text), t.cells.top, t.cells.left);
}

// Fills in item n, counted from 1, and returns false when its object cannot be made. The type is
// stored first and the object stays null on failure, so free_items can clean up a half-built
// dialog.
bool make_item(Dialog* d, int n, const TemplateItem& t) {
    DialogItem& item = d->items[n - 1];
    item.type = static_cast<int16_t>(t.type);
    item.text_mode = static_cast<int16_t>(t.text_mode);
    item.cells = t.cells;
    item.rect = cells_to_pixels(t.cells);
    item.quiet = t.quiet;
    item.enter_to_field = t.enter_to_field;
    switch (t.type) {
    case kItemStaticText: {
        // Parameters are substituted once, into a private copy. A later dlg_set_params affects
        // dialogs opened afterwards, not this text.
        char* text = copy_text(substitute_params(t.text, g_params));
        item.object = text;
        return text != nullptr;
    }
    case kItemTextField: {
        TextField* f = make_text_field(t);
        if (!f) return false;
        item.object = f;
        item.hot_key = f->hot_key;
        item.hot_key_pos = f->hot_key_pos;
        return true;
    }
    case kItemListBox:
    case kItemEditableList: {
        ListBox* l = make_list(d, t);
        if (!l) return false;
        item.object = l;
        item.hot_key = l->hot_key;
        item.hot_key_pos = l->hot_key_pos;
        return true;
    }
    default: {
        // Push buttons, check boxes and radio buttons get a maximum of 1, scroll bars the full
        // positive 16-bit range.
        const int maximum = t.type <= kItemRadioButton ? 1 : 32767;
        Control* c = ctl_new(t.type, &d->window, t.cells, label_or_null(t.text), 0, maximum, 0);
        if (!c) return false;
        if (n == d->template_default)
            c->highlight = static_cast<int16_t>(c->highlight | kCtlDefault);
        item.object = c;
        item.hot_key = c->hot_key;
        item.hot_key_pos = c->hot_key_pos;
        return true;
    }
    }
}

// Frees an item's object by its type; controls are freed with their window unless `control`.
void free_object(int type, void* object, bool control) {
    if (!object) return;
    switch (type) {
    case kItemStaticText:
        mem_free(object);
        break;
    case kItemTextField:
        ed_free(static_cast<TextField*>(object));
        break;
    case kItemListBox:
    case kItemEditableList:
        lb_free(static_cast<ListBox*>(object));
        break;
    default:
        // Closing a dialog passes false, because win_close still has to free the controls and a
        // second free would follow. dlg_set_item passes true, since the window stays open and the
        // replaced control must go now.
        if (control) ctl_free(static_cast<Control*>(object));
        break;
    }
}

// Leaves the dialog item-less: with item_count at 0, activation, deactivation and redrawing go to
// the owner's procedures. The objects go before the array that points to them.
void free_items(Dialog* d) {
    for (int n = 1; n <= d->item_count; ++n) {
        DialogItem& item = d->items[n - 1];
        free_object(item.type, item.object, false);
        item.object = nullptr;
    }
    mem_free(d->items);
    d->items = nullptr;
    d->item_count = 0;
    d->focused = 0;
}

void unregister(Dialog* d) {
    g_dialogs.erase(std::remove(g_dialogs.begin(), g_dialogs.end(), d), g_dialogs.end());
}

// The strip along the bottom (along the right edge for a vertical scroll bar) that marks a
// focused control.
Rect mark_strip(const DialogItem& item) {
    Rect r = item.rect;
    if (item.type == kItemVScrollBar) {
        // The strip is an eighth of a cell thick but at least one pixel: a cell 8 pixels wide
        // gives 1, one 16 wide gives 2.
        r.left = to16(r.right - std::max(1, cell_width() / 8));
    } else {
        r.top = to16(r.bottom - std::max(1, cell_height() / 8));
    }
    return r;
}

// Which button shows the heavy frame: the default one, unless an '@' field has the focus.
void show_default(Dialog* d, int n, bool frame) {
    // Goes through all push buttons, so the old default loses its frame in the same pass that
    // gives it to the new one. Buttons whose frame is already right are left alone and do not
    // flicker. With frame false no button is heavy, yet n is still recorded as the default.
    for (int i = 1; i <= d->item_count; ++i) {
        Control* c = tk_internal::dialog_control(d, i);
        if (!c || d->items[i - 1].type != kItemPushButton) continue;
        const bool heavy = frame && i == n;
        const bool has = c->highlight & kCtlDefault;
        if (heavy != has) {
            tk_internal::dialog_set_highlight(
                d, c, heavy ? (c->highlight | kCtlDefault) : (c->highlight & ~kCtlDefault));
        }
    }
    d->default_button = static_cast<int16_t>(n);
}

} // namespace

namespace tk_internal {

const std::string (&dialog_params())[4] {
    return g_params;
}

// Item 0 yields null, so a dialog whose focused is 0 needs no separate check in callers such as
// dialog_mark.
DialogItem* dialog_item(Dialog* d, int n) {
    if (!d || n < 1 || n > d->item_count) return nullptr;
    return &d->items[n - 1];
}

bool dialog_focusable(const Dialog* d, int n) {
    if (!d || n < 1 || n > d->item_count) return false;
    const DialogItem& item = d->items[n - 1];
    return !item.disabled && item.type != kItemStaticText;
}

// Steps round the items in a circle and returns the first focusable one, or 0 if there is none.
// With 5 items, stepping forward from 5 tries 1 next; from 0, stepping back starts at 5. The
// starting item is tried last, so it is returned when it is the only one that can take the focus.
int dialog_step_focus(const Dialog* d, int from, int step) {
    const int count = d->item_count;
    int n = from;
    for (int i = 0; i < count; ++i) {
        n += step;
        if (n > count) n = 1;
        if (n < 1) n = count;
        if (dialog_focusable(d, n)) return n;
    }
    return 0;
}

Control* dialog_control(Dialog* d, int n) {
    DialogItem* item = dialog_item(d, n);
    if (!item || item->type > kItemHScrollBar) return nullptr;
    return static_cast<Control*>(item->object);
}

// An active control on a drawn window changes through ctl_hilite. An inactive one has the value
// stored and is redrawn whole, and before the window's first drawing the value is only stored.
void dialog_set_highlight(Dialog* d, Control* c, int highlight) {
    if (c->active && drawn(d)) {
        ctl_hilite(c, highlight);
    } else {
        c->highlight = static_cast<int16_t>(highlight);
        if (drawn(d)) ctl_draw(c);
    }
}

void dialog_mark(Dialog* d, bool show) {
    DialogItem* item = dialog_item(d, d ? d->focused : 0);
    // Asking for the state already shown does nothing. This matters for controls, whose mark is an
    // inversion: inverting the strip twice would wipe the mark out.
    if (!item || show == static_cast<bool>(d->focus_mark_shown)) return;
    if (show && !drawn(d)) return;
    switch (item->type) {
    case kItemStaticText:
        break;
    case kItemTextField:
        if (show) {
            ed_focus(static_cast<TextField*>(item->object));
        } else {
            ed_unfocus(static_cast<TextField*>(item->object));
        }
        break;
    case kItemListBox:
    case kItemEditableList:
        if (show) {
            lb_focus(static_cast<ListBox*>(item->object));
        } else {
            lb_unfocus(static_cast<ListBox*>(item->object));
        }
        break;
    default: {
        PortScope scope(d);
        // The pointer is off the screen during the inversion, so its picture is neither inverted
        // nor put back over the changed strip.
        ms_hide();
        rect_invert(mark_strip(*item));
        ms_show();
        break;
    }
    }
    d->focus_mark_shown = show;
}

void dialog_set_focus(Dialog* d, int n) {
    DialogItem* item = dialog_item(d, n);
    if (!item) return;
    if (n != d->focused) {
        // The old mark must go before focused changes, because dialog_mark finds the item through
        // that field. When n already has the focus this step is skipped, and the last call only
        // shows a missing mark.
        dialog_mark(d, false);
        d->focused = static_cast<int16_t>(n);
    }
    const bool at_field = item->type == kItemTextField;
    const bool enter_field = at_field && item->enter_to_field;
    // A focused push button becomes the default itself; elsewhere the template's default returns.
    // With default 1, focusing button 2 moves the frame and the Enter key to 2, and going on to a
    // check box gives both back to 1.
    show_default(d, item->type == kItemPushButton ? n : d->template_default, !enter_field);
    d->focus_in_field = at_field;
    d->focus_in_list = item->type == kItemListBox || item->type == kItemEditableList;
    d->enter_to_field = enter_field;
    dialog_mark(d, true);
}

Dialog* dialog_front_of_kind(int kind) {
    for (Window* w = win_front(); w; w = w->next) {
        if (w->kind != kind) continue;
        if (Dialog* d = dlg_of(w)) return d;
    }
    return nullptr;
}

} // namespace tk_internal

// Only compares addresses and never reads through window, so any pointer may be asked about, null
// included.
Dialog* dlg_of(Window* window) {
    for (Dialog* d : g_dialogs) {
        if (&d->window == window) return d;
    }
    return nullptr;
}

// The kind and template are checked before anything is allocated or opened. After that the order
// is record, window, registration, items, and each failure undoes what was done so far. The dialog
// comes back with focused at 0, and dlg_activate does not choose a first item.
Dialog* dlg_open(int kind, const Rect& cells, const char* title, Dialog* memory,
                 const char* template_text) {
    if (kind < kDialogDocument || kind > kDialogAlert) {
        tk_set_error(205);
        tk_beep();
        return nullptr;
    }
    DialogTemplate t;
    if (!parse_dialog_template(template_text ? template_text : "", &t)) {
        tk_set_error(204);
        tk_beep();
        return nullptr;
    }
    Dialog* d = memory;
    bool owns = false;
    if (!d) {
        // The record is built with placement new in toolkit memory, so it must end with an
        // explicit destructor call and mem_free, not delete.
        void* block = mem_alloc(sizeof(Dialog), false);
        if (!block) return nullptr;
        d = new (block) Dialog{};
        owns = true;
    } else {
        *d = Dialog{};
    }
    d->owns_record = owns;
    if (!win_open(kind, false, false, false, cells, kind == kDialogDocument ? title : nullptr, 0,
                  true, &d->window)) {
        // The dialog has no window and is not registered yet, so dlg_destroy cannot be used here;
        // only a record allocated above is released.
        if (owns) {
            d->~Dialog();
            mem_free(d);
        }
        return nullptr;
    }
    g_dialogs.push_back(d);
    d->default_button = static_cast<int16_t>(t.default_button);
    // Must be set before the items are made: make_item compares it with n to give the default
    // button its heavy frame.
    d->template_default = static_cast<int16_t>(t.default_button);
    d->cancel_button = static_cast<int16_t>(t.cancel_button);
    const int count = static_cast<int>(t.items.size());
    if (count > 0) {
        d->items = static_cast<DialogItem*>(
            mem_alloc(sizeof(DialogItem) * static_cast<std::size_t>(count), false));
        if (!d->items) {
            dlg_destroy(d);
            return nullptr;
        }
        // All items are constructed before item_count is set and before the first object is made,
        // so if item 3 fails, free_items finds null objects in items 3 and up and skips them.
        for (int n = 0; n < count; ++n)
            new (&d->items[n]) DialogItem{};
        d->item_count = static_cast<int16_t>(count);
        PortScope scope(d);
        for (int n = 1; n <= count; ++n) {
            if (!make_item(d, n, t.items[static_cast<std::size_t>(n - 1)])) {
                dlg_destroy(d);
                return nullptr;
            }
        }
    }
    return d;
}

void dlg_close(Dialog* d) {
    if (!d) return;
    if (win_front() != &d->window) {
        // Dialogs close in the reverse order of their opening.
        tk_beep();
        return;
    }
    // Items are freed and the dialog unregistered while the window is still open; win_close then
    // frees the controls. The record itself remains, for dlg_destroy or the caller who supplied
    // it.
    free_items(d);
    unregister(d);
    win_close(&d->window);
    ms_set_pointer(0);
    tk_internal::dialog_forget_pointer();
}

// Repeats the front-window test because dlg_close does not report a refusal. Without it, the
// record of a window that is still open would be freed.
void dlg_destroy(Dialog* d) {
    if (!d || win_front() != &d->window) {
        tk_beep();
        return;
    }
    const bool owns = d->owns_record;
    dlg_close(d);
    if (owns) {
        d->~Dialog();
        mem_free(d);
    }
}

void dlg_set_handlers(Dialog* d, DialogProc deactivate, DialogProc redraw, DialogProc activate) {
    if (!d) return;
    // The items must go first: the procedures are called only while item_count is 0.
    free_items(d);
    d->deactivate = deactivate;
    d->redraw = redraw;
    d->activate = activate;
}

void dlg_activate(Dialog* d) {
    if (!d) return;
    if (d->item_count == 0) {
        if (d->activate) d->activate(&d->window);
        return;
    }
    if (d->focused) tk_internal::dialog_set_focus(d, d->focused);
}

void dlg_deactivate(Dialog* d) {
    if (!d) return;
    if (d->item_count == 0) {
        if (d->deactivate) d->deactivate(&d->window);
        return;
    }
    // Only the mark goes; focused keeps its number, so the next dlg_activate marks the same item
    // again.
    tk_internal::dialog_mark(d, false);
}

bool dlg_redraw(Dialog* d) {
    if (!d) return false;
    if (d->item_count == 0) {
        if (d->redraw) d->redraw(&d->window);
        return true;
    }
    PortScope scope(d);
    ms_hide();
    win_set_content_colors(&d->window);
    int fg = 0, bg = 0;
    colors_get(&fg, &bg);
    attr_set(0);
    // Bounds are turned into local coordinates from 0: {100, 40, 260, 360} clears {0, 0, 160,
    // 320}.
    const Rect& b = d->window.port.bounds;
    rect_clear(Rect{0, 0, to16(b.bottom - b.top), to16(b.right - b.left)});
    // Everything is drawn anew, the focus mark of a control with it.
    const bool marked = d->focus_mark_shown;
    // Clearing the content wiped out a control's inverted strip, so its flag is reset and the
    // dialog_mark call at the end inverts it again. Text fields and lists keep their flag, which
    // makes that call do nothing for them.
    if (const DialogItem* f = tk_internal::dialog_item(d, d->focused)) {
        if (f->type <= kItemHScrollBar) d->focus_mark_shown = 0;
    }
    bool ok = true;
    // Static texts are drawn first, then fields and lists, then controls, so where items overlap
    // the later group lies on top. The first text that fails stops everything after it.
    for (int n = 1; n <= d->item_count && ok; ++n) {
        const DialogItem& item = d->items[n - 1];
        if (item.type == kItemStaticText) {
            ok = draw_static_text(item.cells, item.text_mode, fg, bg, item.disabled ? 64 : 0, true,
                                  static_cast<const char*>(item.object));
        }
    }
    for (int n = 1; n <= d->item_count && ok; ++n) {
        const DialogItem& item = d->items[n - 1];
        if (item.type == kItemTextField) ed_draw(static_cast<TextField*>(item.object));
        if (item.type == kItemListBox || item.type == kItemEditableList) {
            lb_draw(static_cast<ListBox*>(item.object));
        }
    }
    if (ok) ctl_draw_all(&d->window);
    ms_show();
    if (ok && marked) tk_internal::dialog_mark(d, true);
    return ok;
}

namespace {

// Draws an item dimmed or normal, or only marks it so while its window waits for its first
// drawing (a picture drawn now would be saved as the screen under the window).
void show_disabled(Dialog* d, DialogItem* item, bool off) {
    item->disabled = off;
    switch (item->type) {
    // Nothing is drawn here; dlg_redraw reads the flag when it next draws the text.
    case kItemStaticText:
        break;
    case kItemTextField: {
        auto* f = static_cast<TextField*>(item->object);
        if (!drawn(d)) {
            f->disabled = off;
        } else if (off) {
            ed_disable(f);
        } else {
            ed_enable(f);
        }
        break;
    }
    case kItemListBox:
    case kItemEditableList: {
        auto* l = static_cast<ListBox*>(item->object);
        if (!drawn(d)) {
            l->disabled = off;
        } else if (off) {
            lb_disable(l);
        } else {
            lb_enable(l);
        }
        break;
    }
    default: {
        // An inactive control keeps only the default button's heavy frame.
        Control* c = static_cast<Control*>(item->object);
        // Set before the highlight, because dialog_set_highlight chooses by this flag between
        // ctl_hilite and a full redraw.
        c->active = !off;
        tk_internal::dialog_set_highlight(d, c, off ? (c->highlight & kCtlDefault) : c->highlight);
        break;
    }
    }
}

} // namespace

void dlg_disable_item(Dialog* d, int n) {
    DialogItem* item = tk_internal::dialog_item(d, n);
    if (!item || item->disabled) return;
    if (d->focused == n) {
        // The focus moves on while the item still counts as focusable. If it is the only such
        // item, the search comes back to n, and the dialog is left without a focus.
        const int next = tk_internal::dialog_step_focus(d, n, 1);
        if (next && next != n) {
            tk_internal::dialog_set_focus(d, next);
        } else {
            tk_internal::dialog_mark(d, false);
            d->focused = 0;
        }
    }
    show_disabled(d, item, true);
}

// The focus stays where it is: an item that lost it on being disabled does not get it back here.
void dlg_enable_item(Dialog* d, int n) {
    DialogItem* item = tk_internal::dialog_item(d, n);
    if (!item || !item->disabled) return;
    show_disabled(d, item, false);
}

bool dlg_set_params(const char* text0, const char* text1, const char* text2, const char* text3) {
    const char* texts[4] = {text0, text1, text2, text3};
    for (int i = 0; i < 4; ++i) {
        if (texts[i]) g_params[i] = texts[i];
    }
    return true;
}

bool dlg_get_item(Dialog* d, int n, int* type, void** object, Rect* cells) {
    const DialogItem* item = tk_internal::dialog_item(d, n);
    if (!item) return false;
    if (type) *type = item->type;
    if (object) *object = item->object;
    if (cells) *cells = item->cells;
    return true;
}

// The new object must fit the item's existing type, since later casts and frees go by that type.
// Null is accepted and leaves the item without a hot key. Passing the present object changes only
// the rectangle and refreshes the copied fields. Nothing is redrawn.
bool dlg_set_item(Dialog* d, int n, void* object, const Rect& cells) {
    DialogItem* item = tk_internal::dialog_item(d, n);
    if (!item) return false;
    if (object != item->object) {
        // The mark must go while the old object still exists, because dialog_mark hands it to the
        // unfocus calls. The item stays the focused one, with its mark off.
        if (d->focused == n) tk_internal::dialog_mark(d, false);
        free_object(item->type, item->object, true);
        item->object = object;
    }
    item->cells = cells;
    item->rect = cells_to_pixels(cells);
    switch (item->type) {
    case kItemStaticText:
        item->hot_key = 0;
        break;
    case kItemTextField: {
        const auto* f = static_cast<const TextField*>(object);
        item->hot_key = f ? f->hot_key : 0;
        item->hot_key_pos = f ? f->hot_key_pos : 0;
        if (f) item->text_mode = f->text_mode;
        break;
    }
    case kItemListBox:
    case kItemEditableList: {
        const auto* l = static_cast<const ListBox*>(object);
        item->hot_key = l ? l->hot_key : 0;
        item->hot_key_pos = l ? l->hot_key_pos : 0;
        if (l) item->text_mode = l->text_mode;
        break;
    }
    default: {
        const auto* c = static_cast<const Control*>(object);
        item->hot_key = c ? c->hot_key : 0;
        item->hot_key_pos = c ? c->hot_key_pos : 0;
        break;
    }
    }
    return true;
}

// With a single focusable item the focus stays on it; with none, nothing changes.
void dlg_focus_next() {
    Dialog* d = dlg_of(win_front());
    if (!d) return;
    const int n = tk_internal::dialog_step_focus(d, d->focused, 1);
    if (n) tk_internal::dialog_set_focus(d, n);
}

void dlg_focus_prev() {
    Dialog* d = dlg_of(win_front());
    if (!d) return;
    const int n = tk_internal::dialog_step_focus(d, d->focused, -1);
    if (n) tk_internal::dialog_set_focus(d, n);
}

void dlg_system_init() {
    for (std::string& p : g_params)
        p.clear();
    tk_internal::dialog_forget_pointer();
    tk_internal::busy_window_install();
}
