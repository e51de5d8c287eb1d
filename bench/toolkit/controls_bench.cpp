// Text field and list box speed on the emulated VGA: each step of typing 1,000 characters into
// a text field, of scrolling a 10,000-line list box from its top to its bottom a line at a
// time (Down), and of jumping the list to lines all over it (as a dragged thumb or a search
// does), against the frame floor: one full-screen clear and redraw of 80 x 30 characters
// through the screen-font library. All in one run, round after round, so that a busy machine
// slows the floor and the steps alike.
//
// Usage: toolkit_controls_bench [rounds]   (default 5)
// Prints each round and the medians; the target is every step within one frame floor.
#include "toolkit/events.h"
#include "toolkit/list_box.h"
#include "toolkit/startup.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include "bench/toolkit/frame_floor.h"
#include "platform/dos/program.h"
#include "platform/pc/pc.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using bench_timing::Clock;
using bench_timing::frame_floor;
using bench_timing::median;
using bench_timing::seconds_since;

Event key(uint16_t word) {
    Event e;
    e.kind = kEvKey;
    e.word1 = word;
    return e;
}

// 1,000 characters typed into a field 70 columns wide: past the 70th every key scrolls it.
double typing(Window* w) {
    port_set(&w->port);
    TextField* f = ed_new(Rect{2, 2, 3, 72}, false, true, Rect{2, 2, 3, 72}, 0, 1, 15, 0, 0, false,
                          "", "Text:", 1, 2);
    if (!f) return -1;
    ed_draw(f);
    ed_focus(f);
    const char* const words = "the quick brown fox jumps over the lazy dog ";
    const auto start = Clock::now();
    for (int i = 0; i < 1000; ++i)
        ed_key(f, key(static_cast<unsigned char>(words[i % 44])));
    const double per_key = seconds_since(start) / 1000;
    ed_unfocus(f);
    ed_free(f);
    return per_key;
}

// A list of 10,000 lines, 20 visible, moved from its top to its bottom by Down.
double scrolling(Window* w, ListBox** made) {
    ListBox* l = lb_new(w, Rect{5, 2, 25, 60}, 1, 0, false, "Lines", 4, 2);
    if (!l) return -1;
    char text[64];
    for (int i = 1; i <= 10000; ++i) {
        std::snprintf(text, sizeof text, "line %05d of the ten thousand", i);
        lb_insert(l, 0, text);
    }
    *made = l;
    lb_draw(l);
    lb_focus(l);
    const auto start = Clock::now();
    for (int i = 1; i < 10000; ++i)
        lb_key(l, key(0x5000));
    const double per_line = seconds_since(start) / 9999;
    lb_unfocus(l);
    return lb_selection(l) == 10000 ? per_line : -1;
}

// The list shown at lines all over it: each jump draws a new page and the scroll bar.
double jumping(ListBox* l) {
    const auto start = Clock::now();
    unsigned n = 1;
    for (int i = 0; i < 1000; ++i) {
        n = (n * 7919 + 13) % 10000 + 1;
        lb_select(l, static_cast<int>(n), 0);
        lb_draw(l);
    }
    return seconds_since(start) / 1000;
}

int bench(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 5;
    // The programs' data files (strings, colours, charsets) are beside the programs.
    if (::chdir(YX_BIN_DIR) != 0 || str_open("ORVA.STR") != 0) {
        std::fprintf(stderr, "toolkit_controls_bench: no ORVA.STR in %s (build first)\n",
                     YX_BIN_DIR);
        return 2;
    }
    if (!pc::select_machine("vga") || !tk_init("CHARS.RSC", 0, nullptr, 0, 0, 0)) {
        std::fprintf(stderr, "toolkit_controls_bench: the toolkit cannot start (error %d)\n",
                     tk_error());
        return 2;
    }
    win_system_init(65535);
    std::vector<double> floors, typed, scrolled, jumped;
    std::printf("%-6s %12s %12s %12s %12s\n", "round", "floor us", "type us", "scroll us",
                "jump us");
    for (int r = 1; r <= rounds; ++r) {
        Window w;
        if (!win_open(kWindowDialog, false, false, false, Rect{1, 2, 28, 78}, nullptr, 0, false,
                      &w)) {
            return 2;
        }
        Event e;
        while (ev_get(&e, kEvMaskWindow)) {
        }
        const double floor = frame_floor(50);
        const double t = typing(&w);
        ListBox* list = nullptr;
        const double s = scrolling(&w, &list);
        const double j = list ? jumping(list) : -1;
        lb_free(list);
        win_close(&w);
        if (t < 0 || s < 0 || j < 0) {
            std::fprintf(stderr, "toolkit_controls_bench: a workload failed (error %d)\n",
                         tk_error());
            return 1;
        }
        floors.push_back(floor);
        typed.push_back(t);
        scrolled.push_back(s);
        jumped.push_back(j);
        std::printf("%-6d %12.1f %12.1f %12.1f %12.1f\n", r, floor * 1e6, t * 1e6, s * 1e6,
                    j * 1e6);
    }
    const double f = median(floors);
    std::printf("median %12.1f %12.1f %12.1f %12.1f\n", f * 1e6, median(typed) * 1e6,
                median(scrolled) * 1e6, median(jumped) * 1e6);
    std::printf("step / floor: type %.3f, scroll %.3f, jump %.3f (target <= 1)\n",
                median(typed) / f, median(scrolled) / f, median(jumped) / f);
    tk_close();
    str_close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return dos::run(argc, argv, bench);
}
