// The menu bar's state and the drawing that the bar and the pull-downs share.
#pragma once

#include "toolkit/menus.h"
#include "toolkit/ports.h"

#include <cstdint>

namespace tk_internal {

struct MenuSlot {
    int16_t x = 0; // where the title starts; the slot after the last menu: where the next would
    Menu* menu = nullptr;
};

struct MenuBar {
    MenuSlot* slots = nullptr; // capacity + 1
    int capacity = 0;
    int count = 0;
    Menu* right = nullptr; // the right-hand menu
    int16_t right_x = 0;
    Menu* highlighted = nullptr;
    // One save buffer for the screen under a pull-down, as big as the largest one made so far.
    uint8_t* save = nullptr;
    uint32_t save_size = 0;
};

MenuBar& menu_bar();
// Grows the shared save buffer for a pull-down of `width` cells and `items` lines. False with
// error 101 when the picture would take more than 64 KB or no memory is left.
bool menu_reserve_save(int width, int items);

// The menu of that id in the bar (the right-hand one included), or null.
Menu* menu_in_bar(int id);
// Cells a title takes in the bar: the check-mark column and the title's first word.
int menu_title_cells(const Menu* menu);
// Both the menu's bit 0 and the item's bit are set.
bool menu_item_enabled(const Menu* menu, int n);
// The screen rectangle of the menu's pull-down when its title starts at `title_x`.
Rect menu_pulldown_rect(const Menu* menu, int title_x);

// Draws entry n of a menu on the current port, with the pen at (y, x): a pull-down line with
// its edges, or (n = 0 outside a pull-down) the title in the bar. `hilite` draws it inverse
// (a pull-down line from one cell inside the left edge).
void draw_menu_entry(const Menu* menu, int n, int y, int x, bool pulldown, bool hilite);

} // namespace tk_internal
