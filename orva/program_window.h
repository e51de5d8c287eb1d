// The program window: ORVA's one document window, a modeless dialog (kind 5) that shows and
// edits the main settings of the document for its program type (QEL, UV, ZAM, JO or KIVO). It
// is offered every event before the menus, and it enables the menu items that fit its type
// and its settings. The dialogs of the other menus edit what needs more room.
#pragma once

#include "toolkit/events.h"

// The window of program type 1 to 5 (Program menu item n): the window open before is closed,
// the menus are set for the type, the input markers may be switched between the dictionary
// and the scripture types (the user is asked), and the document takes the type.
void open_program_window_for(int type);
// The window of the current program type; nothing for type 0.
void open_program_window();
// Copies what the window holds into the document and closes it. False when the KIVO window's
// lists cannot be copied: the window then stays.
bool close_program_window();

// Offers an event to the open window (kind 0: none came, the window's fields blink); true
// when the window took it.
bool program_window_event(const Event& event);
// What the window does with an event it took: `item` the item acted on, 0 for an event of the
// window itself (its first activation fills it from the document).
void program_window_item(const Event& event, int item);
// The help topic of an item of the window.
void program_window_help(int item);
// The KIVO window shows its fields again (after the field order dialog).
void refresh_kivo_fields();
// The QEL window shows its formatting choice again (the first output's standard format turns
// formatting off).
void refresh_qel_formatting();
