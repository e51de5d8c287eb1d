#include "orva/file_commands.h"

#include "orva/app_state.h"
#include "orva/document.h"

void cmd_exit() {
    release_memory();
    the_doc.save_cancelled = false;
    quit_requested = true;
}
