// Toolkit start-up and shut-down, and running another program in text mode.
#pragma once

#include "toolkit/ports.h"

#include <string>
#include <vector>

// Loads the colour table, starts the display library with the charset file (null: the name in
// entry 3), loads the screen font when one is given, opens graphics mode with the given cell
// size and text heights (0: the library's defaults) and sets up the screen port. Null with the
// error code set (100, 101, 102, 103, or the display library's).
Port* tk_init(const char* charset_file, int second_height, const char* font_file, int cell_w,
              int cell_h, int text_height);
// Restores the video mode that was there before tk_init.
void tk_close();

// Leaves graphics mode, writes `message` (when given) on standard output, runs `command` (an
// argument vector; empty: the interactive command processor) and waits for it; with `wait`
// then asks for a key (entry 4). Then graphics mode comes back: the screen is cleared and the
// menu bar redrawn; the application redraws its windows.
void tk_shell(const char* message, const std::vector<std::string>& command, bool wait);

// The menu bar's redraw, called when tk_shell brings the screen back.
void tk_set_menu_bar_redraw(void (*redraw)());
