// Choosing from the menus: the pull-downs and menu_select's own event loop, driven by the
// keyboard (Alt with a letter, F10, the arrows, Enter, Esc) and by pressing and dragging the
// mouse.
#include "toolkit/colours.h"
#include "toolkit/internal/machine.h"
#include "toolkit/internal/menu_bar.h"
#include "toolkit/menus.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <vector>

namespace {

using tk_internal::MenuBar;

constexpr int kNone = -2;  // no menu current
constexpr int kRight = -1; // the right-hand menu

enum : int { kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77, kScanF10 = 68 };

struct Tracking {
    int current = kNone; // bar index, kRight, or kNone
    int item = 0;        // 0 for none
    bool open = false;   // a pull-down is shown
    bool chosen = false;
    bool tracking = true;
    Rect pulldown; // where the open pull-down is, on the screen
    Rect saved;    // the part of it on the screen, whose picture is in the save buffer
};

Tracking t;

MenuBar& bar() {
    return tk_internal::menu_bar();
}

Menu* menu_at(int index) {
    if (index == kRight) return bar().right;
    if (index >= 0 && index < bar().count) return bar().slots[index].menu;
    return nullptr;
}

int x_of(int index) {
    return index == kRight ? bar().right_x : bar().slots[index].x;
}

void wait_ticks(uint32_t n) {
    const uint32_t start = clock_ticks();
    while (clock_ticks() - start < n) {
    }
}

bool is_separator(const Menu* m, int n) {
    return m->entries[n].flags & kMenuSeparator;
}

// The first item from `from` on in steps of `step` (wrapping) that is not a separator, or 0.
int step_item(const Menu* m, int from, int step) {
    const int count = m->item_count;
    if (count <= 0) return 0;
    int n = from;
    for (int i = 0; i < count; ++i) {
        n += step;
        if (n > count) n = 1;
        if (n < 1) n = count;
        if (!is_separator(m, n)) return n;
    }
    return 0;
}

int first_item(const Menu* m) {
    return step_item(m, 0, 1);
}

void draw_item(int n, bool hilite) {
    const Menu* m = menu_at(t.current);
    if (!m || !t.open || n < 1 || n > m->item_count) return;
    ms_hide();
    tk_internal::draw_menu_entry(m, n, t.pulldown.top + n * cell_height(), t.pulldown.left, true,
                                 hilite);
    ms_show();
}

void set_item(int n) {
    if (n == t.item) return;
    draw_item(t.item, false);
    t.item = n;
    draw_item(n, true);
}

void open_pulldown() {
    const Menu* m = menu_at(t.current);
    if (t.open || !m || !m->entries) return;
    t.pulldown = tk_internal::menu_pulldown_rect(m, x_of(t.current));
    const Rect& s = screen_port()->bounds;
    t.saved = Rect{t.pulldown.top, std::max(t.pulldown.left, s.left),
                   std::min(t.pulldown.bottom, s.bottom), std::min(t.pulldown.right, s.right)};
    if (!tk_internal::menu_reserve_save(m->width, m->item_count)) {
        tk_beep();
        return;
    }
    ms_hide();
    tk_internal::display().save_rect(t.saved.left, t.saved.top, t.saved.right - t.saved.left,
                                     t.saved.bottom - t.saved.top, bar().save);
    const int ch = cell_height();
    const Colours frame = colour_pair(kMenuFrameColours);
    colors_set(frame.fg, frame.bg);
    attr_set(0);
    pen_move_to(t.pulldown.top, t.pulldown.left);
    glyph_row(m->width + 2, 22);
    for (int i = 1; i <= m->item_count; ++i)
        tk_internal::draw_menu_entry(m, i, t.pulldown.top + i * ch, t.pulldown.left, true, false);
    colors_set(frame.fg, frame.bg);
    attr_set(0);
    pen_move_to(t.pulldown.top + (m->item_count + 1) * ch, t.pulldown.left);
    glyph_row(m->width + 2, 27);
    ms_show();
    t.open = true;
    t.item = 0;
}

void close_pulldown() {
    if (!t.open) return;
    ms_hide();
    tk_internal::display().restore_rect(bar().save, t.saved.left, t.saved.top);
    ms_show();
    t.open = false;
    t.item = 0;
}

// Makes another menu current: its title is highlighted, an open pull-down follows, and a current
// item becomes the first item of the new menu.
void select_menu(int index) {
    if (index == t.current) return;
    const bool was_open = t.open;
    const bool had_item = t.item != 0;
    close_pulldown();
    t.current = index;
    Menu* m = menu_at(index);
    menu_hilite(m ? m->id : 0);
    if (m && was_open) {
        open_pulldown();
        if (had_item) set_item(first_item(m));
    }
}

// The ring of menus that Left and Right go through: the bar's, then the right-hand one.
std::vector<int> ring() {
    std::vector<int> r;
    for (int i = 0; i < bar().count; ++i)
        r.push_back(i);
    if (bar().right) r.push_back(kRight);
    return r;
}

void step_menu(int step) {
    std::vector<int> r = ring();
    if (r.empty()) return;
    auto at = std::find(r.begin(), r.end(), t.current);
    int i = at == r.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - r.begin());
    const int n = static_cast<int>(r.size());
    select_menu(r[static_cast<std::size_t>(((i + step) % n + n) % n)]);
}

void choose() {
    const Menu* m = menu_at(t.current);
    t.tracking = false;
    if (m && t.item && tk_internal::menu_item_enabled(m, t.item)) t.chosen = true;
}

void open_with_first_item() {
    Menu* m = menu_at(t.current);
    if (!m) return;
    open_pulldown();
    if (t.open) set_item(first_item(m));
}

void match_hot_key(int code) {
    if (code == 0) return;
    if (t.open) {
        const Menu* m = menu_at(t.current);
        for (int i = 1; i <= m->item_count; ++i) {
            if (m->entries[i].hot_key == code && !is_separator(m, i)) {
                set_item(i);
                choose();
                return;
            }
        }
        return;
    }
    int found = kNone;
    if (bar().right && bar().right->entries && bar().right->entries[0].hot_key == code) {
        found = kRight;
    }
    for (int i = 0; found == kNone && i < bar().count; ++i) {
        const Menu* m = bar().slots[i].menu;
        if (m->entries && m->entries[0].hot_key == code) found = i;
    }
    if (found == kNone) return;
    select_menu(found);
    open_with_first_item();
}

void on_key(const Event& e) {
    const int ch = e.word1 & 0xFF;
    int scan = e.word1 >> 8;
    if (e.word2 & 0x08) {
        // Alt with the digit row gives scan codes 120-129.
        if (scan >= 120 && scan <= 129) scan -= 118;
        match_hot_key(scan);
        return;
    }
    if (ch == 0 || ch == 0xE0) {
        const Menu* m = menu_at(t.current);
        switch (scan) {
        case kScanUp:
            if (t.open && t.item) {
                set_item(step_item(m, t.item, -1));
            } else {
                tk_beep();
            }
            break;
        case kScanDown:
            if (t.open) {
                set_item(step_item(m, t.item, 1));
            } else if (m) {
                open_with_first_item();
            } else {
                tk_beep();
            }
            break;
        case kScanLeft:
            step_menu(-1);
            break;
        case kScanRight:
            step_menu(1);
            break;
        default:
            break;
        }
        return;
    }
    if (ch == 13) {
        if (t.item) {
            choose();
        } else {
            // Enter on a title opens its pull-down, as Down does.
            open_with_first_item();
        }
        return;
    }
    if (ch == 27) {
        t.tracking = false;
        return;
    }
    const int code = hotkey_scan_code(ch);
    if (code == 0) {
        tk_beep();
        return;
    }
    match_hot_key(code);
}

// The menu whose title spans x, kRight, or kNone for the empty part of the bar.
int title_at(int x) {
    for (int i = 0; i < bar().count; ++i) {
        if (bar().slots[i].x <= x && x < bar().slots[i + 1].x) return i;
    }
    if (bar().right && x >= bar().right_x) return kRight;
    return kNone;
}

bool in_pulldown(int y, int x) {
    return t.open &&
           pt_in_rect(t.pulldown, Point{static_cast<int16_t>(y), static_cast<int16_t>(x)});
}

// The pointer at (y, x) while the button is held.
void follow(int y, int x) {
    if (y >= cell_height()) {
        int n = 0;
        if (in_pulldown(y, x)) {
            n = (y - t.pulldown.top) / cell_height();
            const Menu* m = menu_at(t.current);
            if (n > m->item_count || is_separator(m, n)) n = 0;
        }
        set_item(n);
        return;
    }
    const int index = title_at(x);
    if (index == kNone) {
        close_pulldown();
        t.current = kNone;
        menu_hilite(0);
        return;
    }
    if (index != t.current) {
        close_pulldown();
        select_menu(index);
    }
    open_pulldown();
    set_item(0);
}

void on_press(int y, int x) {
    if (y >= cell_height() && !in_pulldown(y, x)) {
        t.tracking = false;
        return;
    }
    follow(y, x);
    while (ms_left_down()) {
        int py = -1, px = -1;
        ms_position(&py, &px);
        if (py < 0) break;
        if (py != y || px != x) follow(py, px);
        y = py;
        x = px;
    }
    if (y >= cell_height()) {
        if (t.item) {
            choose();
        } else {
            t.tracking = false;
        }
    } else if (title_at(x) == kNone) {
        t.tracking = false;
    }
    // Released on a title: its pull-down stays open for a click or the keyboard.
}

} // namespace

bool menu_select(const Event& event, int* menu_id, int* item) {
    Port* caller = port_get();
    port_reset_screen();
    t = Tracking{};
    switch (event.kind) {
    case kEvNone:
        step_menu(1);
        break;
    case kEvKey:
        if ((event.word1 & 0xFF) == 0 && (event.word1 >> 8) == kScanF10) {
            step_menu(1);
        } else if (event.word2 & 0x08) {
            on_key(event);
        }
        // Any other key, or an Alt key that names no menu, is not for the menus.
        if (t.current == kNone) t.tracking = false;
        break;
    case kEvLeftDown:
        on_press(static_cast<int16_t>(event.word1), static_cast<int16_t>(event.word2));
        break;
    default:
        break;
    }
    while (t.tracking) {
        Event e;
        if (!ev_get(&e, kEvMaskKey | kEvMaskLeft | kEvMaskRight)) continue;
        if (e.kind == kEvKey) {
            on_key(e);
        } else if (e.kind == kEvLeftDown) {
            on_press(static_cast<int16_t>(e.word1), static_cast<int16_t>(e.word2));
        }
    }
    const Menu* m = menu_at(t.current);
    if (t.chosen && m) {
        draw_item(t.item, false);
        wait_ticks(3);
        draw_item(t.item, true);
        wait_ticks(3);
        *menu_id = m->id;
        *item = t.item;
        close_pulldown();
        port_set(caller);
        return true;
    }
    close_pulldown();
    menu_hilite(0);
    port_set(caller);
    return false;
}
