// Pull-down menus under a menu bar on the top text row of the screen. The application builds
// each menu from an item text, puts the menus in the bar, enables, disables and ticks items, and
// hands menu_select every event that should open a menu (a click in the bar, Alt with a letter,
// F10, or an empty event for a lone tap of Alt).
#pragma once

#include "toolkit/events.h"

#include <cstdint>

// Entry flags.
enum : uint8_t {
    kMenuTicked = 0x80,    // the check mark is shown
    kMenuSeparator = 0x40, // a separator line
};

struct MenuEntry {
    uint8_t flags = 0;
    uint8_t hot_key = 0;     // scan code of the hot-key letter, 0 for none
    uint16_t hot_pos = 0;    // index of the hot-key letter in `text`
    uint16_t right_part = 0; // index where the right-aligned part starts, 0 for none
    char* text = nullptr;    // `width` bytes and a NUL: the check-mark column, the entry text,
                             // spaces, the right-aligned part ending at the last byte
};

constexpr int kMenuMaxItems = 31; // one enable bit each, beside bit 0 for the whole menu

struct Menu {
    int16_t id = 0;                    // the application's menu number; 0 is not an id
    int16_t width = 0;                 // entry width in cells
    int16_t item_count = 0;            // items, not counting the title
    uint32_t enable_mask = 0xFFFFFFFF; // bit 0 the whole menu, bit n item n
    MenuEntry* entries = nullptr;      // item_count + 1 entries; entry 0 is the title
    char* texts = nullptr;             // the block that holds every entry's text
};

// The bar with room for `capacity` menus, empty; records the cell size. False with error 101.
bool menu_bar_init(int capacity);
// Frees the bar and the save buffer shared by the pull-downs.
void menu_bar_free();
// No menus, no right-hand menu, nothing highlighted.
void menu_bar_clear();

// A menu with no entries and every item enabled; null with error 101.
Menu* menu_new(int id);
// Appends the entries of `text` (the first call gives the title first): entries end with ';';
// '%' before a letter or digit marks the hot key; '!' anywhere ticks the entry, '(' disables
// it, '-' makes it a separator; '|' right-aligns the rest. Null with error 101 (out of memory,
// or more than 31 items); the menu is then as it was.
Menu* menu_set_items(Menu* menu, const char* text);
void menu_free(Menu* menu);

// Puts a menu into the bar: before the menu `before_id`, at the end for 0 (or an id not in
// the bar), as the right-hand menu for -1. False with a beep and error 200 (the id is in the
// bar already), 201 (the bar is full) or 202 (the titles would not fit on the row).
bool menu_insert(Menu* menu, int before_id);
// Takes a menu out of the bar; the titles after it move left.
void menu_remove(int id);
void menu_bar_draw();
// Draws that menu's title highlighted and the one highlighted before normal; 0 only
// un-highlights.
void menu_hilite(int id);

// Bit n of the enable mask (n = 0: the whole menu) and the check mark of entry n. They change
// the record only; the next drawing shows them.
void menu_disable_item(int id, int n);
void menu_enable_item(int id, int n);
void menu_check_item(int id, int n);
void menu_uncheck_item(int id, int n);
// Runs the menus from `event` until the user chooses an item (true, with the menu id and the
// item number; the menu's title stays highlighted until menu_hilite(0)) or gives up (false).
bool menu_select(const Event& event, int* menu_id, int* item);
