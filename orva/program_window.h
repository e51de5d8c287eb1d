// The program window of the document's program type: a modeless dialog that shows and edits
// the main settings, and is offered every event before the menus. The windows themselves come
// with their own module; until then none is ever open and these do nothing.
#pragma once

#include "toolkit/events.h"

// Opens the window of the current program type (1 to 5); nothing for type 0.
void open_program_window();
// Closes the open window, copying what it holds into the document.
void close_program_window();
// Program menu item 1 to 5: the window of that program type.
void choose_program_window(int type);
// Offers an event (kind 0: none came) to the open window; true when the window took it.
bool program_window_event(const Event& event);
