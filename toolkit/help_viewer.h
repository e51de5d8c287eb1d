// The help viewer: a modal window that shows one topic of the help file at a time, with five
// buttons (close, contents, back, previous and next topic), links followed by keys and the
// mouse, and index topics (":i" on their first line) shown as a list of topics to choose.
#pragma once

// Resets the viewer (no help file open).
void help_init();

// Opens the help file through the help engine. A file that is not there is passed over
// without a word (help requests then do nothing, and the next one tries again); one that
// cannot be used shows the alert of strings entries 22 and 23 with its name and the reason.
bool help_open(const char* file_name);

// Closes the help file, or with `all` every help file the engine has open.
void help_close(bool all);

// Shows the topic (a name such as "A043" or "contents") until the user closes the window.
// False when the topic is not there (after the alert that says so) or the window cannot be
// made.
bool help_show(const char* topic);
