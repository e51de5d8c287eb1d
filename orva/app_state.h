// ORVA's application error: set only where even an alert cannot be shown; it ends the main
// loop and is shown in the exit report.
#pragma once

// 0 = none; otherwise one of ORVA's codes (1003 to 1120).
extern int app_error;

// True when app_error is set, or the toolkit reports an error other than 6 (a screen font
// that was not found). Every long loop of ORVA stops as soon as this holds.
bool app_failed();

// Set by the Exit command once any save question is answered; ends the main loop.
extern bool quit_requested;

// The program window is open and is offered every event before the menus.
extern bool program_window_open;

// ORVA.HLP is open (set by the first help request that could open it).
extern bool help_available;
