/*
 * Releases one kind of memory per call, so the allocator can retry between stages, and ends the
 * program through fatal_exit when the last stage is reached.
 */
#include "orva/low_memory.h"

#include "orva/app_state.h"
#include "orva/shutdown.h"

#include "platform/dos/memory.h"
#include "platform/dos/program.h"
#include "toolkit/help_engine.h"
#include "toolkit/strings.h"
#include "toolkit/windows.h"

void low_memory_handler(int stage) {
    switch (stage) {
    case 1:
        win_discard_saves();
        break;
    case 2:
        str_purge();
        break;
    case 3:
        if (help_available) hlp_discard_cache();
        break;
    case 4:
        dos::heap_give_back();
        break;
    case 10:
        fatal_exit();
    default:
        break;
    }
}

void fatal_exit() {
    // A failure inside the shut-down itself ends the program at once.
    static bool shutting_down = false;
    if (!shutting_down) {
        shutting_down = true;
        shut_down();
    }
    // 255 is -1 seen as an unsigned byte.
    dos::exit(255);
}
