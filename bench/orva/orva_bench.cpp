// ORVA's speed on the emulated VGA, against the frame floor of the toolkit benchmark (one
// full-screen clear and redraw of 80 x 30 characters through the screen-font library), all in
// one run, round after round, so that a busy machine slows the floor and the steps alike:
//
// - start-up: the strings file indexed, the toolkit and the input layer started, the menus
//   built, the template read and the menu bar drawn (the first complete screen), then all of
//   it shut down again;
// - each of ORVA's dialogs: opened over the screen from its strings-file entries, drawn, and
//   closed (the screen under it put back); the largest is the one the target is about.
//
// Usage: orva_bench [rounds]   (default 5)
// Prints each round and the medians; the targets are start-up within 10 frame floors and a
// dialog within 2.
#include "orva/command_line.h"
#include "orva/shutdown.h"
#include "orva/startup.h"

#include "bench/toolkit/frame_floor.h"
#include "platform/dos/program.h"
#include "platform/pc/pc.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/startup.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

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

bool start_toolkit() {
    if (str_open("ORVA.STR") != 0) return false;
    session.strings_open = true;
    if (!tk_init("CHARS.RSC", 0, nullptr, 0, 0, 0)) return false;
    session.graphics = true;
    if (!ev_init()) return false;
    session.input = true;
    return true;
}

// Start-up to the first complete screen, then the shut-down (not timed).
double start_up(const CommandLine& line) {
    const auto start = Clock::now();
    const bool up = start_toolkit() && start_session(line, true);
    const double took = seconds_since(start);
    shut_down();
    return up ? took : -1;
}

struct DialogEntries {
    const char* name;
    int rect;
    int items;
};

// ORVA's dialogs of the file commands and the help menu; the file dialog is the largest.
const DialogEntries kDialogs[] = {
    {"file dialog", 8, 117},   {"description", 123, 124}, {"save changes", 119, 120},
    {"template", 249, 250},    {"shell", 127, 128},       {"about", 245, 246},
    {"about, more", 247, 248},
};

// Opening, drawing and closing a dialog, `times` times.
double dialog(const DialogEntries& entries, int times) {
    int16_t r[4];
    if (!str_get_numbers(entries.rect, r, true)) return -1;
    const char* items = str_get(entries.items, true);
    if (!items) return -1;
    const auto start = Clock::now();
    for (int i = 0; i < times; ++i) {
        Dialog* d = dlg_open(kDialogModal, Rect{r[0], r[1], r[2], r[3]}, nullptr, nullptr, items);
        if (!d || !dlg_redraw(d)) return -1;
        dlg_activate(d);
        dlg_destroy(d);
    }
    const double took = seconds_since(start) / times;
    str_release(entries.items);
    return took;
}

int bench(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 5;
    // The data files (strings, colours, charsets, the template) are beside the programs.
    if (::chdir(YX_BIN_DIR) != 0 || !pc::select_machine("vga")) {
        std::fprintf(stderr, "orva_bench: no programs' directory %s (build first)\n", YX_BIN_DIR);
        return 2;
    }
    const CommandLine line;
    constexpr int kDialogCount = sizeof kDialogs / sizeof kDialogs[0];
    std::vector<double> floors, starts;
    std::vector<std::vector<double>> dialogs(kDialogCount);
    for (int round = 1; round <= rounds; ++round) {
        const double s = start_up(line);
        if (s < 0 || !start_toolkit() || !start_session(line, true)) {
            std::fprintf(stderr, "orva_bench: ORVA cannot start (error %d)\n", tk_error());
            return 1;
        }
        Event e;
        while (ev_get(&e, kEvMaskWindow)) {
        }
        const double floor = frame_floor(50);
        std::printf("round %d: floor %.1f us, start-up %.1f us", round, floor * 1e6, s * 1e6);
        for (int i = 0; i < kDialogCount; ++i) {
            const double t = dialog(kDialogs[i], 20);
            if (t < 0) {
                std::fprintf(stderr, "\norva_bench: the %s cannot be shown (error %d)\n",
                             kDialogs[i].name, tk_error());
                return 1;
            }
            dialogs[i].push_back(t);
            std::printf(", %s %.1f us", kDialogs[i].name, t * 1e6);
        }
        std::printf("\n");
        shut_down();
        floors.push_back(floor);
        starts.push_back(s);
    }
    const double f = median(floors);
    std::printf("median floor %.1f us\n", f * 1e6);
    std::printf("start-up / floor %.2f (target <= 10)\n", median(starts) / f);
    for (int i = 0; i < kDialogCount; ++i) {
        std::printf("%s / floor %.2f%s\n", kDialogs[i].name, median(dialogs[i]) / f,
                    i == 0 ? " (the largest; target <= 2)" : "");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return dos::run(argc, argv, bench);
}
