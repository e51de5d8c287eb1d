// Events in dialogs: which item an event is for (keys by focus, Tab, Enter, Esc, Space and the
// Alt hot keys; clicks by the item under the pointer; activation and update of the window),
// what it does there, and whether the application hears of it. dlg_next serves the front
// dialog; dlg_offer_event and dlg_handle_event serve the modeless document window.
#include "toolkit/controls.h"
#include "toolkit/dialog_template.h"
#include "toolkit/dialogs.h"
#include "toolkit/internal/dialogs_internal.h"
#include "toolkit/list_box.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"

namespace {

using tk_internal::dialog_item;

enum : int { kScanTab = 15, kScanF1 = 59 };

enum class Action {
    window,     // an activation or update
    focus_next, // Tab
    focus_prev, // Shift+Tab
    press,      // Enter, Esc, Space or an Alt hot key on the item
    key,        // a key for the focused text field or list box
    click,      // a left button press on the item
    help,       // F1 on the focused item, or a right click on an item
};

struct Routed {
    Dialog* dialog = nullptr;
    int item = 0;
    Action action = Action::window;
};

int g_pointer = -1; // the pointer shape last set over a dialog, -1 when forgotten

bool is_text_or_list(int type) {
    return type == kItemTextField || type == kItemListBox || type == kItemEditableList;
}

void wait_ticks(uint32_t n) {
    const uint32_t start = clock_ticks();
    while (clock_ticks() - start < n) {
    }
}

Point local_point(Dialog* d, const Event& e) {
    return Point{static_cast<int16_t>(static_cast<int16_t>(e.word1) - d->window.port.bounds.top),
                 static_cast<int16_t>(static_cast<int16_t>(e.word2) - d->window.port.bounds.left)};
}

// The first enabled item with that hot key.
int hot_key_item(const Dialog* d, int code) {
    if (code == 0) return 0;
    for (int n = 1; n <= d->item_count; ++n) {
        const DialogItem& item = d->items[n - 1];
        if (!item.disabled && item.hot_key == code) return n;
    }
    return 0;
}

bool route_key(Dialog* d, const Event& e, Routed* r) {
    if (d->item_count == 0) return false;
    const int ch = e.word1 & 0xFF;
    const int scan = e.word1 >> 8;
    const bool extended = ch == 0 || ch == 0xE0;
    const DialogItem* focused = dialog_item(d, d->focused);
    r->dialog = d;
    if (e.word2 & 0x08) {
        // Alt with the digit row gives scan codes 120 and above.
        r->item = hot_key_item(d, scan >= 120 ? scan - 118 : scan);
        r->action = Action::press;
        return r->item != 0;
    }
    if (extended && scan == kScanF1) {
        r->item = d->focused;
        r->action = Action::help;
        return r->item != 0;
    }
    const bool shift = e.word2 & 0x03;
    if ((ch == 9 && scan == kScanTab) || (extended && scan == kScanTab)) {
        if (d->item_count == 1 || !focused) return false;
        r->item = d->focused;
        r->action = (extended || shift) ? Action::focus_prev : Action::focus_next;
        return true;
    }
    if (ch == 13) {
        if (focused && focused->type == kItemTextField && focused->enter_to_field) {
            r->item = d->focused;
            r->action = Action::key;
            return true;
        }
        r->item = d->default_button;
        r->action = Action::press;
        return r->item != 0 && !d->items[r->item - 1].disabled;
    }
    if (ch == 27) {
        r->item = d->cancel_button;
        r->action = Action::press;
        return r->item != 0 && !d->items[r->item - 1].disabled;
    }
    if (!focused) return false;
    if (ch == ' ' && (focused->type == kItemCheckBox || focused->type == kItemRadioButton)) {
        r->item = d->focused;
        r->action = Action::press;
        return true;
    }
    if (is_text_or_list(focused->type)) {
        r->item = d->focused;
        r->action = Action::key;
        return true;
    }
    return false;
}

bool route_click(Dialog* d, const Event& e, Routed* r) {
    Window* under = nullptr;
    const Point global{static_cast<int16_t>(e.word1), static_cast<int16_t>(e.word2)};
    const int part = win_find_at(global, &under);
    if (under != &d->window ||
        (part != kPartContent && part != kPartRightFrame && part != kPartBottomFrame)) {
        return false;
    }
    if (d->item_count == 0) return false;
    const Point p = local_point(d, e);
    int target = 0;
    for (int n = 1; n <= d->item_count && !target; ++n) {
        const DialogItem& item = d->items[n - 1];
        if (is_text_or_list(item.type) && !item.disabled && pt_in_rect(item.rect, p)) target = n;
    }
    if (!target) {
        Control* c = nullptr;
        ctl_find_at(p, &d->window, &c);
        for (int n = 1; c && n <= d->item_count && !target; ++n) {
            if (d->items[n - 1].object == c && !d->items[n - 1].disabled) target = n;
        }
    }
    if (!target) return false;
    r->dialog = d;
    r->item = target;
    r->action = e.kind == kEvRightDown ? Action::help : Action::click;
    return true;
}

// Which dialog and item the event is for; false when it is not for the dialog layer.
bool route(Dialog* front, const Event& e, Routed* r) {
    switch (e.kind) {
    case kEvActivate:
    case kEvUpdate:
        if (!e.window || e.window->kind < kDialogDocument || e.window->kind > kDialogAlert) {
            return false;
        }
        r->dialog = dlg_of(e.window);
        r->item = 0;
        r->action = Action::window;
        return true;
    case kEvKey:
        return front && route_key(front, e, r);
    case kEvLeftDown:
    case kEvRightDown:
        return front && route_click(front, e, r);
    default:
        return false;
    }
}

void window_event(Dialog* d, const Event& e) {
    if (!d) return; // a window of these kinds that is not a dialog: nothing to do
    if (e.kind == kEvUpdate) {
        dlg_redraw(d);
        return;
    }
    if (e.word1 == 0) {
        dlg_deactivate(d);
        return;
    }
    if (d->item_count == 0 || d->focused) {
        dlg_activate(d);
        return;
    }
    // The first activation: item 1, or the first focusable item after it.
    const int first =
        tk_internal::dialog_focusable(d, 1) ? 1 : tk_internal::dialog_step_focus(d, 1, 1);
    if (first) tk_internal::dialog_set_focus(d, first);
}

// Shows the control pressed for 3 ticks, then normal for 3.
void flash(Dialog* d, int n) {
    Control* c = tk_internal::dialog_control(d, n);
    if (!c || c->kind > kCtlRadioButton) return;
    const bool marked = d->focused == n && d->focus_mark_shown;
    if (marked) tk_internal::dialog_mark(d, false);
    const int16_t normal = c->highlight;
    tk_internal::dialog_set_highlight(d, c, normal | kCtlPressed);
    wait_ticks(3);
    tk_internal::dialog_set_highlight(d, c, normal & ~kCtlPressed);
    wait_ticks(3);
    if (marked) tk_internal::dialog_mark(d, true);
}

// The effect on the item by its type, once it was pressed or clicked.
void take_effect(Dialog* d, int n) {
    Control* c = tk_internal::dialog_control(d, n);
    const DialogItem* item = dialog_item(d, n);
    if (!c || !item) return;
    switch (item->type) {
    case kItemPushButton:
        c->value = 1;
        break;
    case kItemCheckBox:
    case kItemRadioButton: {
        const bool marked = d->focused == n && d->focus_mark_shown;
        if (marked) tk_internal::dialog_mark(d, false);
        ctl_set_value(c, item->type == kItemCheckBox ? !c->value : 1);
        if (marked) tk_internal::dialog_mark(d, true);
        tk_internal::dialog_set_focus(d, n);
        break;
    }
    default:
        break;
    }
}

// Carries out a routed event. True with the item to report (0 for window events); false when
// the application does not hear of it.
bool perform(const Routed& r, const Event& e, int* reported) {
    Dialog* d = r.dialog;
    *reported = r.item;
    if (r.action == Action::window) {
        window_event(d, e);
        return true;
    }
    DialogItem* item = dialog_item(d, r.item);
    if (!item) return false;
    switch (r.action) {
    case Action::focus_next:
        tk_internal::dialog_set_focus(d, tk_internal::dialog_step_focus(d, d->focused, 1));
        return false;
    case Action::focus_prev:
        tk_internal::dialog_set_focus(d, tk_internal::dialog_step_focus(d, d->focused, -1));
        return false;
    case Action::press:
        if (is_text_or_list(item->type)) {
            // A hot key brings the focus to a text field or list.
            if (d->focused != r.item) tk_internal::dialog_set_focus(d, r.item);
            return !item->quiet;
        }
        flash(d, r.item);
        take_effect(d, r.item);
        return !item->quiet;
    case Action::key:
        if (d->focused != r.item) tk_internal::dialog_set_focus(d, r.item);
        if (item->type == kItemTextField) {
            ed_key(static_cast<TextField*>(item->object), e);
        } else {
            lb_key(static_cast<ListBox*>(item->object), e);
        }
        return !item->quiet;
    case Action::click: {
        if (is_text_or_list(item->type)) {
            if (d->focused != r.item) tk_internal::dialog_set_focus(d, r.item);
            if (item->type == kItemTextField) {
                ed_click(static_cast<TextField*>(item->object), e);
            } else {
                lb_click(static_cast<ListBox*>(item->object), e);
            }
            return !item->quiet;
        }
        if (item->type == kItemStaticText) return !item->quiet;
        Control* c = static_cast<Control*>(item->object);
        const bool marked = d->focused == r.item && d->focus_mark_shown;
        if (marked) tk_internal::dialog_mark(d, false);
        const Point p = local_point(d, e);
        const int part = ctl_track(c, p.y, p.x);
        if (marked) tk_internal::dialog_mark(d, true);
        if (part == 0) return false;
        take_effect(d, r.item);
        return !item->quiet;
    }
    default:
        return false;
    }
}

// The event the application offered and the dialog layer took, until it is handled.
struct Offered {
    bool valid = false;
    Routed routed;
};
Offered g_offered;

} // namespace

namespace tk_internal {

void dialog_forget_pointer() {
    g_pointer = -1;
}

void dialog_idle(Dialog* d) {
    if (!d || d->item_count == 0) return;
    if (d->focus_in_field) {
        if (DialogItem* item = dialog_item(d, d->focused)) {
            ed_idle(static_cast<TextField*>(item->object));
        }
    } else if (d->focus_in_list) {
        if (DialogItem* item = dialog_item(d, d->focused)) {
            lb_idle(static_cast<ListBox*>(item->object));
        }
    }
    if (!ev_mouse_present() || busy_active()) return;
    int y = -1, x = -1;
    ms_position(&y, &x);
    const Rect& b = d->window.port.bounds;
    const Point p{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    if (!pt_in_rect(b, p)) {
        g_pointer = -1;
        return;
    }
    const Point local{static_cast<int16_t>(y - b.top), static_cast<int16_t>(x - b.left)};
    int shape = 0;
    for (int n = 1; n <= d->item_count; ++n) {
        const DialogItem& item = d->items[n - 1];
        if ((item.type == kItemTextField || item.type == kItemEditableList) && !item.disabled &&
            pt_in_rect(item.rect, local)) {
            shape = 2;
        }
    }
    if (shape != g_pointer) {
        ms_set_pointer(shape);
        g_pointer = shape;
    }
}

void dialog_window_event(const Event& e) {
    Routed r;
    int item = 0;
    if (route(nullptr, e, &r)) perform(r, e, &item);
}

void dialog_drain_window_events() {
    Event e;
    while (ev_get(&e, kEvMaskWindow))
        dialog_window_event(e);
}

} // namespace tk_internal

int dlg_next(Event* event) {
    for (;;) {
        Event e;
        const bool got = ev_get(&e, kEvMaskAll);
        Dialog* front = dlg_of(win_front());
        tk_internal::dialog_idle(front);
        if (!got) continue;
        Routed r;
        if (!route(front, e, &r)) {
            if (e.kind != kEvActivate) tk_beep();
            continue;
        }
        if (r.action == Action::help) {
            if (event) *event = e;
            return -r.item;
        }
        int item = 0;
        if (perform(r, e, &item)) {
            if (event) *event = e;
            return item;
        }
    }
}

bool dlg_offer_event(const Event& e) {
    g_offered = Offered{};
    Dialog* doc = tk_internal::dialog_front_of_kind(kDialogDocument);
    if (!doc) return false;
    tk_internal::dialog_idle(doc);
    Routed r;
    bool taken = false;
    switch (e.kind) {
    case kEvActivate:
    case kEvUpdate:
        taken = e.window == &doc->window && route(doc, e, &r);
        break;
    case kEvKey:
        taken = route_key(doc, e, &r);
        break;
    case kEvLeftDown:
    case kEvRightDown:
        taken = route_click(doc, e, &r);
        break;
    default:
        break;
    }
    if (taken) g_offered = Offered{true, r};
    return taken;
}

bool dlg_help_pending(Dialog** dialog, int* item) {
    if (!g_offered.valid || g_offered.routed.action != Action::help) return false;
    if (dialog) *dialog = g_offered.routed.dialog;
    if (item) *item = g_offered.routed.item;
    return true;
}

bool dlg_handle_event(const Event& e, Dialog** dialog, int* item) {
    if (!g_offered.valid) return false;
    const Routed r = g_offered.routed;
    g_offered = Offered{};
    if (dialog) *dialog = r.dialog;
    if (item) *item = r.item;
    if (r.action == Action::help) return false;
    int reported = 0;
    const bool report = perform(r, e, &reported);
    if (item) *item = reported;
    return report && r.action != Action::window;
}
