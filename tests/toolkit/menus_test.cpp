// Menus on the stand-in machine: the item texts, the bar's layout and its refusals, and
// menu_select driven by keys and by pressing and dragging the mouse.
#include "toolkit/colours.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include "fake_machine.h"
#include "key_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace key_words;

// Entry 0 is the menu's title and the items count from 1, separators included. The text comes back
// without its marks and filled up with blanks to the menu's width.
std::string entry_text(const Menu* m, int n) {
    return m->entries[n].text;
}

// The first call on a new menu takes its first piece as the title, so four pieces give an
// item_count of 3. In the Copy item the word stands at 1 to 4, two blanks follow, and "Ctrl+C"
// fills 7 to 12, which is why right_part is 7 and the width 13.
TEST(MenuText, TheFourEntryExample) {
    Menu* m = menu_new(3);
    ASSERT_EQ(menu_set_items(m, "%Edit things;%Copy|Ctrl+C;-;!Wrap lines;"), m);
    EXPECT_EQ(m->item_count, 3);
    // 1 + "Copy" + "Ctrl+C" + 2 for the '|' is the widest.
    EXPECT_EQ(m->width, 13);
    EXPECT_EQ(entry_text(m, 0), " Edit things ");
    EXPECT_EQ(m->entries[0].hot_key, hotkey_scan_code('E'));
    EXPECT_EQ(entry_text(m, 1), " Copy  Ctrl+C");
    EXPECT_EQ(m->entries[1].hot_key, hotkey_scan_code('C'));
    EXPECT_EQ(m->entries[1].hot_pos, 1);
    EXPECT_EQ(m->entries[1].right_part, 7);
    EXPECT_TRUE(m->entries[2].flags & kMenuSeparator);
    EXPECT_FALSE(m->enable_mask & (1u << 2)) << "a separator is disabled";
    EXPECT_TRUE(m->entries[3].flags & kMenuTicked);
    EXPECT_EQ(entry_text(m, 3), " Wrap lines  ");
    EXPECT_EQ(m->enable_mask | (1u << 2), 0xFFFFFFFFu);
    menu_free(m);
}

// '%', '!', '(' and '-' work wherever they stand in an entry and are dropped from its text.
// hot_pos is an index into the shown text: in " Save" the 'v' is at 3, in " Key  F3" the '3' is at
// 7. Index 0 is the leading blank, so 0 can mean that there is no hot key.
TEST(MenuText, MarksCountAnywhereInAnEntry) {
    struct Case {
        const char* item;
        const char* shown;
        bool ticked, disabled, separator;
        int hot_pos;
    } cases[] = {
        {"Save(;", " Save", false, true, false, 0},
        {"Re-do;", " Redo", false, true, true, 0},
        {"Tick!me;", " Tickme", true, false, false, 0},
        {"Sa%ve;", " Save", false, false, false, 3},
        {"Key|F%3;", " Key  F3", false, false, false, 7},
        {"100%;", " 100", false, false, false, 0}, // '%' before nothing marks nothing
    };
    for (const Case& c : cases) {
        Menu* m = menu_new(1);
        ASSERT_TRUE(menu_set_items(m, (std::string("Title;") + c.item).c_str())) << c.item;
        std::string shown = entry_text(m, 1);
        EXPECT_EQ(shown.substr(0, std::string(c.shown).size()), c.shown) << c.item;
        EXPECT_EQ(bool(m->entries[1].flags & kMenuTicked), c.ticked) << c.item;
        EXPECT_EQ(bool(m->entries[1].flags & kMenuSeparator), c.separator) << c.item;
        EXPECT_EQ(!(m->enable_mask & 2u), c.disabled) << c.item;
        EXPECT_EQ(m->entries[1].hot_pos, c.hot_pos) << c.item;
        menu_free(m);
    }
}

TEST(MenuText, LaterItemsWidenTheEarlierOnes) {
    Menu* m = menu_new(1);
    ASSERT_TRUE(menu_set_items(m, "File;Open|F%3;"));
    EXPECT_EQ(entry_text(m, 1), " Open  F3");
    // A second call appends, since the menu already has its title. The new item needs 1 + 18
    // cells, so the width grows from 9 to 19 and the earlier entries are laid out again: the right
    // part moves from 7 to 17 and its hot key from 8 to 18, while "Open" stays at the left.
    ASSERT_TRUE(menu_set_items(m, "A much longer item;"));
    EXPECT_EQ(m->item_count, 2);
    EXPECT_EQ(entry_text(m, 1), " Open            F3") << "the right part stays at the end";
    EXPECT_EQ(m->entries[1].right_part, 17);
    EXPECT_EQ(m->entries[1].hot_pos, 18);
    EXPECT_EQ(entry_text(m, 0), " File              ");
    menu_free(m);
}

// enable_mask has 32 bits, one for the title and 31 for items, so a 32nd item would have no bit.
// The refused call has to leave the menu unchanged, and the error is cleared first so that 101 can
// only come from that call.
TEST(MenuText, MoreThanThirtyOneItemsAreRefused) {
    Menu* m = menu_new(1);
    std::string text = "Title;";
    for (int i = 0; i < 31; ++i)
        text += "Item;";
    ASSERT_TRUE(menu_set_items(m, text.c_str()));
    EXPECT_EQ(m->item_count, 31);
    tk_set_error(0);
    EXPECT_EQ(menu_set_items(m, "One more;"), nullptr);
    EXPECT_EQ(tk_error(), 101);
    EXPECT_EQ(m->item_count, 31) << "the menu stays as it was";
    menu_free(m);
}

// Each test starts with a drawn bar: menus 1 to 3 from the left and menu -1 at the right-hand end.
// Tests run menu_select through select(), while queued keys and mouse reports play the user.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
        machine.install(true);
        machine.ticks_per_read = 1;
        ASSERT_TRUE(ev_init());
        ASSERT_TRUE(menu_bar_init(9));
        // Item numbers count the separators, and the expected results rely on that: New 1, Open 2,
        // separator 3, Save 4, Save as 5, separator 6, Exit 7.
        add(1, "%File;%New;%Open;-;%Save;Save %as;-;E%xit;");
        add(2, "%Program;%QEL;%UV;%ZAM;");
        add(3, "%Characters;%Font file;%Collating sequence;");
        add(-1, "%Help;%Topics;-;%About;", -1);
        menu_bar_draw();
    }
    void TearDown() override {
        // menus_ also lists menus that a test has taken off the bar, so each is freed here once. A
        // test must not free a menu it got from add().
        for (Menu* m : menus_)
            menu_free(m);
        menu_bar_free();
        ev_close();
        str_close();
    }
    // A `where` of 0 puts the menu after the others on the left, the id of a menu puts it before
    // that one, and -1 gives the right-hand place. The checks are EXPECT because a gtest ASSERT
    // can't be used in a function that returns a value.
    Menu* add(int id, const char* text, int where = 0) {
        Menu* m = menu_new(id);
        EXPECT_TRUE(menu_set_items(m, text));
        EXPECT_TRUE(menu_insert(m, where));
        menus_.push_back(m);
        return m;
    }
    // Runs menu_select from `start` with the keys queued; "id/item" or "none".
    std::string select(Event start, const std::vector<std::pair<uint16_t, uint8_t>>& keys = {}) {
        for (auto [word, shift] : keys)
            machine.push_key(word, shift);
        int id = 0, item = 0;
        bool chosen = menu_select(start, &id, &item);
        return chosen ? std::to_string(id) + "/" + std::to_string(item) : "none";
    }
    static Event key_event(uint16_t word, uint8_t shift = 0) {
        Event e;
        e.kind = kEvKey;
        e.word1 = word;
        e.word2 = shift;
        return e;
    }
    static Event press_event(int y, int x) {
        Event e;
        e.kind = kEvLeftDown;
        e.word1 = static_cast<uint16_t>(y);
        e.word2 = static_cast<uint16_t>(x);
        return e;
    }
    FakeMachine machine;
    std::vector<Menu*> menus_;
};

TEST_F(MenuTest, TheBarShowsTitlesFromTheLeftAndTheRightHandMenuAtTheEnd) {
    // File at 0, Program at 5, Characters at 13; Help ends at the right edge.
    EXPECT_EQ(machine.row(0).substr(0, 24), " File Program Characters");
    EXPECT_EQ(machine.row(0).substr(75), " Help");
    // Hot-key letters are drawn bold and underlined (attribute 9).
    EXPECT_EQ(machine.attr_at(0, 1), 9u);
    EXPECT_EQ(machine.attr_at(0, 2), 0u);
}

TEST_F(MenuTest, KeyboardNavigation) {
    // The start event goes straight to menu_select and the keys follow from the queue. In the
    // separator case three Downs go from 1 to 2, over 3 to 4, and on to 5. With the open pull-down
    // the current item reaches 3 in Program, Right opens Characters on item 1 again, and one Down
    // gives 3/2.
    struct Case {
        const char* what;
        Event start;
        std::vector<std::pair<uint16_t, uint8_t>> keys;
        const char* result;
    } cases[] = {
        {"Alt+letter opens that menu with item 1 current",
         key_event(alt_letter('f'), kAlt),
         {{kEnter, 0}},
         "1/1"},
        {"Down skips the separator",
         key_event(alt_letter('f'), kAlt),
         {{kDown, 0}, {kDown, 0}, {kDown, 0}, {kEnter, 0}},
         "1/5"},
        {"Up from item 1 wraps to the last",
         key_event(alt_letter('f'), kAlt),
         {{kUp, 0}, {kEnter, 0}},
         "1/7"},
        {"Down from the last wraps to item 1",
         key_event(alt_letter('f'), kAlt),
         {{kUp, 0}, {kDown, 0}, {kEnter, 0}},
         "1/1"},
        {"F10 selects the first menu, Down opens it",
         key_event(kF10),
         {{kDown, 0}, {kEnter, 0}},
         "1/1"},
        {"a lone Alt tap selects the first menu",
         Event{},
         {{kRight, 0}, {kDown, 0}, {kEnter, 0}},
         "2/1"},
        {"Left from the first menu goes to the right-hand menu",
         key_event(kF10),
         {{kLeft, 0}, {kDown, 0}, {kEnter, 0}},
         "-1/1"},
        {"Right from the last bar menu goes to the right-hand menu",
         key_event(alt_letter('c'), kAlt),
         {{kRight, 0}, {kEnter, 0}},
         "-1/1"},
        {"Right from the right-hand menu goes to the first",
         key_event(alt_letter('h'), kAlt),
         {{kRight, 0}, {kEnter, 0}},
         "1/1"},
        {"an open pull-down follows Left and Right, on item 1",
         key_event(alt_letter('p'), kAlt),
         {{kDown, 0}, {kDown, 0}, {kRight, 0}, {kDown, 0}, {kEnter, 0}},
         "3/2"},
        {"a letter chooses the item with that hot key",
         key_event(alt_letter('f'), kAlt),
         {{letter('x'), 0}},
         "1/7"},
        {"Alt+letter chooses within an open pull-down",
         key_event(alt_letter('f'), kAlt),
         {{alt_letter('a'), kAlt}},
         "1/5"},
        {"a letter without a menu open opens the menu of that title",
         key_event(kF10),
         {{letter('c'), 0}, {kDown, 0}, {kEnter, 0}},
         "3/2"},
        {"Enter on a title opens its pull-down",
         key_event(kF10),
         {{kEnter, 0}, {kEnter, 0}},
         "1/1"},
        {"Esc gives up", key_event(alt_letter('f'), kAlt), {{kEsc, 0}}, "none"},
        {"Alt with a letter of no menu is not for the menus",
         key_event(alt_letter('z'), kAlt),
         {},
         "none"},
        {"a key without Alt is not for the menus", key_event(letter('f')), {}, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(select(c.start, c.keys), c.result) << c.what;
        // A choice leaves its title highlighted, and a case that ends early can leave keys queued;
        // both would carry over into the next case.
        menu_hilite(0);
        ev_flush(kEvMaskKey);
    }
}

TEST_F(MenuTest, UpWithoutAPullDownBeeps) {
    int before = machine.beeps;
    // The beep doesn't end tracking: Esc is still needed to get out.
    EXPECT_EQ(select(key_event(kF10), {{kUp, 0}, {kEsc, 0}}), "none");
    EXPECT_EQ(machine.beeps, before + 1);
}

TEST_F(MenuTest, DisabledItemsAndMenusEndTrackingWithoutAChoice) {
    // Down steps over separators but not over disabled items: it lands on Open, and Enter there
    // ends tracking with no choice. If the item were skipped, the result would be 1/4.
    menu_disable_item(1, 2);
    EXPECT_EQ(select(key_event(alt_letter('f'), kAlt), {{kDown, 0}, {kEnter, 0}}), "none");
    EXPECT_EQ(select(key_event(alt_letter('f'), kAlt), {{letter('o'), 0}}), "none");
    EXPECT_EQ(select(key_event(alt_letter('f'), kAlt), {{kEnter, 0}}), "1/1");
    menu_hilite(0);
    // Item 0 stands for the whole menu: New, itself still enabled, can't be chosen while that mark
    // is off. Both marks are set again before 1/2 is tried.
    menu_disable_item(1, 0);
    EXPECT_EQ(select(key_event(alt_letter('f'), kAlt), {{kEnter, 0}}), "none");
    menu_enable_item(1, 0);
    menu_enable_item(1, 2);
    EXPECT_EQ(select(key_event(alt_letter('f'), kAlt), {{kDown, 0}, {kEnter, 0}}), "1/2");
}

TEST_F(MenuTest, TheChosenTitleStaysHighlightedAndThePullDownIsGone) {
    std::string before = machine.screen();
    EXPECT_EQ(select(key_event(alt_letter('p'), kAlt), {{kDown, 0}, {kEnter, 0}}), "2/2");
    // Program covers columns 5 to 12: the blank at 5, the hot key P at 6, plain letters from 7.
    // The inverse bit is 16, so the hot key shows 16 ^ 9 = 25. screen() holds characters without
    // attributes and can therefore equal the earlier picture although the title is inverse.
    EXPECT_EQ(machine.attr_at(0, 5), 16u) << "the title is inverse";
    EXPECT_EQ(machine.attr_at(0, 6), 16u ^ 9u);
    EXPECT_EQ(machine.attr_at(0, 7), 16u);
    EXPECT_EQ(machine.screen(), before) << "the pull-down took its picture away with it";
    menu_hilite(0);
    EXPECT_EQ(machine.attr_at(0, 7), 0u);
    EXPECT_EQ(machine.attr_at(0, 6), 9u);
}

TEST_F(MenuTest, PullDownsShowTheirItemsAndTheCurrentOneInverse) {
    bool looked = false;
    // The callback runs while menu_select waits for input, so it sees the pull-down on screen. Its
    // Esc is what ends tracking, and `looked` keeps it to one run and proves afterwards that it
    // ran. Row 0 is the bar and row 1 the upper edge, so item n is on row n + 1.
    machine.on_idle = [&] {
        if (looked) return;
        looked = true;
        // File's pull-down: one row below the bar at x 0, as wide as "Save as".
        EXPECT_EQ(machine.row(2).substr(1, 8), " New    ");
        EXPECT_EQ(machine.row(5).substr(1, 8), " Save   ");
        EXPECT_EQ(machine.attr_at(2, 2), 16u ^ 9u) << "item 1 is current, N is its hot key";
        EXPECT_EQ(machine.attr_at(2, 3), 16u);
        EXPECT_EQ(machine.attr_at(3, 3), 0u);
        machine.push_key(kEsc);
    };
    EXPECT_EQ(select(key_event(alt_letter('f'), kAlt)), "none");
    EXPECT_TRUE(looked);
}

TEST_F(MenuTest, APullDownNearTheRightEdgeEndsAtTheEdge) {
    bool looked = false;
    machine.on_idle = [&] {
        if (looked) return;
        looked = true;
        // Help's pull-down is 9 cells with its edges: it is moved left to columns 71-79.
        EXPECT_EQ(machine.row(4).substr(72, 7), " About ");
        machine.push_key(kEsc);
    };
    EXPECT_EQ(select(key_event(alt_letter('h'), kAlt)), "none");
    EXPECT_TRUE(looked);
}

TEST_F(MenuTest, MouseDragging) {
    // Mouse positions are pixels built from cells: y = 3 * row + 4 lies in text row 3, which is
    // item 2, and x = 6 * col lies in Program's title and pull-down. A report with held 0 is the
    // release, and where it falls decides the outcome.
    const int row = FakeMachine::kCellH, col = FakeMachine::kCellW;
    struct Case {
        const char* what;
        Event press;
        std::vector<FakeMachine::MouseState> moves; // held, y, x, times: reported in turn
        std::vector<std::pair<uint16_t, uint8_t>> keys;
        const char* result;
    } cases[] = {
        {"press on a title, drag to an item, release",
         press_event(4, 6 * col),
         {{1, 4, 6 * col, 1}, {1, 3 * row + 4, 6 * col, 1}, {0, 3 * row + 4, 6 * col, 1}},
         {},
         "2/2"},
        {"drag over another title opens its pull-down",
         press_event(4, 1 * col),
         {{1, 4, 1 * col, 1},
          {1, 4, 14 * col, 1},
          {1, 2 * row + 4, 14 * col, 1},
          {0, 2 * row, 14 * col, 1}},
         {},
         "3/1"},
        {"release on the title leaves the pull-down open",
         press_event(4, 1 * col),
         {{0, 4, 1 * col, 1}},
         {{kDown, 0}, {kEnter, 0}},
         "1/1"},
        {"release on a separator chooses nothing",
         press_event(4, 1 * col),
         {{1, 4, 1 * col, 1}, {1, 4 * row + 4, 1 * col, 1}, {0, 4 * row + 4, 1 * col, 1}},
         {},
         "none"},
        {"release below the bar outside the pull-down",
         press_event(4, 1 * col),
         {{1, 4, 1 * col, 1}, {1, 10 * row, 40 * col, 1}, {0, 10 * row, 40 * col, 1}},
         {},
         "none"},
        {"a press below the bar outside any pull-down",
         press_event(10 * row, 40 * col),
         {{0, 10 * row, 40 * col, 1}},
         {},
         "none"},
        {"over the empty bar nothing is current",
         press_event(4, 1 * col),
         {{1, 4, 1 * col, 1}, {1, 4, 40 * col, 1}, {0, 4, 40 * col, 1}},
         {},
         "none"},
    };
    for (const Case& c : cases) {
        machine.mouse_queue.assign(c.moves.begin(), c.moves.end());
        EXPECT_EQ(select(c.press, c.keys), c.result) << c.what;
        menu_hilite(0);
        ev_flush(kEvMaskKey);
    }
}

TEST_F(MenuTest, AClickOnAnItemOfAnOpenPullDownChoosesIt) {
    const int row = FakeMachine::kCellH, col = FakeMachine::kCellW;
    // The pull-down stays open after the release on its title; the next click chooses.
    machine.mouse_queue = {{0, 4, 1 * col, 1}, {0, 4, 1 * col, 1}, {0, 3 * row + 2, 2 * col, 1}};
    // This press is the second click: text row 3 of File's pull-down is item 2, Open. The last
    // queued report releases the button at the same place.
    machine.press(0, 3 * row + 2, 2 * col);
    EXPECT_EQ(select(press_event(4, 1 * col)), "1/2");
}

TEST_F(MenuTest, TheBarRefusesWhatItCannotHold) {
    // Each refusal has its own code: 200 for an id already on the bar, 202 for a title that
    // doesn't fit, 201 for a bar that is full, here one made for a single menu. A refused menu
    // stays with the caller, so the test frees it.
    Menu* same = menu_new(2);
    ASSERT_TRUE(menu_set_items(same, "Again;Item;"));
    tk_set_error(0);
    EXPECT_FALSE(menu_insert(same, 0));
    EXPECT_EQ(tk_error(), 200);
    menu_free(same);

    Menu* wide = menu_new(7);
    ASSERT_TRUE(menu_set_items(wide, "Averyveryveryveryveryveryveryveryveryveryverylongtitle;X;"));
    EXPECT_FALSE(menu_insert(wide, 0));
    EXPECT_EQ(tk_error(), 202) << "the new end would pass the right-hand menu";
    menu_free(wide);

    ASSERT_TRUE(menu_bar_init(1));
    Menu* a = menu_new(8);
    Menu* b = menu_new(9);
    ASSERT_TRUE(menu_set_items(a, "A;X;"));
    ASSERT_TRUE(menu_set_items(b, "B;X;"));
    EXPECT_TRUE(menu_insert(a, 0));
    EXPECT_FALSE(menu_insert(b, 0));
    EXPECT_EQ(tk_error(), 201);
    menu_free(a);
    menu_free(b);
}

TEST_F(MenuTest, InsertBeforeAndRemoveMoveTheTitles) {
    Menu* m = add(4, "%Input;Markers;", 2);
    menu_bar_draw();
    EXPECT_EQ(machine.row(0).substr(0, 30), " File Input Program Characters");
    menu_remove(4);
    menu_bar_draw();
    // The titles took 30 cells with Input among them and take 24 without it; the six blanks at the
    // end show that the old letters are wiped.
    EXPECT_EQ(machine.row(0).substr(0, 30), " File Program Characters      ");
    // Removed menus still take their marks by id.
    menu_disable_item(4, 1);
    EXPECT_FALSE(m->enable_mask & 2u);
}

} // namespace
