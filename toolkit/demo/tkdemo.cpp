// A small program that shows the toolkit at work: a menu bar and a few overlapping windows that
// take keys and clicks, drawn on the emulated display in any presenter (window, terminal,
// headless).
//
//   n      opens another small window (the screen under it is saved and put back on close)
//   Esc    closes the front window
//   s      writes TKDEMO.TXT in the current directory (a disk error brings up the prompt)
//   c      runs a command in text mode (echo) and comes back to the windows
//   k      opens the controls window (buttons, boxes, a scroll bar, a text field, list boxes)
//   h, F1  opens ORVA's help at its contents, or at the topic on the help window itself
//   o, w   the file dialog for opening a file, and for saving one (the path chosen is shown)
//   q      ends the program (so does closing the presenter's window)
//   Alt with a title's letter, F10, a tap of Alt alone, or a click in the top row opens the
//   menus, which offer the same commands and a few more
//   other keys and mouse clicks are described on the bottom row
//
// With -v every event, every menu choice and every text of the bottom row is also written on
// standard output, one a line, so that scripted runs can be checked.
#include "controls_window.h"

#include "toolkit/colours.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/file_dialog.h"
#include "toolkit/file_listing.h"
#include "toolkit/help_viewer.h"
#include "toolkit/menus.h"
#include "toolkit/startup.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include "platform/dos/files.h"
#include "platform/dos/program.h"
#include "platform/dos/streams.h"
#include "platform/host/screen.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

bool g_quit = false;
bool g_verbose = false;

struct DemoWindow {
    Window window;
    std::vector<std::string> lines;
};

std::vector<DemoWindow*> g_windows; // back to front
int g_opened = 0;

const char* const kPartNames[] = {"",          "frame",    "content",     "title bar",   "grow box",
                                  "close box", "zoom box", "right frame", "bottom frame"};

DemoWindow* owner(const Window* w) {
    for (DemoWindow* d : g_windows) {
        if (&d->window == w) return d;
    }
    return nullptr;
}

// The bottom row of the screen tells what happened last.
std::string g_status;

void draw_status() {
    Port* current = port_get();
    port_reset_screen();
    ms_hide();
    Colours bar = colour_pair(kMenuBarColours);
    colors_set(bar.fg, bar.bg);
    attr_set(0);
    const Rect& screen = screen_port()->bounds;
    Rect row{static_cast<int16_t>(screen.bottom - cell_height()), 0, screen.bottom, screen.right};
    rect_clear(row);
    text_mode_set(kTextInterface);
    pen_move_to(row.top, cell_width());
    draw_text(g_status.c_str());
    ms_show();
    port_set(current);
}

// The menu bar and the status row, as they are drawn again after a command ran in text mode.
void draw_bars() {
    menu_bar_draw();
    draw_status();
}

void status(const std::string& text) {
    if (g_verbose) dos::fprintf(dos::std_out(), "status %s\n", text.c_str());
    g_status = text;
    draw_status();
}

void redraw_contents(Window* w) {
    DemoWindow* d = owner(w);
    if (!d) return;
    Port* current = port_get();
    port_set(&w->port);
    ms_hide();
    win_set_content_colors(w);
    attr_set(0);
    const Rect& b = w->port.bounds;
    rect_clear(
        Rect{0, 0, static_cast<int16_t>(b.bottom - b.top), static_cast<int16_t>(b.right - b.left)});
    text_mode_set(kTextInterface);
    for (std::size_t i = 0; i < d->lines.size(); ++i) {
        pen_move_to(static_cast<int>(i) * cell_height(), cell_width());
        draw_text(d->lines[i].c_str());
    }
    ms_show();
    port_set(current);
}

DemoWindow* open_window(int kind, Rect cells, const char* title, bool close_box,
                        std::vector<std::string> lines) {
    auto* d = new DemoWindow;
    d->lines = std::move(lines);
    if (!win_open(kind, close_box, false, kind == kWindowDocument, cells, title, 0, true,
                  &d->window)) {
        delete d;
        return nullptr;
    }
    g_windows.push_back(d);
    return d;
}

void close_front() {
    Window* w = win_front();
    DemoWindow* d = owner(w);
    if (!d) return;
    win_close(w);
    g_windows.pop_back();
    delete d;
}

void open_numbered() {
    int n = ++g_opened;
    int16_t top = static_cast<int16_t>(5 + (n % 6) * 2);
    int16_t left = static_cast<int16_t>(30 + (n % 6) * 4);
    std::string line = "Window " + std::to_string(n) + ".";
    open_window(kWindowAlert,
                Rect{top, left, static_cast<int16_t>(top + 3), static_cast<int16_t>(left + 24)},
                nullptr, false, {line, "Esc closes it."});
}

// Writes a short file, so that a disk error (YX_FAULT) can be seen answered by the prompt.
void save_file() {
    static const char kText[] = "Written by the toolkit demonstration.\r\n";
    int handle = 0;
    int error = dos::create("TKDEMO.TXT", 0, handle);
    if (error == 0) {
        std::size_t done = 0;
        error = dos::write(handle, kText, sizeof kText - 1, done);
        if (error == 0 && done != sizeof kText - 1) error = -1;
        int closed = dos::close(handle);
        if (error == 0) error = closed;
    }
    char text[80];
    if (error == 0) {
        std::snprintf(text, sizeof text, "TKDEMO.TXT written");
    } else {
        std::snprintf(text, sizeof text, "TKDEMO.TXT could not be written (error %d)", error);
    }
    status(text);
}

// Runs a command in text mode; the screen comes back cleared, so every window is repainted.
void run_command() {
    g_status = "Back from the command";
    tk_shell("The toolkit demonstration runs a command:",
             {"echo", "Hello from the toolkit demonstration"}, true);
    win_discard_saves();
    for (Window* w = win_front(); w; w = w->next)
        w->needs_redraw = 1;
}

// The menus: their ids, and the item texts in the grammar of menu_set_items.
enum : int { kMenuWindows = 1, kMenuTools = 2, kMenuHelp = -1 };
struct DemoMenu {
    int id;
    const char* items;
} const kMenus[] = {
    {kMenuWindows, "%Windows;%New window;%Close the front window;-;%Quit;"},
    {kMenuTools,
     "%Tools;%Save a file;%Run a command;-;%Ticked item;(Disabled item;-;%Busy for a while;"},
    {kMenuHelp, "%Help;%About the demonstration;An al%ert;"},
};
std::vector<Menu*> g_menus;
// A tap of Alt alone opens the menus: Alt going down after it was seen up.
bool g_alt_armed = false;

bool build_menus() {
    if (!menu_bar_init(4)) return false;
    for (const DemoMenu& d : kMenus) {
        Menu* m = menu_new(d.id);
        if (!m) return false;
        g_menus.push_back(m);
        if (!menu_set_items(m, d.items) || !menu_insert(m, d.id == kMenuHelp ? -1 : 0)) {
            return false;
        }
    }
    menu_check_item(kMenuTools, 4);
    menu_bar_draw();
    return true;
}

void free_menus() {
    for (Menu* m : g_menus)
        menu_free(m);
    g_menus.clear();
    menu_bar_free();
}

void about() {
    status("A toolkit demonstration of windows and menus");
}

// An alert with two buttons: Yes the default, No the one Esc presses.
void alert() {
    const int item = dlg_alert(Rect{8, 20, 17, 60},
                               "51!2!4!38!-1!This is an alert of the toolkit. Enter, Esc, Alt "
                               "with a letter or a click answers it.;"
                               "05!4!8!16!-1!%Yes;05!22!8!34!-1!~%No;");
    status("Alert answered with item " + std::to_string(item));
}

// Work of about two seconds under the busy sign (the hourglass, or without a mouse a small
// window). Keys typed meanwhile wait for the main loop.
void busy() {
    busy_begin();
    const uint32_t start = clock_ticks();
    while (clock_ticks() - start < 36)
        kb_key_ready();
    busy_end();
    status("Busy: done");
}

void command(int menu, int item) {
    char text[80];
    std::snprintf(text, sizeof text, "Menu %d, item %d", menu, item);
    status(text);
    if (menu == kMenuWindows && item == 1) open_numbered();
    if (menu == kMenuWindows && item == 2) close_front();
    if (menu == kMenuWindows && item == 4) g_quit = true;
    if (menu == kMenuTools && item == 1) save_file();
    if (menu == kMenuTools && item == 2) run_command();
    if (menu == kMenuTools && item == 4) {
        static bool ticked = true;
        ticked = !ticked;
        if (ticked) {
            menu_check_item(kMenuTools, 4);
        } else {
            menu_uncheck_item(kMenuTools, 4);
        }
    }
    if (menu == kMenuTools && item == 7) busy();
    if (menu == kMenuHelp && item == 1) about();
    if (menu == kMenuHelp && item == 2) alert();
    menu_hilite(0);
}

// Runs the menus from `e`: a key with Alt, F10, a click in the bar or the empty event of a lone
// Alt.
void menus(const Event& e) {
    g_alt_armed = false;
    int menu = 0, item = 0;
    if (menu_select(e, &menu, &item)) {
        if (g_verbose) dos::fprintf(dos::std_out(), "menu %d %d\n", menu, item);
        command(menu, item);
    }
}

// ORVA's help, opened at the first request; a help file that is not there shows nothing.
void help(const char* topic) {
    static bool open = false;
    if (!open) open = help_open("ORVA.HLP");
    if (open) help_show(topic);
    status(open ? std::string("Help closed") : std::string("No help file"));
}

// The path chosen, and the current directory after the dialog (the one it started in).
void choose_file(bool save) {
    std::optional<std::string> path =
        save ? filedlg_save(nullptr, "*.*", "") : filedlg_open(nullptr, "*.*", "");
    std::string what = path ? (save ? "Save as " : "Open ") + *path : "File dialog cancelled";
    status(what + " (in " + fsel_place_text(fsel_place()) + ")");
}

void key(const Event& e) {
    int ch = e.word1 & 0xFF;
    if ((ch == 0 && (e.word1 >> 8) == 0x44) || (e.word2 & 0x08)) {
        menus(e);
        return;
    }
    if (ch == 'q' || ch == 'Q') {
        g_quit = true;
        return;
    }
    if (ch == 'n' || ch == 'N') {
        open_numbered();
        return;
    }
    if (ch == 27) {
        close_front();
        return;
    }
    if (ch == 's' || ch == 'S') {
        save_file();
        return;
    }
    if (ch == 'c' || ch == 'C') {
        run_command();
        return;
    }
    if (ch == 'k' || ch == 'K') {
        controls_window_open(status);
        return;
    }
    if (ch == 'h' || ch == 'H' || (ch == 0 && (e.word1 >> 8) == 59)) {
        help(ch ? "contents" : "A094");
        return;
    }
    if (ch == 'o' || ch == 'O' || ch == 'w' || ch == 'W') {
        choose_file(ch == 'w' || ch == 'W');
        return;
    }
    char text[80];
    std::snprintf(text, sizeof text, "Key %04X (character %d, scan code %d), shift %02X", e.word1,
                  ch, e.word1 >> 8, e.word2);
    status(text);
}

void click(const Event& e, const char* button) {
    Window* w = nullptr;
    Point p{static_cast<int16_t>(e.word1), static_cast<int16_t>(e.word2)};
    if (e.kind == kEvLeftDown && p.y < cell_height()) {
        menus(e);
        return;
    }
    int part = win_find_at(p, &w);
    DemoWindow* d = owner(w);
    std::string where = d ? "in " + d->lines.front() + ", " + kPartNames[part] : "on the desktop";
    char text[120];
    std::snprintf(text, sizeof text, "%s click at %d, %d %s", button, p.x, p.y, where.c_str());
    status(text);
    if (part == kPartClose && w == win_front()) close_front();
}

void log_event(const Event& e) {
    if (!g_verbose) return;
    DemoWindow* d = owner(e.window);
    const char* controls = controls_window_name(e.window);
    const char* name = d ? d->lines.front().c_str() : controls ? controls : "?";
    switch (e.kind) {
    case kEvUpdate:
        dos::fprintf(dos::std_out(), "update %s\n", name);
        break;
    case kEvActivate:
        dos::fprintf(dos::std_out(), "%s %s\n", e.word1 ? "on" : "off", name);
        break;
    case kEvKey:
        dos::fprintf(dos::std_out(), "key %04X %02X\n", e.word1, e.word2);
        break;
    default:
        dos::fprintf(dos::std_out(), "%s %d %d\n", e.kind == kEvLeftDown ? "left" : "right",
                     e.word2, e.word1);
        break;
    }
}

int demo(int argc, char** argv) {
    g_verbose = argc > 1 && std::string(argv[1]) == "-v";
    screen::start();
    screen::set_exit_handler([] { g_quit = true; });
    if (str_open("ORVA.STR") != 0) {
        dos::fprintf(dos::std_err(), "tkdemo: cannot read ORVA.STR (error %d)\n", tk_error());
        return 1;
    }
    if (!tk_init("CHARS.RSC", 0, nullptr, 0, 0, 0)) {
        dos::fprintf(dos::std_err(), "tkdemo: the toolkit cannot start (error %d)\n", tk_error());
        str_close();
        return 1;
    }
    if (!ev_init()) {
        dos::fprintf(dos::std_err(), "tkdemo: no input layer (error %d)\n", tk_error());
        tk_close();
        str_close();
        return 1;
    }
    win_system_init(65535);
    dlg_system_init();
    fsel_init();
    help_init();
    if (!build_menus()) {
        dos::fprintf(dos::std_err(), "tkdemo: the menus cannot be made (error %d)\n", tk_error());
        free_menus();
        ev_close();
        tk_close();
        str_close();
        return 1;
    }
    tk_set_menu_bar_redraw(draw_bars);
    status("n: new window, Esc: close it, s: save a file, c: run a command, q: end");
    open_window(kWindowDocument, Rect{3, 3, 14, 45}, "Notes", true,
                {"Notes", "A document window with a title,", "a close box and a zoom box."});
    open_window(
        kWindowPlain, Rect{9, 36, 18, 70}, "Tools", false,
        {"Tools", "A plain framed window.", "Click anywhere: the bottom row", "tells where."});
    open_window(kWindowDialog, Rect{16, 10, 22, 40}, nullptr, false,
                {"Dialog", "The front window is active;", "the others are drawn inactive."});

    while (!g_quit) {
        Event e;
        if (!ev_get(&e, kEvMaskAll)) {
            controls_window_idle();
            const bool alt = kb_shift_state() & 0x08;
            if (!alt) {
                g_alt_armed = true;
            } else if (g_alt_armed) {
                menus(Event{});
            }
            continue;
        }
        log_event(e);
        if (controls_window_event(e)) continue;
        switch (e.kind) {
        case kEvUpdate:
            redraw_contents(e.window);
            break;
        case kEvKey:
            key(e);
            break;
        case kEvLeftDown:
            click(e, "Left");
            break;
        case kEvRightDown:
            click(e, "Right");
            break;
        default:
            break;
        }
    }
    while (win_front()) {
        if (controls_window_name(win_front())) {
            controls_window_close();
        } else {
            close_front();
        }
    }
    help_close(true);
    free_menus();
    ev_close();
    tk_close();
    str_close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return dos::run(argc, argv, demo);
}
