// The answer file as ansq writes it: its own field order and form, lines ended by line
// feeds (the text-mode stream turns them into CR LF on disk).
#pragma once

#include <string>

#include "ansq/answers.h"

namespace ansq {

std::string answer_file_text(const Answers& a);

// A marker as written: without its backslash.
std::string bare_marker(const std::string& marker);

} // namespace ansq
