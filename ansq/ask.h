// The question primitives: each prints its question with the default in square brackets,
// reads one answer line, checks it, asks again after an error message and returns the value.
// At the end of input every question takes its default.
#pragma once

#include <optional>
#include <string>

#include "ansq/answers.h"

namespace ansq {

// snprintf into a string.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the program with status 1 after saying that the input ended and nothing was written.
[[noreturn]] void stop_at_end_of_input();

// A question that cannot go on without an answer: at the end of input the program ends with
// status 1.
void need_answer();

int ask_number(int value, const std::string& question, const char* default_text = nullptr);
bool ask_yes_no(bool value, const std::string& question);

// Text question; `value` (empty = none) is shown as the current value and kept on an empty
// answer. True when an answer replaced it.
bool ask_text(std::string& value, const std::string& question, const char* default_text = nullptr);

// Text question for a file name written into the answer file, where blanks separate the
// items: a name holding a blank or a tab is refused and the question asked again.
bool ask_name(std::string& value, const std::string& question);

// Marker question: `current` changes only when a valid marker is typed; an empty answer keeps
// it, or takes `def` when there is no current marker and `def` is a marker.
void ask_marker(std::string& current, const std::string& question, const char* def = nullptr);

// New-marker question: the typed marker, the default when it is a marker, or "" for none.
std::string ask_new_marker(const std::string& question, const char* def = nullptr);

// Lines up to one that is "*" alone, each kept with a line feed; none when the first is "*".
std::optional<std::string> ask_lines();

// A list of texts: the question repeats until an empty answer.
void ask_text_list(List& list, const std::string& question, const char* def);

// A list of markers: the first question offers `first_def`, the next ones `next_def`.
void ask_marker_list(List& list, const std::string& first_question, const char* first_def,
                     const std::string& next_question, const char* next_def);

// Items separated by blanks, or "none".
std::string list_text(const List& list);

} // namespace ansq
