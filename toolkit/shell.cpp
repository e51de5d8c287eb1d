/*
 * Leaves graphics mode to run another program on the text screen, then brings the toolkit's screen
 * back. The pointer is hidden and the display closed before any text is written. Afterwards the
 * display is reset and cleared, and the registered menu bar redraw runs before the pointer shows
 * again.
 */
#include "toolkit/startup.h"

#include "toolkit/events.h"
#include "toolkit/internal/machine.h"
#include "toolkit/strings.h"
#include "toolkit/windows.h"

#include "platform/dos/console.h"
#include "platform/dos/errors.h"
#include "platform/dos/exec.h"
#include "platform/dos/streams.h"

#include <string>

namespace {

void (*g_menu_bar_redraw)() = nullptr;

} // namespace

void tk_set_menu_bar_redraw(void (*redraw)()) {
    g_menu_bar_redraw = redraw;
}

void tk_shell(const char* message, const std::vector<std::string>& command, bool wait) {
    const char* press_key = nullptr;
    if (wait) {
        // Fetched while the screen is still up, so a missing prompt returns before anything has
        // changed; str_release(4) pairs with it after use.
        press_key = str_get(4, true);
        if (!press_key) return;
    }
    ms_hide();
    tk_internal::display().screen_close();
    if (message) {
        dos::fputs(message, dos::std_out());
        dos::fputs("\n", dos::std_out());
    }
    // Sends the message out before the program writes its own output.
    dos::fflush(dos::std_out());
    int status = 0;
    const int started =
        command.empty() ? dos::spawn_command_processor(status) : dos::spawn(command, status);
    // What a command processor would say of a program it cannot find.
    if (started == dos::kFileNotFound) {
        const std::string name = command.empty() ? "The command processor" : command[0];
        dos::fputs(name + ": no such program beside the programs or along PATH.\n", dos::std_out());
    }
    if (wait) {
        dos::fputs(press_key, dos::std_out());
        dos::fflush(dos::std_out());
        dos::con_getch();
        dos::fputs("\n", dos::std_out());
        str_release(4);
    }
    tk_internal::display().screen_reset();
    screen_clear();
    if (g_menu_bar_redraw) g_menu_bar_redraw();
    ms_show();
}
