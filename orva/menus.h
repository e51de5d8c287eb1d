// ORVA's menu bar: eight menus built from strings-file entries 100 to 107.
#pragma once

// The menu numbers the commands are dispatched by.
enum : int {
    kMenuFile = 1,
    kMenuProgram = 2,
    kMenuCharacters = 3,
    kMenuInput = 4,
    kMenuOutput = 5,
    kMenuSelection = 6,
    kMenuFormat = 9,
    kMenuHelp = -1,
};

// Items of the File menu.
enum : int {
    kItemNew = 1,
    kItemSaveTemplate = 2,
    kItemOpen = 3,
    kItemSave = 5,
    kItemSaveAs = 6,
    kItemRun = 8,
    kItemShell = 9,
    kItemExit = 11,
};

// Creates the menu bar with room for nine menus. False when it cannot be had.
bool menu_bar_start();
// Builds the eight menus from their entries, puts them into the bar (Help on the right) and
// draws it. False when a menu cannot be made or placed.
bool build_menus();
// Frees the menus and the bar (what of them exists).
void free_menus();
