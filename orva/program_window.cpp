#include "orva/program_window.h"

void open_program_window() {}

void close_program_window() {}

void choose_program_window(int) {}

void program_window_refresh_fields() {}

void program_window_item(int) {}

void program_window_help(int) {}
