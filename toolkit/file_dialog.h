// The file selection dialog: a modal dialog with a file-name field, a pattern field, the
// current directory, the lists of matching files, of directories and of drives, OK and Cancel.
// The open variant accepts only a file that exists; the save variant asks before a file that
// exists is replaced (it never deletes it: the caller writes over it safely). Whatever is
// browsed, the current drive and directory are as before when the dialog closes.
#pragma once

#include <optional>
#include <string>

// Remembers the current drive and directory (once, at start-up).
void fsel_init();

// Runs the dialog and returns the full path chosen, or nothing when the user cancelled or
// something failed. `dialog_template` null: the variant's own template (strings entry 9 or 11,
// in the rectangle of entry 8 or 10). `pattern`: a path with a pattern, such as "*.ANS" or
// "C:\DICT\*.*" (null: the current directory and "*.*"). `name`: put into the name field.
std::optional<std::string> filedlg_open(const char* dialog_template, const char* pattern,
                                        const char* name);
std::optional<std::string> filedlg_save(const char* dialog_template, const char* pattern,
                                        const char* name);
