// ORVA's shut-down, at the end of the run or from a fatal failure anywhere: what start-up
// brought up is taken down in order.
#pragma once

// What start-up has brought up so far.
struct Session {
    bool strings_open = false;
    bool graphics = false; // the toolkit is started and the screen in graphics mode
    bool input = false;    // the input layer is started
};
extern Session session;

// Closes the help file when it is open, frees the menus and the menu bar, shows the exit
// report when a failure is recorded (app_failed), closes the input layer, leaves graphics mode
// and closes the strings file. Returns ORVA's exit status: 0, or -1 after a failure.
int shut_down();
