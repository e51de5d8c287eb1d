// The exit report: ORVA's and the toolkit's error codes in a box, shown before ORVA ends after
// a failure (when app_failed holds).
#pragma once

// Draws the report over the screen and waits for a key or a mouse button (or the window to be
// closed).
void exit_report();

// Draws a framed box (cleared, inverted, its inside 3 pixels in cleared again) in the
// interface font with bold text, for the start-up's font box and the exit report.
void draw_message_box(int top, int left, int bottom, int right);
// Writes `text` at pixel row `y`, column `x` of the screen.
void draw_message_line(int y, int x, const char* text);
// Waits for a key or a mouse button, or for the exit request (the window closed).
void wait_key_or_button();
