/*
 * Runs one window that holds a name field, buttons, boxes, a level bar and two lists, and reports
 * what the user does through the status callback. All state is in g_cw, which controls_window_open
 * fills and controls_window_close resets. Events enter at controls_window_event, which draws the
 * contents, switches the focus, or hands keys and clicks on to the item concerned; its false
 * result leaves the event to the caller. Between events controls_window_idle serves the item that
 * has the keyboard.
 */
#include "controls_window.h"

#include "toolkit/colours.h"
#include "toolkit/controls.h"
#include "toolkit/list_box.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Positions in character cells of the window's content (72 x 21 cells).
constexpr Rect kContent{2, 4, 23, 76};
constexpr Rect kHelp{1, 2, 2, 70};
constexpr Rect kNameField{3, 10, 4, 40};
constexpr Rect kBold{6, 2, 7, 14};
constexpr Rect kLeftRadio{7, 2, 8, 14};
constexpr Rect kRightRadio{8, 2, 9, 14};
constexpr Rect kOk{6, 20, 9, 32};
constexpr Rect kCancel{6, 34, 9, 46};
constexpr Rect kLevelBar{11, 2, 12, 40};
constexpr Rect kLevelText{11, 42, 12, 60};
constexpr Rect kWords{15, 3, 19, 30};
constexpr Rect kMarkers{15, 35, 19, 60};

const char* const kWordList[] = {
    "aba",   "abu",   "adze", "ant",     "arrow",  "axe",   "bark", "basket", "bead",
    "bird",  "boat",  "bow",  "bread",   "canoe",  "cloud", "corn", "dance",  "dog",
    "drum",  "eagle", "fire", "fish",    "garden", "goat",  "hill", "house",  "knife",
    "lake",  "leaf",  "moon", "net",     "paddle", "path",  "pot",  "rain",   "river",
    "root",  "salt",  "sand", "seed",    "shell",  "smoke", "song", "spear",  "star",
    "stone", "sun",   "tree", "village", "water",  "wind",  "yam",
};

// The field and the lists are freed one by one on closing, while the controls are freed with the
// window.
struct ControlsWindow {
    Window window;
    bool open = false;
    void (*status)(const std::string&) = nullptr;
    TextField* name = nullptr;
    Control* bold = nullptr;
    Control* left = nullptr;
    Control* right = nullptr;
    Control* ok = nullptr;
    Control* cancel = nullptr;
    Control* level = nullptr;
    ListBox* words = nullptr;
    ListBox* markers = nullptr;
    int focus = 0; // 0 the name field, 1 the word list, 2 the marker list
};

ControlsWindow g_cw;

void tell(const std::string& text) {
    if (g_cw.status) g_cw.status(text);
}

int content_pair() {
    return kDocumentColours;
}

// Makes the window's port current only for the drawing, so it can be called from the tracking
// action as well as from draw_contents.
void draw_level() {
    char text[32];
    std::snprintf(text, sizeof text, "Level %d", ctl_value(g_cw.level));
    Port* current = port_get();
    port_set(&g_cw.window.port);
    Colours c = colour_pair(content_pair());
    draw_static_text(kLevelText, kTextInterface, c.fg, c.bg, 0, false, text);
    port_set(current);
}

void draw_contents() {
    Port* current = port_get();
    port_set(&g_cw.window.port);
    ms_hide();
    win_set_content_colors(&g_cw.window);
    attr_set(0);
    const Rect& b = g_cw.window.port.bounds;
    // Drawing is local to the content, so the area starts at 0, 0 and only its size is taken from
    // the bounds.
    rect_clear(
        Rect{0, 0, static_cast<int16_t>(b.bottom - b.top), static_cast<int16_t>(b.right - b.left)});
    Colours c = colour_pair(content_pair());
    draw_static_text(kHelp, kTextInterface, c.fg, c.bg, 0, true,
                     "Tab moves the keyboard between the name and the lists; Esc closes.");
    ed_draw(g_cw.name);
    ctl_draw_all(&g_cw.window);
    lb_draw(g_cw.words);
    lb_draw(g_cw.markers);
    draw_level();
    ms_show();
    port_set(current);
}

// Switches the keyboard on or off for the item that g_cw.focus names, without changing that
// number. The window can thus lose and regain activation and the same item gets the keyboard back.
void focus_on(bool on) {
    switch (g_cw.focus) {
    case 0:
        on ? ed_focus(g_cw.name) : ed_unfocus(g_cw.name);
        break;
    case 1:
        on ? lb_focus(g_cw.words) : lb_unfocus(g_cw.words);
        break;
    default:
        on ? lb_focus(g_cw.markers) : lb_unfocus(g_cw.markers);
        break;
    }
}

// The old item must be released before the number changes, because focus_on finds its item through
// g_cw.focus.
void move_focus(int to) {
    if (to == g_cw.focus) return;
    focus_on(false);
    g_cw.focus = to;
    focus_on(true);
}

void tell_word() {
    const int n = lb_selection(g_cw.words);
    char* word = lb_get_text(g_cw.words, n < 0 ? -n : n);
    if (!word) return;
    tell(std::string(n < 0 ? "Word double-clicked: " : "Word: ") + word);
    mem_free(word);
}

// The scroll bar moves the level: a step for an arrow, ten for a page, the thumb's value.
bool level_action(Control* bar, int part, void*) {
    int v = ctl_value(bar);
    switch (part) {
    case kCtlPartFirstArrow:
        v -= 1;
        break;
    case kCtlPartSecondArrow:
        v += 1;
        break;
    case kCtlPartPageBefore:
        v -= 10;
        break;
    case kCtlPartPageAfter:
        v += 10;
        break;
    default:
        break;
    }
    // The result is held within the bar's range: a page forward from 95 gives 105, which becomes
    // 100. A thumb drag has already set the value in ctl_track, so only the text is drawn again.
    if (part != kCtlPartThumb) ctl_set_value(bar, std::clamp(v, ctl_min(bar), ctl_max(bar)));
    draw_level();
    return true;
}

// While the bar is held; the context tells that the action ran.
bool level_track(Control* bar, int part, void* repeated) {
    *static_cast<bool*>(repeated) = true;
    return level_action(bar, part, nullptr);
}

// Tracks the control under p until the button is released, then applies the effect that belongs to
// it. Letting go outside the control changes and reports nothing.
void click_control(Point p) {
    Control* c = nullptr;
    ctl_find_at(p, &g_cw.window, &c);
    if (!c) {
        tk_beep(); // a click on no item
        // Waits for the release, so that the button is up again before the next event is handled.
        while (ms_left_down()) {
        }
        return;
    }
    // Taken before tracking, so that the check box is toggled from the state it had when the click
    // began.
    const int before = ctl_value(c);
    bool repeated = false;
    const int result = ctl_track(c, p.y, p.x, c == g_cw.level ? level_track : nullptr, &repeated);
    if (result == kCtlPartNone) return;
    if (c == g_cw.ok || c == g_cw.cancel) {
        tell(c == g_cw.ok ? "OK pressed" : "Cancel pressed");
    } else if (c == g_cw.bold) {
        ctl_set_value(c, before ? 0 : 1);
        tell(before ? "Bold off" : "Bold on");
    } else if (c == g_cw.left || c == g_cw.right) {
        // Both buttons are set from the same comparison, which leaves exactly one of them on.
        ctl_set_value(g_cw.left, c == g_cw.left);
        ctl_set_value(g_cw.right, c == g_cw.right);
        tell(c == g_cw.left ? "Left chosen" : "Right chosen");
    } else if (c == g_cw.level) {
        // A short click can end before the action has run, and the step is then made here. Without
        // the flag, a held arrow would move the level one step too many on release.
        if (!repeated) level_action(c, result, nullptr);
        tell("Level " + std::to_string(ctl_value(c)));
    }
}

// Turns the screen position (word1 is y, word2 is x) into content coordinates: with the bounds'
// top at 32, a click at y 80 gives p.y 48. The list and field functions still receive the original
// event.
void click_content(const Event& e) {
    const Rect& b = g_cw.window.port.bounds;
    const Point p{static_cast<int16_t>(static_cast<int16_t>(e.word1) - b.top),
                  static_cast<int16_t>(static_cast<int16_t>(e.word2) - b.left)};
    // A list's scroll bar lies outside its rectangle, so both are tested, and before
    // click_control, which knows only the window's own items.
    const auto in_list = [&](const ListBox* l) {
        return pt_in_rect(l->rect, p) || pt_in_rect(l->scroll_bar->rect, p);
    };
    if (pt_in_rect(g_cw.name->field, p)) {
        move_focus(0);
        ed_click(g_cw.name, e);
    } else if (in_list(g_cw.words)) {
        move_focus(1);
        lb_click(g_cw.words, e);
        // A click on the scroll bar selects no word, so nothing is told for it.
        if (pt_in_rect(g_cw.words->rect, p)) tell_word();
    } else if (in_list(g_cw.markers)) {
        move_focus(2);
        lb_click(g_cw.markers, e);
    } else {
        click_control(p);
    }
}

void key(const Event& e) {
    const int ch = e.word1 & 0xFF;
    if (ch == 27) {
        controls_window_close();
        return;
    }
    if (ch == 9 || e.word1 == 0x0F00) {
        // Tab goes one item forward and the other code, Shift+Tab, one back; adding 2 modulo 3
        // avoids a negative number. From the name field, 0, going back gives 2, the marker list.
        move_focus((g_cw.focus + (ch == 9 ? 1 : 2)) % 3);
        return;
    }
    switch (g_cw.focus) {
    case 0:
        ed_key(g_cw.name, e);
        break;
    case 1:
        if (lb_key(g_cw.words, e)) tell_word();
        break;
    default:
        lb_key(g_cw.markers, e);
        break;
    }
}

// Joins the lines, numbered from 1, with single spaces and frees each text after copying it.
std::string list_lines(ListBox* l) {
    std::string s;
    for (int n = 1; n <= lb_count(l); ++n) {
        char* t = lb_get_text(l, n);
        if (n > 1) s += " ";
        s += t ? t : "";
        mem_free(t);
    }
    return s;
}

} // namespace

// Does nothing when the window is already open. The items are only created here; they appear when
// the update event reaches draw_contents.
void controls_window_open(void (*status)(const std::string& text)) {
    if (g_cw.open) return;
    g_cw.status = status;
    if (!win_open(kWindowDocument, true, false, false, kContent, "Controls", 0, true,
                  &g_cw.window)) {
        return;
    }
    g_cw.open = true;
    Port* current = port_get();
    // ed_new is given no window, unlike ctl_new and lb_new, so the window's port is made current
    // before the items are created.
    port_set(&g_cw.window.port);
    Colours field = colour_pair(kTextFieldColours);
    g_cw.name = ed_new(kNameField, false, true, kNameField, 0, kTextInterface, field.fg, field.bg,
                       0, false, "", "%Name:", kNameField.top, 2);
    g_cw.bold = ctl_new(kCtlCheckBox, &g_cw.window, kBold, "%Bold", 0, 1, 0);
    g_cw.left = ctl_new(kCtlRadioButton, &g_cw.window, kLeftRadio, "%Left", 0, 1, 1);
    g_cw.right = ctl_new(kCtlRadioButton, &g_cw.window, kRightRadio, "%Right", 0, 1, 0);
    g_cw.ok = ctl_new(kCtlPushButton, &g_cw.window, kOk, "%OK", 0, 1, 0);
    g_cw.cancel = ctl_new(kCtlPushButton, &g_cw.window, kCancel, "%Cancel", 0, 1, 0);
    // Set directly, since the button has not been drawn yet and ctl_hilite would draw it at once.
    if (g_cw.ok) g_cw.ok->highlight = kCtlDefault;
    g_cw.level = ctl_new(kCtlHScrollBar, &g_cw.window, kLevelBar, nullptr, 0, 100, 0);
    g_cw.words = lb_new(&g_cw.window, kWords, kTextInterface, 0, false, "%Words", 13, 3);
    for (const char* w : kWordList)
        lb_insert(g_cw.words, -1, w);
    g_cw.markers = lb_new(&g_cw.window, kMarkers, kTextInterface, 0, true, "%Markers", 13, 35);
    for (const char* m : {"\\lx", "\\ps", "\\ge"})
        lb_insert(g_cw.markers, 0, m);
    // Only the number is set; the field receives the keyboard when the activate event calls
    // focus_on.
    g_cw.focus = 0;
    port_set(current);
    if (!g_cw.name || !g_cw.bold || !g_cw.left || !g_cw.right || !g_cw.ok || !g_cw.cancel ||
        !g_cw.level || !g_cw.words || !g_cw.markers) {
        tell("The controls window could not be made (error " + std::to_string(tk_error()) + ")");
        controls_window_close();
    }
}

bool controls_window_is_open() {
    return g_cw.open;
}

const char* controls_window_name(const Window* window) {
    return g_cw.open && window == &g_cw.window ? "Controls" : nullptr;
}

// Updates and activations are matched by their window, whereas keys and left clicks are taken only
// while this window is in front. Right clicks and other kinds are left to the caller.
bool controls_window_event(const Event& e) {
    if (!g_cw.open) return false;
    switch (e.kind) {
    case kEvUpdate:
        if (e.window != &g_cw.window) return false;
        draw_contents();
        return true;
    case kEvActivate:
        if (e.window != &g_cw.window) return false;
        focus_on(e.word1 != 0);
        return true;
    case kEvKey:
        if (win_front() != &g_cw.window) return false;
        key(e);
        return true;
    case kEvLeftDown: {
        Window* w = nullptr;
        const int part =
            win_find_at(Point{static_cast<int16_t>(e.word1), static_cast<int16_t>(e.word2)}, &w);
        if (w != &g_cw.window || w != win_front()) return false;
        if (part == kPartClose) {
            controls_window_close();
        } else if (part == kPartContent) {
            click_content(e);
        }
        // Clicks on the remaining parts of the window, such as its frame, count as handled
        // although they do nothing.
        return true;
    }
    default:
        return false;
    }
}

void controls_window_idle() {
    if (!g_cw.open || win_front() != &g_cw.window) return;
    if (g_cw.focus == 0) {
        ed_idle(g_cw.name);
    } else {
        lb_idle(g_cw.focus == 1 ? g_cw.words : g_cw.markers);
    }
}

// Works only on the front window and otherwise returns without a word. The summary is put together
// first, because it reads the items that are freed next.
void controls_window_close() {
    if (!g_cw.open || win_front() != &g_cw.window) return;
    Port* current = port_get();
    port_set(&g_cw.window.port);
    focus_on(false);
    char* name = ed_get_text(g_cw.name);
    const std::string summary = std::string("Closed: name \"") + (name ? name : "") + "\", bold " +
                                std::to_string(ctl_value(g_cw.bold)) + ", " +
                                (ctl_value(g_cw.right) ? "right" : "left") + ", level " +
                                std::to_string(ctl_value(g_cw.level)) + ", markers " +
                                list_lines(g_cw.markers);
    mem_free(name);
    ed_free(g_cw.name);
    lb_free(g_cw.words);
    lb_free(g_cw.markers);
    port_set(current);
    win_close(&g_cw.window); // the controls go with the window
    // Clears the item pointers and the focus but keeps the callback, which the summary still
    // needs.
    g_cw = ControlsWindow{g_cw.window, false, g_cw.status};
    tell(summary);
}
