/*
 * Keeps the screen's exit request in a flag that stays set until exit_request_done clears it and
 * rearms the screen.
 */
#include "orva/exit_request.h"

#include "platform/host/screen.h"

namespace {

bool g_pending = false;

void on_exit_request() {
    g_pending = true;
}

} // namespace

void exit_request_install() {
    screen::set_exit_handler(on_exit_request);
}

bool exit_request_pending() {
    return g_pending;
}

void exit_request_done() {
    g_pending = false;
    screen::rearm_exit();
}
