/*
 * Holds a break as pending from the moment it arrives until a check point acts on it. SIGINT and
 * raise_break set separate flags, which break_pending joins and take_break clears; break_check
 * then calls the handler or ends the program.
 */
#include "platform/dos/breaks.h"

#include <csignal>

#include "platform/dos/program.h"
#include "platform/dos/streams.h"

namespace dos {
namespace {

// Of this type because a signal handler may interrupt the code at any point while it reads or
// clears the flag.
volatile std::sig_atomic_t g_signalled = 0; // set by SIGINT only
bool g_raised = false;
bool g_checking = false;
void (*g_handler)() = nullptr;
bool g_in_check = false;

extern "C" void on_sigint(int) {
    g_signalled = 1;
}

} // namespace

bool break_checking() {
    return g_checking;
}
void set_break_checking(bool on) {
    g_checking = on;
}

void raise_break() {
    g_raised = true;
}

bool break_pending() {
    return g_signalled || g_raised;
}

bool take_break() {
    bool was = break_pending();
    g_signalled = 0;
    g_raised = false;
    return was;
}

void set_break_handler(void (*handler)()) {
    g_handler = handler;
}

void break_check() {
    // g_in_check stops a second entry while "^C" is being written or the handler runs; a break
    // arriving then stays pending for a later check.
    if (g_in_check || !break_pending()) return;
    take_break();
    g_in_check = true;
    fputs("^C\n", std_out());
    fflush(std_out());
    if (g_handler) {
        g_handler();
        g_in_check = false;
        return;
    }
    g_in_check = false;
    dos::exit(1);
}

void install_break_signal() {
    struct sigaction sa {};
    sa.sa_handler = on_sigint;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0; // no SA_RESTART: a blocked read returns and reaches a check point
    sigaction(SIGINT, &sa, nullptr);
}

} // namespace dos
