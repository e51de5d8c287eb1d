/*
 * Builds the menu bar from a table that pairs each menu number with its strings entry, and keeps
 * the menus for freeing. The bar must be started before build_menus inserts into it. A failed
 * build leaves its finished menus in g_menus, where free_menus finds them.
 */
#include "orva/menus.h"

#include "toolkit/menus.h"
#include "toolkit/strings.h"

#include <array>

namespace {

struct MenuSource {
    int id;
    int entry;
};

// In the order the bar shows them; Help goes to the right-hand end.
constexpr std::array<MenuSource, 8> kMenus{{{kMenuFile, 100},
                                            {kMenuProgram, 101},
                                            {kMenuCharacters, 102},
                                            {kMenuInput, 103},
                                            {kMenuOutput, 104},
                                            {kMenuSelection, 105},
                                            {kMenuFormat, 106},
                                            {kMenuHelp, 107}}};

std::array<Menu*, 8> g_menus{};
bool g_bar = false;

bool make_menu(std::size_t i) {
    // Stored before the items are set, so a menu that fails further on is still freed by
    // free_menus().
    g_menus[i] = menu_new(kMenus[i].id);
    if (!g_menus[i]) return false;
    const char* items = str_get(kMenus[i].entry, false);
    if (!items) return false;
    bool ok = menu_set_items(g_menus[i], items) != nullptr;
    str_release(kMenus[i].entry);
    return ok;
}

} // namespace

bool menu_bar_start() {
    g_bar = menu_bar_init(9);
    return g_bar;
}

bool build_menus() {
    for (std::size_t i = 0; i < kMenus.size(); ++i)
        if (!make_menu(i)) return false;
    if (!menu_insert(g_menus.back(), -1)) return false;
    // The bound stops before the last entry, Help, which is already in the bar.
    for (std::size_t i = 0; i + 1 < kMenus.size(); ++i)
        if (!menu_insert(g_menus[i], 0)) return false;
    menu_bar_draw();
    return true;
}

void free_menus() {
    for (Menu*& m : g_menus) {
        if (m) menu_free(m);
        // Clearing the slots and g_bar lets a second call do nothing.
        m = nullptr;
    }
    if (g_bar) menu_bar_free();
    g_bar = false;
}
