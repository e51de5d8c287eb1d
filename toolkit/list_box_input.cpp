// What a list box does with clicks and keys: selecting by pointer with the drag that scrolls,
// double clicks, its scroll bar, moving by keys, and the editing keys of editable lists.
#include "toolkit/controls.h"
#include "toolkit/internal/list_box_internal.h"
#include "toolkit/list_box.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include <algorithm>

using namespace tk_internal;

namespace {

enum : int {
    kScanUp = 72,
    kScanPageUp = 73,
    kScanDown = 80,
    kScanPageDown = 81,
    kScanInsert = 82,
    kScanDelete = 83,
};

constexpr uint8_t kShiftBits = 0x03;

Point local_point(const ListBox* list, int y, int x) {
    const Rect& b = list->owner->port.bounds;
    return Point{static_cast<int16_t>(y - b.top), static_cast<int16_t>(x - b.left)};
}

// Moves the selection to line n, scrolling one line when n is just off the page and centring
// it when it is further.
void move_selection(ListBox* list, int n) {
    if (list->count == 0) return;
    const int count = list->count, was = list->selected;
    mark_off(list);
    // Leaving an emptied line removed it: the lines after it moved up.
    if (list->count < count && was < n) --n;
    if (list->count > 0) {
        list->selected = std::clamp(n, 1, list->count);
        if (!on_page(list, list->selected)) set_top(list, top_for(list, list->selected, 0));
    }
    mark_on(list);
}

// Every movement starts with the selection on the page.
void bring_onto_page(ListBox* list) {
    if (list->count == 0 || on_page(list, list->selected)) return;
    mark_off(list);
    set_top(list, top_for(list, list->selected, 0));
    mark_on(list);
}

// One step up or down; false when there is nowhere to go.
bool step(ListBox* list, int direction, bool may_append) {
    const int n = list->selected;
    if (direction > 0 && n >= list->count) {
        // At the end of an editable list with text typed, a new empty line.
        if (!may_append || !list->editable || !list->editor) return false;
        char* text = ed_get_text(list->editor);
        const bool has_text = text && text[0] != '\0';
        mem_free(text);
        if (!has_text) return false;
        mark_off(list);
        if (insert_line(list, 0, "")) list->selected = list->count;
        if (!on_page(list, list->selected)) set_top(list, list->top_index + 1);
        update_bar(list, true);
        mark_on(list);
        return true;
    }
    if (direction < 0 && n <= 1) return false;
    const int count = list->count;
    mark_off(list);
    int target = n + direction;
    if (list->count < count) {
        // The line left was empty and went: Down lands on the line that took its place, Up on
        // the one above (the new last line when it was the last).
        target = direction > 0 ? n : n - 1;
    }
    target = std::clamp(target, 1, std::max(list->count, 1));
    if (list->count > 0) {
        list->selected = target;
        if (target < list->top_index) {
            set_top(list, target);
        } else if (target > page_end(list)) {
            set_top(list, target - list->visible_lines + 1);
        }
    }
    mark_on(list);
    return true;
}

// The scroll bar's action while it is held: the list follows at every repeat.
struct BarTrack {
    ListBox* list;
    bool repeated;
};

void scroll_for_part(ListBox* list, int part, int thumb_value) {
    const int page = std::max(list->visible_lines - 1, 1);
    int top = list->top_index;
    switch (part) {
    case kCtlPartFirstArrow:
        top -= 1;
        break;
    case kCtlPartSecondArrow:
        top += 1;
        break;
    case kCtlPartPageBefore:
        top -= page;
        break;
    case kCtlPartPageAfter:
        top += page;
        break;
    case kCtlPartThumb:
        top = thumb_value;
        break;
    default:
        return;
    }
    // No further down than the scroll bar reaches: the last page full.
    const int last_top = std::max(list->count - list->visible_lines + 1, 1);
    set_top(list, std::clamp(top, 1, std::max(last_top, list->top_index)));
}

bool bar_action(Control* bar, int part, void* context) {
    auto* t = static_cast<BarTrack*>(context);
    t->repeated = true;
    ListScope scope(t->list);
    scroll_for_part(t->list, part, bar->value);
    return true;
}

void click_bar(ListBox* list, Point p) {
    Control* bar = list->scroll_bar;
    {
        ListScope scope(list);
        mark_off(list);
    }
    BarTrack track{list, false};
    const int part = ctl_track(bar, p.y, p.x, bar_action, &track);
    ListScope scope(list);
    // Released before any repeat: the part acts once.
    if (part != kCtlPartNone && !track.repeated) scroll_for_part(list, part, bar->value);
    update_bar(list, true);
    mark_on(list);
}

// After the release: a second click on the same line within the click interval is a double
// click.
void count_click(ListBox* list, uint32_t time) {
    const int line = list->selected;
    if (list->click_pending && line == list->last_click_line &&
        time - list->last_click_time <= static_cast<uint32_t>(ev_click_interval())) {
        list->double_click = 1;
        list->click_pending = 0;
        return;
    }
    list->double_click = 0;
    list->click_pending = 1;
    list->last_click_line = line;
    list->last_click_time = time;
}

void click_lines(ListBox* list, const Event& event, Point p) {
    ListScope scope(list);
    const int row = (p.y - list->rect.top) / list->line_height;
    const int line = std::min(list->top_index + row, list->count);
    if (line != list->selected || !list->editor) move_selection(list, line);
    if (list->editor) {
        // The editor places its cursor once the button is up.
        ed_click(list->editor, event);
    } else {
        // While the button is held the selection follows the pointer; beyond the first or
        // last line the list scrolls a line at each step.
        while (ms_left_down()) {
            int y = 0, x = 0;
            ms_position(&y, &x);
            const Point q = local_point(list, y, x);
            int want = list->selected;
            if (q.y < list->rect.top) {
                want = list->top_index - 1;
            } else if (q.y >= list->rect.top + list->visible_lines * list->line_height) {
                want = page_end(list) + 1;
            } else {
                want = std::min(list->top_index + (q.y - list->rect.top) / list->line_height,
                                list->count);
            }
            want = std::clamp(want, 1, list->count);
            if (want != list->selected) move_selection(list, want);
        }
    }
    count_click(list, event.time);
}

} // namespace

void lb_click(ListBox* list, const Event& event) {
    if (!list) return;
    if (!list->focused) {
        tk_set_error(213);
        tk_beep();
        return;
    }
    const Point p =
        local_point(list, static_cast<int16_t>(event.word1), static_cast<int16_t>(event.word2));
    if (list->scroll_bar && pt_in_rect(list->scroll_bar->rect, p)) {
        if (list->scroll_bar->active) {
            click_bar(list, p);
        } else {
            while (ms_left_down()) {
            }
        }
        return;
    }
    if (list->count == 0 || !pt_in_rect(list->rect, p)) {
        // Nothing to select here: wait for the release.
        while (ms_left_down()) {
        }
        return;
    }
    click_lines(list, event, p);
}

bool lb_key(ListBox* list, const Event& event) {
    if (!list) return false;
    if (!list->focused) {
        tk_set_error(214);
        tk_beep();
        return false;
    }
    const int ch = event.word1 & 0xFF;
    const int scan = event.word1 >> 8;
    const bool shift = (event.word2 & kShiftBits) != 0;
    ListScope scope(list);
    list->double_click = 0;
    if (ch == 0) {
        switch (scan) {
        case kScanUp:
            bring_onto_page(list);
            step(list, -1, false);
            return true;
        case kScanDown:
            bring_onto_page(list);
            step(list, 1, true);
            return true;
        case kScanPageUp:
        case kScanPageDown:
            bring_onto_page(list);
            for (int i = 0; i < std::max(list->visible_lines - 1, 1); ++i) {
                if (!step(list, scan == kScanPageUp ? -1 : 1, false)) break;
            }
            return true;
        case kScanInsert:
            if (!shift || !list->editable) break;
            bring_onto_page(list);
            mark_off(list);
            if (insert_line(list, list->count > 0 ? std::max(list->selected, 1) : 0, "")) {
                list->selected = list->count == 1 ? 1 : list->selected - 1;
                // The new line takes the selected line's place on the page.
                if (list->selected < list->top_index) {
                    list->top_index = list->selected;
                    list->top_line = line_at(list, list->selected);
                }
                draw_lines(list);
                update_bar(list, true);
            }
            mark_on(list);
            return true;
        case kScanDelete:
            if (!shift || !list->editable) break;
            bring_onto_page(list);
            editor_discard(list);
            list->mark_shown = 0;
            delete_line(list, list->selected);
            draw_lines(list);
            update_bar(list, true);
            mark_on(list);
            return true;
        default:
            break;
        }
    }
    // The rest goes to the line's editor; a line holds no paragraph break.
    if (list->editor && ch != 13) {
        bring_onto_page(list);
        ed_key(list->editor, event);
        return true;
    }
    tk_beep();
    return false;
}
