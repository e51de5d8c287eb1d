// The menu bar: the titles in a row from the left, the right-hand menu at the right end, and
// the drawing of titles and pull-down lines.
#include "toolkit/internal/menu_bar.h"
#include "toolkit/colours.h"
#include "toolkit/internal/machine.h"
#include "toolkit/internal/ports_internal.h"
#include "toolkit/menus.h"
#include "toolkit/startup.h"
#include "toolkit/toolkit.h"

#include <algorithm>

namespace {

// slots[0] to slots[count - 1] hold the menus from left to right. slots[count] is an end marker
// with a null menu, whose x is where the last title ends, so code may read slots[i + 1].x for any
// menu i.
tk_internal::MenuBar g_bar;

int screen_width() {
    return screen_port()->bounds.right;
}

int title_width(const Menu* m) {
    return tk_internal::menu_title_cells(m) * cell_width();
}

void set_colours(int pair) {
    Colours c = colour_pair(pair);
    colors_set(c.fg, c.bg);
}

// The x where the title of a menu in the bar starts, or -1.
int title_x(const Menu* m) {
    if (!m) return -1;
    if (m == g_bar.right) return g_bar.right_x;
    for (int i = 0; i < g_bar.count; ++i) {
        if (g_bar.slots[i].menu == m) return g_bar.slots[i].x;
    }
    return -1;
}

void draw_title(const Menu* m, bool hilite) {
    int x = title_x(m);
    if (x < 0 || !m->entries) return;
    tk_internal::draw_menu_entry(m, 0, 0, x, false, hilite);
}

} // namespace

namespace tk_internal {

MenuBar& menu_bar() {
    return g_bar;
}

// The shared pull-down save buffer grown for this menu's pull-down. False with error 101 when
// the picture would take more than 64 KB or no memory is left.
bool menu_reserve_save(int width, int items) {
    // Without a display there is no picture to save, so menus can still be built.
    if (!has_display()) return true;
    MenuBar& bar = g_bar;
    Rect whole = screen_port()->bounds;
    // The two extra cells each way are the frame. The height leaves out the title row, since a
    // pull-down starts below it.
    int w = std::min((width + 2) * cell_width(), whole.right - whole.left);
    int h = std::min((items + 2) * cell_height(), whole.bottom - whole.top - cell_height());
    if (w <= 0 || h <= 0) return true;
    uint32_t size = display().save_size(w, h);
    // The buffer is shared and only grows, so it fits the largest pull-down reserved so far.
    if (size <= bar.save_size) return true;
    if (size > 65535) {
        tk_set_error(101);
        return false;
    }
    void* grown = mem_realloc(bar.save, size, false);
    // save and save_size are still unchanged here, so they go on describing the same buffer.
    if (!grown) return false;
    bar.save = static_cast<uint8_t*>(grown);
    bar.save_size = size;
    return true;
}

Menu* menu_in_bar(int id) {
    if (g_bar.right && g_bar.right->id == id) return g_bar.right;
    for (int i = 0; i < g_bar.count; ++i) {
        if (g_bar.slots[i].menu->id == id) return g_bar.slots[i].menu;
    }
    return nullptr;
}

// Counting starts at 1 for the check-mark column. The text " File " gives 5: that column and four
// letters.
int menu_title_cells(const Menu* m) {
    if (!m->entries) return 1;
    const char* text = m->entries[0].text;
    int n = 1;
    while (n < m->width && text[n] != ' ')
        ++n;
    return n;
}

// Bit 0 stands for the whole menu: with it clear, no item counts as enabled, whatever its own bit
// says. The range check also keeps the shift within the 32-bit mask.
bool menu_item_enabled(const Menu* m, int n) {
    if (n < 0 || n > kMenuMaxItems) return false;
    return (m->enable_mask & 1u) && (m->enable_mask & (uint32_t{1} << n));
}

// The rectangle includes the frame and is moved left when it would pass the right edge. With 8 by
// 14 cells, a 640-pixel screen, width 10 and 3 items, a title at x 600 gives left 544, right 640,
// top 14 and bottom 84. A pull-down wider than the screen starts at 0 and runs off the right.
Rect menu_pulldown_rect(const Menu* m, int title_x) {
    const int cw = cell_width();
    const int ch = cell_height();
    const int w = (m->width + 2) * cw;
    int x = title_x;
    if (x + w > screen_width()) x = screen_width() - w;
    if (x < 0) x = 0;
    return Rect{static_cast<int16_t>(ch), static_cast<int16_t>(x),
                static_cast<int16_t>(ch + (m->item_count + 2) * ch), static_cast<int16_t>(x + w)};
}

// Entry 0 is the title. A pull-down line takes width + 2 cells: a frame symbol, the check-mark
// column, the rest of the text and a closing frame symbol. A separator is one glyph row of that
// same width.
void draw_menu_entry(const Menu* m, int n, int y, int x, bool pulldown, bool hilite) {
    const MenuEntry& e = m->entries[n];
    pen_move_to(y, x);
    if (pulldown) {
        set_colours(kMenuFrameColours);
        attr_set(0);
        if (e.flags & kMenuSeparator) {
            glyph_row(m->width + 2, 30);
            return;
        }
        draw_symbol(25);
    }
    const bool on = menu_item_enabled(m, n);
    set_colours(on ? kMenuEntryColours : kMenuDisabledColours);
    const int attr = (on ? 0 : 64) | (hilite ? 16 : 0);
    attr_set(attr);
    if (e.flags & kMenuTicked) {
        draw_symbol(84);
    } else {
        text_mode_set(kTextInterface);
        draw_char(" ");
    }
    text_mode_set(kTextInterface);
    // A title is drawn up to its first space.
    const int end = pulldown ? m->width : menu_title_cells(m);
    // Starts at 1 because column 0 has just been drawn as a tick or a blank.
    for (int i = 1; i < end; ++i) {
        // attr has neither bit of the 9 set, so the XOR adds both and keeps the highlight and
        // disabled bits: 16 becomes 25. hot_pos indexes the padded text, as i does.
        attr_set(e.hot_key && i == e.hot_pos ? attr ^ 9 : attr);
        draw_char(e.text + i);
    }
    if (pulldown) {
        set_colours(kMenuFrameColours);
        attr_set(0);
        draw_symbol(26);
    }
}

} // namespace tk_internal

// The extra slot is for the end marker. The old array is released only once the new one exists, so
// a failed call leaves the bar as it was.
bool menu_bar_init(int capacity) {
    if (capacity < 0) capacity = 0;
    void* slots =
        mem_alloc(sizeof(tk_internal::MenuSlot) * (static_cast<std::size_t>(capacity) + 1), false);
    if (!slots) return false;
    mem_free(g_bar.slots);
    g_bar.slots = static_cast<tk_internal::MenuSlot*>(slots);
    g_bar.capacity = capacity;
    menu_bar_clear();
    tk_set_menu_bar_redraw(menu_bar_draw);
    return true;
}

// Menus are not freed here, only the slots and the save buffer. Resetting g_bar drops the stale
// pointers, and later menu_insert calls are refused until menu_bar_init runs again.
void menu_bar_free() {
    mem_free(g_bar.slots);
    mem_free(g_bar.save);
    g_bar = tk_internal::MenuBar{};
    tk_set_menu_bar_redraw(nullptr);
}

void menu_bar_clear() {
    g_bar.count = 0;
    if (g_bar.slots) g_bar.slots[0] = tk_internal::MenuSlot{0, nullptr};
    g_bar.right = nullptr;
    // With no right-hand menu the free space reaches to the screen edge.
    g_bar.right_x = static_cast<int16_t>(screen_width());
    g_bar.highlighted = nullptr;
}

// A before_id of -1 asks for the right-hand place and 0 for the end of the row; an id not found in
// the row also appends. Error 200 means the id is already in the bar, 202 that the title does not
// fit, and 201 covers the other refusals. Nothing is drawn here, so call menu_bar_draw afterwards.
bool menu_insert(Menu* menu, int before_id) {
    auto refuse = [](int code) {
        tk_set_error(code);
        tk_beep();
        return false;
    };
    if (!menu || !g_bar.slots) return refuse(201);
    if (tk_internal::menu_in_bar(menu->id)) return refuse(200);
    const int width = title_width(menu);
    const int end = g_bar.slots[g_bar.count].x;
    if (before_id == -1) {
        if (g_bar.right) return refuse(201);
        const int x = screen_width() - width;
        if (x < end) return refuse(202);
        g_bar.right = menu;
        g_bar.right_x = static_cast<int16_t>(x);
        return true;
    }
    if (g_bar.count >= g_bar.capacity) return refuse(201);
    if (end + width > g_bar.right_x) return refuse(202);
    int at = g_bar.count;
    if (before_id != 0) {
        for (int i = 0; i < g_bar.count; ++i) {
            if (g_bar.slots[i].menu->id == before_id) at = i;
        }
    }
    // Works down from the end marker so that no slot is overwritten before it is copied.
    // slots[at].x stays, as the new title starts there. Inserting a title 40 wide before the
    // second of titles at 0 and 48, ending at 96, gives 0, 48 and 88, ending at 136.
    for (int i = g_bar.count + 1; i > at; --i) {
        g_bar.slots[i] = g_bar.slots[i - 1];
        g_bar.slots[i].x = static_cast<int16_t>(g_bar.slots[i].x + width);
    }
    g_bar.slots[at].menu = menu;
    g_bar.slots[g_bar.count + 1].menu = nullptr;
    ++g_bar.count;
    return true;
}

void menu_remove(int id) {
    if (!g_bar.slots) return;
    if (g_bar.right && g_bar.right->id == id) {
        if (g_bar.highlighted == g_bar.right) g_bar.highlighted = nullptr;
        g_bar.right = nullptr;
        g_bar.right_x = static_cast<int16_t>(screen_width());
        return;
    }
    for (int i = 0; i < g_bar.count; ++i) {
        Menu* m = g_bar.slots[i].menu;
        if (m->id != id) continue;
        if (g_bar.highlighted == m) g_bar.highlighted = nullptr;
        // The width is measured again rather than stored, so the title must still be as wide as
        // when it was inserted, or the later positions shift by the wrong amount.
        const int width = title_width(m);
        // The last pass copies the end marker's x. Taking a title 40 wide out of 0, 48, 88 with
        // end 136 leaves 0, 48 and end 96.
        for (int j = i; j < g_bar.count; ++j) {
            g_bar.slots[j].menu = g_bar.slots[j + 1].menu;
            g_bar.slots[j].x = static_cast<int16_t>(g_bar.slots[j + 1].x - width);
        }
        --g_bar.count;
        g_bar.slots[g_bar.count].menu = nullptr;
        return;
    }
}

void menu_bar_draw() {
    Port* current = port_get();
    port_reset_screen();
    ms_hide();
    int x = 0;
    for (int i = 0; i < g_bar.count; ++i) {
        draw_title(g_bar.slots[i].menu, g_bar.slots[i].menu == g_bar.highlighted);
        // After the loop x is the end of the last title, or 0 for an empty row, and the blanks run
        // from there to right_x.
        x = g_bar.slots[i + 1].x;
    }
    set_colours(kMenuBarColours);
    attr_set(0);
    text_mode_set(kTextInterface);
    pen_move_to(0, x);
    for (; x < g_bar.right_x; x += cell_width())
        draw_char(" ");
    if (g_bar.right) draw_title(g_bar.right, g_bar.right == g_bar.highlighted);
    ms_show();
    port_set(current);
}

// An id of 0, or one not in the bar, just removes the highlight. The old title is redrawn plain
// before the new one, so two are not left highlighted.
void menu_hilite(int id) {
    Menu* m = id == 0 ? nullptr : tk_internal::menu_in_bar(id);
    if (m == g_bar.highlighted) return;
    Port* current = port_get();
    port_reset_screen();
    ms_hide();
    if (g_bar.highlighted) draw_title(g_bar.highlighted, false);
    g_bar.highlighted = m;
    if (m) draw_title(m, true);
    ms_show();
    port_set(current);
}
