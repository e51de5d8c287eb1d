// Checks of the values typed into the program windows and dialogs before they go into the
// document: what an answer file cannot hold is refused with an alert, and nothing changes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of a field without the blanks and line ends around it.
std::string trimmed(std::string_view text);

// True when the text is one word that can stand as a marker: no blank or tab inside it (the
// answer file would read two values). A marker without its backslash is a marker: the writer
// adds the backslash.
bool is_one_word(std::string_view text);

// True for an empty marker: nothing, or a lone backslash.
bool is_empty_marker(std::string_view text);

// A line width typed: empty gives 79; otherwise a number from 16 to 999, or nothing.
std::optional<int> line_width_of(std::string_view text);

// A number typed as ORVA reads numbers: an optional sign and the digits that follow (none
// gives 0), kept within 16 bits.
int number_of(std::string_view text);

// The alerts of these checks, each with the text at fault; when one cannot be shown, app_error
// becomes `error_code`.
void alert_not_a_marker(std::string_view text, int error_code);
void alert_unpaired_marker(std::string_view text, int error_code);
void alert_bad_line_width(std::string_view text, int error_code);
void alert_name_with_blank(std::string_view text, int error_code);
void alert_no_record_marker(int error_code);
