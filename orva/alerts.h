// The alerts of ORVA's document code, shown through one procedure that the program sets to
// the toolkit's alert (tests set a recording stand-in).
#pragma once

#include <array>
#include <string>
#include <string_view>

using AlertTexts = std::array<std::string, 4>;

// Shows the alert whose rectangle is strings-file entry `rect_entry` and whose template is
// the entry after it, with the four substitution texts. Returns the item that ended it, or a
// negative number when the alert could not be shown.
using AlertProc = int (*)(int rect_entry, const AlertTexts& texts);
void set_alert_proc(AlertProc proc);

// Shows an alert with substitution texts 0 and 1 (the others empty). When it cannot be shown
// (or no procedure is set), app_error becomes `error_code`. Returns the item or -1.
int show_alert(int rect_entry, int error_code, std::string_view text0, std::string_view text1 = {});

// Shows the alerts with the toolkit's alert of strings entries (rectangle, then template).
void use_toolkit_alerts();
