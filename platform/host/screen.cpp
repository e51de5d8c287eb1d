// The screen API: picks the presenter (YX_DISPLAY), writes snapshots, runs the exit request,
// and puts everything back at the end.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/dos/console.h"
#include "platform/dos/program.h"
#include "platform/host/internal/headless.h"
#include "platform/host/internal/presenters.h"
#include "platform/host/internal/snapshot.h"
#include "platform/host/screen.h"
#include "platform/pc/bios.h"
#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"
#include "platform/settings.h"

namespace screen {
namespace {

std::unique_ptr<pc::Presenter> g_presenter;
std::string g_name;
bool g_exit = false;
bool g_stopped = false;
ExitHandler g_handler = nullptr;

std::string program_name() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "program";
    buf[n] = '\0';
    const char* slash = std::strrchr(buf, '/');
    return slash ? slash + 1 : buf;
}

std::unique_ptr<pc::Presenter> headless_from_settings() {
    std::vector<host::Step> steps;
    std::string path = plat::setting("YX_SCRIPT");
    if (!path.empty()) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            std::fprintf(stderr, "YX_SCRIPT=%s: %s\n", path.c_str(), std::strerror(errno));
            std::exit(2);
        }
        std::string text;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            text.append(buf, n);
        std::fclose(f);
        std::string error;
        if (!host::parse_script(text, steps, error)) {
            std::fprintf(stderr, "%s:%s\n", path.c_str(), error.c_str());
            std::exit(2);
        }
    }
    pc::use_virtual_clock(0);
    return host::make_headless(std::move(steps));
}

void at_exit() {
    stop();
}

// Console key reads while the screen is shown: from the presenter through the BIOS queue.
int console_key(bool wait) {
    if (wait) return bios::key_read();
    if (!pc::poll_key(pc::Idle::console_poll)) return dos::kNoKey;
    return bios::key_read();
}

// The presenter start() settles on: YX_DISPLAY, else a window where the display named opens,
// else the terminal when standard error is one, else headless.
std::string first_choice() {
    std::string want = plat::setting("YX_DISPLAY");
    if (!want.empty()) return want;
    if (host::display_opens()) return "sdl";
    return isatty(2) ? "tty" : "headless";
}

// The machine for an unset YX_MACHINE, as the presenter that shows it needs it: a VGA in a
// window; text only in a terminal or headless. Asked when the machine is first built, which
// may be before start() (a program detects its display adapter before it opens the screen).
std::string default_profile() {
    const std::string shown = g_name.empty() ? first_choice() : g_name;
    return shown == "sdl" ? "vga" : "mda";
}

[[maybe_unused]] const bool g_default_profile_set =
    (pc::set_default_profile(default_profile), true);

} // namespace

void start() {
    if (!g_name.empty()) return;
    std::string want = plat::setting("YX_DISPLAY");
    if (want != "" && want != "sdl" && want != "tty" && want != "headless") {
        std::fprintf(stderr, "YX_DISPLAY=%s is not known (sdl, tty or headless)\n", want.c_str());
        std::exit(2);
    }
    if (want == "sdl" || (want == "" && host::display_opens())) {
        std::string why;
        g_presenter = host::make_sdl(program_name(), why);
        if (g_presenter) {
            g_name = "sdl";
        } else if (want == "sdl") {
            std::fprintf(stderr, "YX_DISPLAY=sdl: no window can be opened here (%s)\n",
                         why.c_str());
            std::exit(2);
        }
    }
    if (!g_presenter && (want == "tty" || (want == "" && isatty(2)))) {
        g_presenter = host::make_tty();
        if (g_presenter) {
            g_name = "tty";
        } else if (want == "tty") {
            std::fprintf(stderr, "YX_DISPLAY=tty: there is no terminal to show the screen in\n");
            std::exit(2);
        }
    }
    if (!g_presenter) {
        g_presenter = headless_from_settings();
        g_name = "headless";
    }
    pc::set_presenter(g_presenter.get());
    if (g_name == "headless") host::console_keys(true); // the script is the keyboard throughout
    dos::add_exit_hook(at_exit);
    std::atexit(at_exit);
}

std::string_view presenter_name() {
    return g_name;
}

bool snapshot(std::string_view name) {
    std::string dir = plat::setting("YX_SNAPSHOT");
    std::string base = dir.empty() ? std::string(name) : dir + "/" + std::string(name);
    std::string error;
    if (!host::write_snapshot(base, false, error)) {
        std::fprintf(stderr, "snapshot %s\n", error.c_str());
        return false;
    }
    return true;
}

void stop() {
    if (g_stopped || g_name.empty()) return;
    g_stopped = true;
    if (g_name == "headless" && !plat::setting("YX_SNAPSHOT").empty())
        snapshot(program_name() + "-final");
    host::console_keys(false);
    pc::set_presenter(nullptr); // the presenter object itself lives on until the process ends
    if (g_presenter) g_presenter->shutdown();
}

void set_exit_handler(ExitHandler handler) {
    g_handler = handler;
}
bool exit_requested() {
    return g_exit;
}

void rearm_exit() {
    g_exit = false;
}

void request_exit() {
    if (g_exit) return;
    g_exit = true;
    if (g_handler)
        g_handler();
    else
        pc::ctrl_break();
}

} // namespace screen

namespace host {
void console_keys(bool on) {
    if (on)
        dos::set_key_source(screen::console_key);
    else
        dos::set_key_source(nullptr);
}
} // namespace host
