// The item text of a menu, read into entries: the grammar of menu_set_items, apart from the
// menu records so that the strings compiler can check the shipped menus with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct MenuTextEntry {
    std::string left;     // the text, marks removed
    std::string right;    // the right-aligned part after '|'
    bool has_bar = false; // a '|' was given
    bool ticked = false;  // '!'
    bool disabled = false;
    bool separator = false;
    int hot_key = 0;        // scan code, 0 for none
    bool hot_right = false; // the hot-key letter is in the right part
    int hot_index = -1;     // its index in `left` or `right`
    int marks = 0;          // '%' marks given (only the first one counts)
};

struct MenuText {
    std::vector<MenuTextEntry> entries; // one per ';'
    bool trailing = false;              // text after the last ';' (not an entry)
};

MenuText parse_menu_text(std::string_view text);

// Cells the entry needs: the check-mark column, its text, and two more for a '|'.
int menu_entry_width(const MenuTextEntry& entry);
