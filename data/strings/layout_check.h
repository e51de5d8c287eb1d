// The rules that ORVA's menus and dialog layouts keep in the strings file: every template reads
// by the template grammar with its items in the order the program relies on, inside its
// dialog on the 80 x 25 screen, with hot keys unique in each dialog and only the substitution
// texts its caller sets; the eight menus have their items at the places the commands expect,
// no marks in their wording and titles that fit the menu bar.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct LayoutProblem {
    long entry = 0;
    std::string what;
};

// `text(n)` is entry n's text, or null when the file has no entry n. Entries that are not there
// yet are not checked.
std::vector<LayoutProblem> check_layouts(const std::function<const std::string*(long)>& text);
