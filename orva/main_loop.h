// ORVA's main loop and the dispatch of menu commands.
#pragma once

// Takes events and hands them to the program window and the menus until Exit or a failure
// (app_failed).
void main_loop();

// Runs the command of a menu choice, then clears the highlighted menu title.
void dispatch_command(int menu, int item);
