// The demonstration program's controls window: push buttons, check box, radio buttons, a
// scroll bar, a text field and two list boxes (one editable), with their events routed by the
// window itself (Tab moves the keyboard between the field and the lists; Esc closes it).
#pragma once

#include "toolkit/events.h"

#include <string>

// Opens the window in front; `status` tells what happened on the status row (and in the log).
void controls_window_open(void (*status)(const std::string& text));
bool controls_window_is_open();
// True when the event was for the controls window (and was handled).
bool controls_window_event(const Event& event);
// Lets the focused field or list blink its cursor.
void controls_window_idle();
// The window's name for the event log, or null when `window` is not the controls window.
const char* controls_window_name(const Window* window);
// Closes the window (it must be the front window); tells what its items held.
void controls_window_close();
