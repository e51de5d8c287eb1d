// Menu records: their entries, built from item texts, and the enable and check marks.
#include "toolkit/internal/menu_bar.h"
#include "toolkit/menu_text.h"
#include "toolkit/menus.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Every menu made and not yet freed, so that ids reach menus that are out of the bar too.
std::vector<Menu*> g_menus;

// The bar is searched first, so if two menus share an id the one in the bar wins; otherwise it is
// the oldest.
Menu* find_menu(int id) {
    if (Menu* m = tk_internal::menu_in_bar(id)) return m;
    for (Menu* m : g_menus) {
        if (m->id == id) return m;
    }
    return nullptr;
}

// Lays out entry text `e` in `width` bytes at `text`: the check-mark column, the text, spaces,
// and the right part ending at the last byte.
void lay_out(const MenuTextEntry& e, int width, char* text, MenuEntry* out) {
    std::memset(text, ' ', static_cast<std::size_t>(width));
    text[width] = '\0';
    // Column 0 is left for the check mark. The text fits because menu_set_items makes width at
    // least menu_entry_width of each new entry.
    std::memcpy(text + 1, e.left.data(), e.left.size());
    // In a width of 12, a right part "F3" starts at 10.
    const int right_start = width - static_cast<int>(e.right.size());
    if (!e.right.empty()) std::memcpy(text + right_start, e.right.data(), e.right.size());
    out->text = text;
    out->flags =
        static_cast<uint8_t>((e.ticked ? kMenuTicked : 0) | (e.separator ? kMenuSeparator : 0));
    out->hot_key = static_cast<uint8_t>(e.hot_key);
    out->right_part = static_cast<uint16_t>(e.right.empty() ? 0 : right_start);
    out->hot_pos = 0;
    // hot_index counts within its own part, so it is turned into a position in the padded text:
    // index 0 becomes 1 on the left, or 10 for that "F3".
    if (e.hot_key) {
        out->hot_pos =
            static_cast<uint16_t>(e.hot_right ? right_start + e.hot_index : 1 + e.hot_index);
    }
}

// Copies an existing entry into a wider text: the right part moves to the new end.
void widen(const MenuEntry& old, int old_width, int width, char* text, MenuEntry* out) {
    std::memset(text, ' ', static_cast<std::size_t>(width));
    text[width] = '\0';
    // A right_part of 0 means there is none, and then the whole old text is copied as the left
    // part.
    const int left_end = old.right_part ? old.right_part : old_width;
    std::memcpy(text, old.text, static_cast<std::size_t>(left_end));
    // Going from width 12 to 15 moves a right part from 10 to 13. A hot key inside it moves along;
    // one in the left part stays.
    const int shift = width - old_width;
    if (old.right_part) {
        std::memcpy(text + old.right_part + shift, old.text + old.right_part,
                    static_cast<std::size_t>(old_width - old.right_part));
    }
    *out = old;
    out->text = text;
    if (old.right_part) {
        out->right_part = static_cast<uint16_t>(old.right_part + shift);
        if (old.hot_key && old.hot_pos >= old.right_part) {
            out->hot_pos = static_cast<uint16_t>(old.hot_pos + shift);
        }
    }
}

} // namespace

Menu* menu_new(int id) {
    void* block = mem_alloc(sizeof(Menu), false);
    if (!block) return nullptr;
    // mem_alloc gives raw bytes, so the object is constructed in place, and menu_free must call
    // the destructor itself.
    Menu* m = new (block) Menu{};
    m->id = static_cast<int16_t>(id);
    g_menus.push_back(m);
    return m;
}

// Appends to the entries already there; the first entry a menu ever gets is its title.
// "File;New;Open;" on an empty menu gives 3 entries and an item_count of 2, and a later "Quit;"
// becomes item 3. Each failure returns before the menu is changed.
Menu* menu_set_items(Menu* menu, const char* text) {
    if (!menu || !text) return nullptr;
    MenuText parsed = parse_menu_text(text);
    const int old_total = menu->entries ? menu->item_count + 1 : 0;
    const int total = old_total + static_cast<int>(parsed.entries.size());
    if (total - 1 > kMenuMaxItems) {
        // The enable mask has one bit for each of items 1 to 31.
        tk_set_error(101);
        tk_beep();
        return nullptr;
    }
    int width = menu->width;
    for (const auto& e : parsed.entries)
        width = std::max(width, menu_entry_width(e));
    if (total == 0) return menu;
    // Done before the menu changes, so that a pull-down too large to save is refused here.
    if (!tk_internal::menu_reserve_save(width, total - 1)) {
        tk_beep();
        return nullptr;
    }

    // All texts share one block, one stride apart, with a byte each for the terminator.
    const std::size_t stride = static_cast<std::size_t>(width) + 1;
    auto* entries = static_cast<MenuEntry*>(
        mem_alloc(sizeof(MenuEntry) * static_cast<std::size_t>(total), false));
    auto* texts = static_cast<char*>(mem_alloc(stride * static_cast<std::size_t>(total), false));
    if (!entries || !texts) {
        // mem_free accepts null, so it does not matter which of the two allocations failed.
        mem_free(entries);
        mem_free(texts);
        tk_beep();
        return nullptr;
    }
    // Reads the old entries, texts and width, so it must come before they are freed and replaced
    // below.
    for (int i = 0; i < old_total; ++i) {
        widen(menu->entries[i], menu->width, width, texts + stride * static_cast<std::size_t>(i),
              &entries[i]);
    }
    for (int i = old_total; i < total; ++i) {
        const auto& e = parsed.entries[static_cast<std::size_t>(i - old_total)];
        lay_out(e, width, texts + stride * static_cast<std::size_t>(i), &entries[i]);
        // Bits are only cleared here, so an item number disabled earlier stays disabled when an
        // item is added under it. Disabling the title clears bit 0 and with it the whole menu.
        if (e.disabled || e.separator) menu->enable_mask &= ~(uint32_t{1} << i);
    }
    mem_free(menu->entries);
    mem_free(menu->texts);
    menu->entries = entries;
    menu->texts = texts;
    menu->width = static_cast<int16_t>(width);
    menu->item_count = static_cast<int16_t>(total - 1);
    return menu;
}

void menu_free(Menu* menu) {
    if (!menu) return;
    // Compares pointers because another menu with the same id may be the one in the bar. Removal
    // comes first, as menu_remove still measures the title from the entries.
    if (tk_internal::menu_in_bar(menu->id) == menu) menu_remove(menu->id);
    g_menus.erase(std::remove(g_menus.begin(), g_menus.end(), menu), g_menus.end());
    mem_free(menu->entries);
    mem_free(menu->texts);
    menu->~Menu();
    mem_free(menu);
}

// Item 0 switches the whole menu. The limit is the mask size, not item_count, so items can be
// disabled before they are added.
void menu_disable_item(int id, int n) {
    Menu* m = find_menu(id);
    if (m && n >= 0 && n <= kMenuMaxItems) m->enable_mask &= ~(uint32_t{1} << n);
}

void menu_enable_item(int id, int n) {
    Menu* m = find_menu(id);
    if (m && n >= 0 && n <= kMenuMaxItems) m->enable_mask |= uint32_t{1} << n;
}

// The tick is kept in the entry itself, so unlike the enable bits it needs an existing item.
void menu_check_item(int id, int n) {
    Menu* m = find_menu(id);
    if (m && m->entries && n >= 0 && n <= m->item_count) m->entries[n].flags |= kMenuTicked;
}

void menu_uncheck_item(int id, int n) {
    Menu* m = find_menu(id);
    if (m && m->entries && n >= 0 && n <= m->item_count) {
        m->entries[n].flags = static_cast<uint8_t>(m->entries[n].flags & ~kMenuTicked);
    }
}
