#include "platform/dos/program.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/dos/breaks.h"
#include "platform/dos/console.h"
#include "platform/dos/devices.h"
#include "platform/dos/files.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/memory.h"
#include "platform/dos/streams.h"

namespace dos {
namespace {

struct Hook {
    int id;
    std::function<void()> fn;
};

std::vector<Hook>& hooks() {
    static std::vector<Hook> h;
    return h;
}

int g_next_hook = 1;
bool g_exiting = false;

// Temporary files, kept in fixed storage so a signal handler can remove them.
constexpr int kTemps = 64;
constexpr size_t kTempPath = 4096;
char g_temp_paths[kTemps][kTempPath];
std::atomic<bool> g_temp_used[kTemps];
bool g_atexit_done = false;

void at_process_exit() {
    internal::remove_temps();
    terminal_restore();
}

void ensure_atexit() {
    if (!g_atexit_done) {
        g_atexit_done = true;
        std::atexit(at_process_exit);
    }
}

extern "C" void on_fatal_signal(int sig) {
    internal::terminal_restore_signal_safe();
    internal::remove_temps();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// False when what went to the printer sink did not all reach it.
bool run_hooks() {
    if (g_exiting) return true;
    g_exiting = true;
    auto& h = hooks();
    while (!h.empty()) {
        Hook last = std::move(h.back());
        h.pop_back();
        if (last.fn) last.fn();
    }
    internal::flush_all_streams();
    printer_flush();
    const bool printed = internal::printer_close();
    internal::remove_temps();
    terminal_restore();
    return printed;
}

} // namespace

namespace internal {

int register_temp(const std::string& host_path) {
    ensure_atexit();
    if (host_path.size() >= kTempPath) return -1;
    for (int i = 0; i < kTemps; ++i) {
        bool expected = false;
        if (!g_temp_used[i].load() &&
            std::memcpy(g_temp_paths[i], host_path.c_str(), host_path.size() + 1) &&
            g_temp_used[i].compare_exchange_strong(expected, true)) {
            return i;
        }
    }
    return -1;
}

void unregister_temp(int id) {
    if (id >= 0 && id < kTemps) g_temp_used[id].store(false);
}

void remove_temps() {
    for (int i = 0; i < kTemps; ++i) {
        if (g_temp_used[i].load()) {
            ::unlink(g_temp_paths[i]);
            g_temp_used[i].store(false);
        }
    }
}

} // namespace internal

int run(int argc, char** argv, int (*entry)(int argc, char** argv)) {
    internal::set_program_path(argc > 0 ? argv[0] : nullptr);
    heap_fix_settings();
    install_break_signal();
    ensure_atexit();
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        sigaction(sig, &sa, nullptr);
    // The standard streams (and the handle table under them) are made now, not at their first
    // use: a program that runs out of memory there must still be able to report it and end.
    host_fd(0);
    std_in();
    std_out();
    std_err();
    int status = entry(argc, argv);
    dos::exit(status);
}

int add_exit_hook(std::function<void()> hook) {
    ensure_atexit();
    int id = g_next_hook++;
    hooks().push_back(Hook{id, std::move(hook)});
    return id;
}

void remove_exit_hook(int id) {
    auto& h = hooks();
    for (auto it = h.begin(); it != h.end(); ++it) {
        if (it->id == id) {
            h.erase(it);
            return;
        }
    }
}

void exit(int status) {
    // A printer job that failed at its end (its command ended with an error) is no success.
    if (!run_hooks() && status == 0) {
        fputs("Error writing to the printer\n", std_err());
        fflush(std_err());
        status = 1;
    }
    std::exit(status);
}

} // namespace dos
