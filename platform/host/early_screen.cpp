// First cut of the screen API: no presenter yet.
#include "platform/host/screen.h"

namespace screen {
namespace {
bool g_exit = false;
ExitHandler g_handler = nullptr;
} // namespace
void start() {}
std::string_view presenter_name() {
    return "";
}
bool snapshot(std::string_view) {
    return false;
}
void stop() {}
void set_exit_handler(ExitHandler handler) {
    g_handler = handler;
}
bool exit_requested() {
    return g_exit;
}
void request_exit() {
    if (g_exit) return;
    g_exit = true;
    if (g_handler) g_handler();
}
} // namespace screen
