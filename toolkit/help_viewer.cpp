// The help window: an item-less dialog whose content is a band of five buttons and, below it,
// the topic's lines (or, for an index topic, a list of its entries). It runs its own event
// loop until the user closes it; the help engine finds, reads and unpacks the topics.
#include "toolkit/help_viewer.h"

#include "toolkit/colours.h"
#include "toolkit/controls.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/help_engine.h"
#include "toolkit/internal/dialogs_internal.h"
#include "toolkit/internal/help_host.h"
#include "toolkit/internal/help_page.h"
#include "toolkit/list_box.h"
#include "toolkit/ports.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include <array>
#include <string>

using tk_internal::HelpPage;

namespace {

constexpr int kButtons = 5;
constexpr int kBandRows = 3;

enum Button { kClose = 0, kContents = 1, kBack = 2, kPrevious = 3, kNext = 4 };

// Strings entries of the viewer.
enum : int {
    kOpenAlert = 22,      // and 23: ^0 the file, ^1 the reason (24 to 30)
    kMissingAlert = 31,   // and 32: ^0 the topic
    kDamagedAlert = 33,   // and 34: ^0 the help file
    kWindowRect = 35,     // 36 is fetched and released with the window's texts
    kFirstButton = 37,    // rectangle, then label, for each of the five buttons
    kIndexRect = 47,      // and 48, the label of the list
    kNoEarlierAlert = 49, // and 50
};

struct Viewer {
    uint32_t file = 0; // the help file's first context
    Dialog* dialog = nullptr;
    Window* window = nullptr;
    std::array<Control*, kButtons> buttons{};
    std::array<uint8_t, kButtons> hot_keys{};
    HelpPage page;
    int current_link = -1; // index into page.links
    bool mark_shown = false;
    ListBox* list = nullptr;
    int remembered = 1; // the index list's selection, kept from topic to topic
    bool done = false;
};

Viewer g;

// An alert of two entries (rectangle, template) with up to two substitution texts.
void alert(int rect_entry, const char* text0, const char* text1 = "") {
    dlg_alert_entries(rect_entry, rect_entry + 1, text0, text1);
}

// The reason of an open failure: entries 24 to 30 by the engine's code.
int reason_entry(uint32_t code) {
    switch (code) {
    case kHlpReadError:
        return 25;
    case kHlpTooManyDatabases:
        return 26;
    case kHlpBadFormat:
        return 27;
    case kHlpNotHelpFile:
        return 28;
    case kHlpBadVersion:
        return 29;
    case kHlpNoMemory:
        return 30;
    default:
        return 24;
    }
}

int band_height() {
    return kBandRows * cell_height();
}

Rect content_rect() {
    const Rect& b = g.window->port.bounds;
    return Rect{0, 0, static_cast<int16_t>(b.bottom - b.top),
                static_cast<int16_t>(b.right - b.left)};
}

// Draws into the help window's content with the pointer hidden.
class InWindow {
public:
    InWindow() : saved_(port_get()) {
        port_set(&g.window->port);
        ms_hide();
    }
    ~InWindow() {
        ms_show();
        port_set(saved_);
    }
    InWindow(const InWindow&) = delete;
    InWindow& operator=(const InWindow&) = delete;

private:
    Port* saved_;
};

// The link mark: a strip one eighth of a cell high along the bottom of the current link.
void toggle_mark() {
    if (g.current_link < 0) return;
    Rect r = tk_internal::help_link_rect(g.page.links[static_cast<std::size_t>(g.current_link)],
                                         cell_height(), cell_width());
    r.top = static_cast<int16_t>(r.bottom - std::max(cell_height() / 8, 1));
    InWindow in;
    rect_invert(r);
}

void show_mark() {
    if (g.mark_shown || g.current_link < 0) return;
    toggle_mark();
    g.mark_shown = true;
}

void hide_mark() {
    if (!g.mark_shown) return;
    toggle_mark();
    g.mark_shown = false;
}

// An index topic's list, made once for the topic.
void make_list() {
    int16_t r[4];
    if (!str_get_numbers(kIndexRect, r, true)) return;
    const char* label = str_get(kIndexRect + 1, true);
    g.list = lb_new(g.window, Rect{r[0], r[1], r[2], r[3]}, kTextInterface, 0, false, label,
                    r[0] - 2, r[1]);
    if (label) str_release(kIndexRect + 1);
    if (!g.list) return;
    for (const std::string& entry : g.page.entries)
        lb_insert(g.list, 0, entry.c_str());
    if (lb_count(g.list) > 0) {
        g.remembered = std::min(std::max(g.remembered, 1), lb_count(g.list));
        lb_select(g.list, g.remembered, 0);
    }
}

// The area below the band: the topic's lines as far as they fit, or the index list.
void draw_text_area() {
    {
        InWindow in;
        Colours c = colour_pair(kWindowColours);
        colors_set(c.fg, c.bg);
        attr_set(0);
        Rect area = content_rect();
        area.top = static_cast<int16_t>(band_height());
        rect_clear(area);
        if (!g.page.index) {
            text_mode_set(kTextInterface);
            int rows = (area.bottom - area.top) / cell_height();
            for (int i = 0; i < rows && i < static_cast<int>(g.page.lines.size()); ++i) {
                pen_move_to(band_height() + i * cell_height(), 0);
                draw_text(g.page.lines[static_cast<std::size_t>(i)].c_str());
            }
        }
    }
    if (g.page.index) {
        if (!g.list) make_list();
        if (g.list) {
            lb_draw(g.list);
            if (g.window->active) lb_focus(g.list);
        }
    }
}

void redraw() {
    {
        InWindow in;
        Colours c = colour_pair(kWindowColours);
        colors_set(c.fg, c.bg);
        Rect band = content_rect();
        band.bottom = static_cast<int16_t>(band_height());
        rect_clear(band);
    }
    g.mark_shown = false;
    if (g.list) lb_unfocus(g.list);
    draw_text_area();
    ctl_draw_all(g.window);
    show_mark();
}

void on_activate(Window*) {
    show_mark();
    if (g.list) lb_focus(g.list);
}

void on_deactivate(Window*) {
    hide_mark();
    if (g.list) lb_unfocus(g.list);
}

void on_redraw(Window*) {
    redraw();
}

// Shows the topic of `context`; false (after the alert) when it cannot be read.
bool load(uint32_t context) {
    HelpPage page;
    if (!tk_internal::help_page_read(context, &page)) {
        // The help file's own name, without the topic's.
        std::string file = hlp_file_name(g.file);
        alert(kDamagedAlert, file.substr(0, file.find('!')).c_str());
        return false;
    }
    hide_mark();
    if (g.list) {
        lb_unfocus(g.list);
        lb_free(g.list);
        g.list = nullptr;
    }
    g.page = std::move(page);
    g.current_link = g.page.links.empty() ? -1 : 0;
    draw_text_area();
    if (g.window->active) show_mark();
    return true;
}

// Goes to another topic, remembering the one shown now for Back.
void go_to(uint32_t context) {
    if (context == 0) return;
    uint32_t from = g.page.context;
    if (load(context)) hlp_back_record(from);
}

void follow(std::string target) {
    uint32_t context = hlp_find(target, g.page.context);
    if (context == 0) {
        // A local reference has no name to show.
        alert(kMissingAlert, !target.empty() && target.front() != '\0' ? target.c_str() : "?");
        return;
    }
    go_to(context);
}

void follow_entry() {
    if (!g.list || lb_count(g.list) == 0) return;
    int n = lb_selection(g.list);
    if (n < 0) n = -n;
    g.remembered = n;
    const std::string& entry = g.page.entries[static_cast<std::size_t>(n - 1)];
    std::size_t b = entry.find_first_not_of(' ');
    std::size_t e = entry.find_last_not_of(' ');
    follow(b == std::string::npos ? std::string() : entry.substr(b, e - b + 1));
}

void press(int button) {
    switch (button) {
    case kClose:
        g.done = true;
        break;
    case kContents:
        follow("contents");
        break;
    case kBack: {
        uint32_t earlier = hlp_back();
        if (earlier == 0) {
            alert(kNoEarlierAlert, "");
        } else {
            load(earlier);
        }
        break;
    }
    case kPrevious:
        go_to(hlp_prev_topic(g.page.context));
        break;
    case kNext:
        go_to(hlp_next_topic(g.page.context));
        break;
    default:
        break;
    }
}

void move_link(int step) {
    int count = static_cast<int>(g.page.links.size());
    if (count == 0) return;
    hide_mark();
    g.current_link = (g.current_link + step + count) % count;
    show_mark();
}

void key(const Event& e) {
    int ch = e.word1 & 0xFF;
    int scan = e.word1 >> 8;
    if (ch == 27) {
        g.done = true;
        return;
    }
    if (ch == 13) {
        if (g.current_link >= 0) {
            follow(std::string(g.page.links[static_cast<std::size_t>(g.current_link)].target));
        } else if (g.page.index) {
            follow_entry();
        }
        return;
    }
    if (ch == 9) {
        move_link(1);
        return;
    }
    if (ch == 0 && scan == 15) {
        move_link(-1);
        return;
    }
    int code = ch != 0 ? hotkey_scan_code(ch) : scan;
    for (int b = 0; b < kButtons; ++b) {
        if (code != 0 && code == g.hot_keys[static_cast<std::size_t>(b)]) {
            press(b);
            return;
        }
    }
    if (g.list) lb_key(g.list, e);
}

bool inside(const Rect& r, Point p) {
    return p.y >= r.top && p.y < r.bottom && p.x >= r.left && p.x < r.right;
}

void click(const Event& e) {
    Point p{static_cast<int16_t>(e.word1), static_cast<int16_t>(e.word2)};
    Window* under = nullptr;
    if (win_find_at(p, &under) != kPartContent || under != g.window) return;
    Point local = p;
    {
        InWindow in;
        pt_to_local(&local.y, &local.x);
    }
    if (g.list) {
        Rect lines = g.list->rect;
        Rect with_bar = lines;
        with_bar.right = static_cast<int16_t>(with_bar.right + cell_width());
        if (inside(with_bar, local)) {
            lb_click(g.list, e);
            if (inside(lines, local) && lb_count(g.list) > 0) follow_entry();
            return;
        }
    }
    Control* control = nullptr;
    if (ctl_find_at(local, g.window, &control) != kCtlPartNone && control) {
        for (int b = 0; b < kButtons; ++b) {
            if (control != g.buttons[static_cast<std::size_t>(b)]) continue;
            if (ctl_track(control, local.y, local.x) != 0) press(b);
            return;
        }
        return;
    }
    for (std::size_t k = 0; k < g.page.links.size(); ++k) {
        if (!inside(tk_internal::help_link_rect(g.page.links[k], cell_height(), cell_width()),
                    local)) {
            continue;
        }
        hide_mark();
        g.current_link = static_cast<int>(k);
        show_mark();
        follow(std::string(g.page.links[k].target));
        return;
    }
}

void run() {
    while (!g.done) {
        Event e;
        if (!ev_get(&e, kEvMaskAll)) continue;
        switch (e.kind) {
        case kEvUpdate:
        case kEvActivate:
            // The help window's own procedures, and the dialogs below it: drawn again, or
            // drawn inactive.
            tk_internal::dialog_window_event(e);
            break;
        case kEvKey:
            key(e);
            break;
        case kEvLeftDown:
            click(e);
            break;
        default:
            break;
        }
    }
}

// Opens the window with its buttons; false when its entries or memory are missing.
bool open_window() {
    int16_t r[4];
    if (!str_get_numbers(kWindowRect, r, true)) return false;
    if (str_get(36, true)) str_release(36);
    std::array<Rect, kButtons> rects{};
    std::array<const char*, kButtons> labels{};
    bool ok = true;
    for (int b = 0; b < kButtons && ok; ++b) {
        int16_t br[4];
        ok = str_get_numbers(kFirstButton + 2 * b, br, true);
        rects[static_cast<std::size_t>(b)] = Rect{br[0], br[1], br[2], br[3]};
        if (ok) labels[static_cast<std::size_t>(b)] = str_get(kFirstButton + 2 * b + 1, true);
        ok = ok && labels[static_cast<std::size_t>(b)];
    }
    if (ok) {
        g.dialog = dlg_open(kDialogModal, Rect{r[0], r[1], r[2], r[3]}, nullptr, nullptr, "");
        ok = g.dialog != nullptr;
    }
    if (ok) {
        g.window = &g.dialog->window;
        dlg_set_handlers(g.dialog, on_deactivate, on_redraw, on_activate);
        for (int b = 0; b < kButtons && ok; ++b) {
            Control* c = ctl_new(kCtlPushButton, g.window, rects[static_cast<std::size_t>(b)],
                                 labels[static_cast<std::size_t>(b)], 0, 1, 0);
            g.buttons[static_cast<std::size_t>(b)] = c;
            g.hot_keys[static_cast<std::size_t>(b)] = c ? c->hot_key : 0;
            ok = c != nullptr;
        }
    }
    for (int b = 0; b < kButtons; ++b) {
        if (labels[static_cast<std::size_t>(b)]) str_release(kFirstButton + 2 * b + 1);
    }
    if (!ok && g.dialog) {
        dlg_destroy(g.dialog);
        g.dialog = nullptr;
        g.window = nullptr;
    }
    if (!ok) return false;
    // The window is drawn and made active; then it keeps no copy of the screen below it, so
    // that closing it repaints the windows there (topics change under no other window).
    while (!g.window->active) {
        Event e;
        if (ev_get(&e, kEvMaskWindow)) tk_internal::dialog_window_event(e);
    }
    mem_free(g.window->saved_under);
    g.window->saved_under = nullptr;
    return true;
}

void close_window() {
    hide_mark();
    if (g.list) {
        lb_free(g.list);
        g.list = nullptr;
    }
    // The page goes, and with it its links: the next window starts without a current one.
    g.page = HelpPage{};
    g.current_link = -1;
    dlg_destroy(g.dialog);
    g.dialog = nullptr;
    g.window = nullptr;
    g.buttons = {};
}

} // namespace

void help_init() {
    g = Viewer{};
}

bool help_open(const char* file_name) {
    if (!file_name || !hlp_host_exists(file_name)) return false;
    uint32_t context = hlp_open(file_name);
    if (hlp_is_error(context)) {
        const char* reason = str_get(reason_entry(context), true);
        alert(kOpenAlert, file_name, reason ? reason : "");
        if (reason) str_release(reason_entry(context));
        return false;
    }
    g.file = context;
    return true;
}

void help_close(bool all) {
    if (all) {
        hlp_close(0);
    } else if (g.file) {
        hlp_close(g.file);
    }
    g.file = 0;
}

bool help_show(const char* topic) {
    if (!g.file || !topic) return false;
    uint32_t context = hlp_find(topic, g.file);
    if (context == 0) {
        alert(kMissingAlert, topic);
        return false;
    }
    if (!open_window()) return false;
    ms_set_pointer(0);
    g.done = false;
    bool shown = load(context);
    if (shown) run();
    close_window();
    return shown;
}
