/*
 * Defines the shared run flags and joins both error sources into one test.
 */
#include "orva/app_state.h"

#include "toolkit/toolkit.h"

int app_error = 0;
bool quit_requested = false;
bool program_window_open = false;
bool help_available = false;

bool app_failed() {
    int code = tk_error();
    return app_error != 0 || (code != 0 && code != 6);
}
