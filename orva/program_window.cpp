#include "orva/program_window.h"

void open_program_window() {}

void close_program_window() {}

void choose_program_window(int) {}

bool program_window_event(const Event&) {
    return false;
}
