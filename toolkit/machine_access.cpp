/*
 * Holds the shared display and hardware pointers; the reference getters dereference them
 * unchecked, so the matching setter must run first.
 */
#include "toolkit/internal/machine.h"

namespace tk_internal {
namespace {

Display* g_display = nullptr;
Hardware* g_hardware = nullptr;

} // namespace

Display& display() {
    return *g_display;
}
Hardware& hardware() {
    return *g_hardware;
}
void set_display(Display* d) {
    g_display = d;
}
void set_hardware(Hardware* h) {
    g_hardware = h;
}
bool has_display() {
    return g_display != nullptr;
}

} // namespace tk_internal
