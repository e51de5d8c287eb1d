/*
 * Splits menu text at semicolons into entries, turning the mark characters into fields, and
 * computes the width an entry needs. An entry is stored only when its semicolon is reached.
 */
#include "toolkit/menu_text.h"

#include "toolkit/events.h"

MenuText parse_menu_text(std::string_view text) {
    MenuText out;
    MenuTextEntry e;
    bool in_right = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        switch (c) {
        case ';':
            out.entries.push_back(e);
            e = MenuTextEntry{};
            in_right = false;
            break;
        case '!':
            e.ticked = true;
            break;
        case '(':
            e.disabled = true;
            break;
        case '-':
            e.separator = true;
            break;
        case '|':
            e.has_bar = true;
            in_right = true;
            break;
        case '%': {
            ++e.marks;
            // The letter or digit after the mark is the hot key; it stays in the text.
            if (e.marks == 1 && i + 1 < text.size()) {
                int code = hotkey_scan_code(static_cast<unsigned char>(text[i + 1]));
                if (code != 0) {
                    e.hot_key = code;
                    e.hot_right = in_right;
                    // The marked character has not been added yet, so the current length is its
                    // index: "E%xit;" gives 1. Later marks in the same entry are dropped from the
                    // text but set no hot key.
                    e.hot_index = static_cast<int>(in_right ? e.right.size() : e.left.size());
                }
            }
            break;
        }
        default:
            (in_right ? e.right : e.left) += c;
            break;
        }
    }
    std::size_t last = text.find_last_of(';');
    // "A;B" stores only A and sets trailing; "A;" leaves it false.
    out.trailing = last == std::string_view::npos ? !text.empty() : last + 1 < text.size();
    return out;
}

int menu_entry_width(const MenuTextEntry& entry) {
    // One cell is for the check mark and two separate the parts: "Open|F3" needs 1 + 6 + 2 = 9.
    return 1 + static_cast<int>(entry.left.size() + entry.right.size()) + (entry.has_bar ? 2 : 0);
}
