// The program window of the document's program type: a modeless dialog (kind 5) that shows and
// edits the main settings, and is offered every event before the menus. The windows themselves
// come with their own module; until then none is ever open and these do nothing.
#pragma once

// Opens the window of the current program type (1 to 5); nothing for type 0.
void open_program_window();
// Closes the open window, copying what it holds into the document.
void close_program_window();
// Program menu item 1 to 5: the window of that program type.
void choose_program_window(int type);
// The field order changed (the field order dialog): the KIVO window shows its lists anew.
void program_window_refresh_fields();
// An item of the window was acted on, or help was asked for on it.
void program_window_item(int item);
void program_window_help(int item);
