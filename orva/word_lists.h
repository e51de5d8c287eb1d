// Texts of the dialogs as lists of words, and the case rules of ORVA's comparisons.
#pragma once

#include <string>
#include <string_view>

#include "orva/document.h"

// The words of a text, split at blanks (spaces and tabs).
WordList split_words(std::string_view text);
// The text without the blanks (spaces, tabs and line ends) around it.
std::string_view trimmed(std::string_view text);
// Words joined with single blanks.
std::string join_words(const WordList& words);

// The text with the letters a to z in upper case.
std::string upper_case(std::string_view text);
// Equal when the letters a to z are taken as their capitals.
bool same_ignoring_case(std::string_view a, std::string_view b);
