// List boxes on the stand-in machine: list operations to lines, selection and top line with
// the refusals, drawing, the mark, clicks and drags, the scroll bar, keys and in-place editing.
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/list_box.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The window's content starts at screen row 2, column 1 (pixel 32, 8). The list's lines are
// at local cells (2,1)-(6,11): 4 lines of 10 columns, screen rows 4..7 from column 2; its
// scroll bar at local column 11 (screen column 12).
constexpr int kFirstRow = kTop + 2, kFirstColumn = kLeft + 1;

std::string lines_of(ListBox* list) {
    std::string s;
    for (int n = 1; n <= lb_count(list); ++n) {
        char* t = lb_get_text(list, n);
        if (n > 1) s += ",";
        s += t ? t : "<null>";
        mem_free(t);
    }
    return s;
}

Event key_event(uint16_t word, uint8_t shift = 0) {
    Event e;
    e.kind = kEvKey;
    e.word1 = word;
    e.word2 = shift;
    return e;
}

constexpr uint16_t kUp = 0x4800, kDown = 0x5000, kPgUp = 0x4900, kPgDn = 0x5100, kInsert = 0x5200,
                   kDelete = 0x5300;

class ListBoxTest : public WindowFixture {
protected:
    void TearDown() override {
        for (ListBox* l : made_)
            lb_free(l);
        WindowFixture::TearDown();
    }
    ListBox* make(const std::vector<std::string>& lines, bool editable = false,
                  const char* label = nullptr) {
        ListBox* l = lb_new(&w, Rect{2, 1, 6, 11}, -1, 0, editable, label, 0, 1);
        EXPECT_NE(l, nullptr);
        for (const std::string& s : lines)
            EXPECT_TRUE(lb_insert(l, 0, s.c_str()));
        made_.push_back(l);
        return l;
    }
    // The lines as shown, and which cells are inverted.
    std::string shown() const {
        std::string s;
        for (int r = 0; r < 4; ++r)
            s += (r ? "|" : "") + m.row(kFirstRow + r).substr(kFirstColumn, 10);
        return s;
    }
    std::string marked() const {
        std::string s;
        for (int r = 0; r < 4; ++r)
            s += (r ? "|" : "") + m.inverted_row(kFirstRow + r).substr(kFirstColumn, 10);
        return s;
    }
    // A press at the list's line `row` (or any local pixel) with its time.
    Event press_at(int local_y, int local_x, uint32_t time = 0) {
        Event e;
        e.kind = kEvLeftDown;
        e.word1 = static_cast<uint16_t>(local_y + kTop * 16);
        e.word2 = static_cast<uint16_t>(local_x + kLeft * 8);
        e.time = time;
        return e;
    }
    Event line_press(int row, uint32_t time = 0) { return press_at(32 + row * 16 + 4, 20, time); }
    void hold(int local_y, int local_x, int queries) {
        m.queue_mouse(1, local_y + kTop * 16, local_x + kLeft * 8, queries);
    }
    void release(int local_y, int local_x) {
        m.queue_mouse(0, local_y + kTop * 16, local_x + kLeft * 8);
    }
    std::vector<ListBox*> made_;
};

std::vector<std::string> numbered(int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i)
        v.push_back("l" + std::to_string(i));
    return v;
}

struct OpCase {
    const char* what;
    std::vector<std::string> lines;
    int select, top; // before the operation (0: as inserted)
    bool marked;     // the mark is shown
    std::function<bool(ListBox*)> op;
    bool ok;
    int error;
    const char* result;
    int selected, top_after;
};

TEST_F(ListBoxTest, OperationsGiveLinesSelectionAndTop) {
    const auto ins = [](int pos, const char* t) {
        return [=](ListBox* l) { return lb_insert(l, pos, t); };
    };
    const auto del = [](int n) { return [=](ListBox* l) { return lb_delete(l, n); }; };
    const auto sel = [](int n, int row) {
        return [=](ListBox* l) { return lb_select(l, n, row); };
    };
    const std::vector<std::string> ten = numbered(10);
    // clang-format off
    const OpCase cases[] = {
        {"first line of an empty list", {}, 0, 0, false, ins(0, "a"), true, 0, "a", 1, 1},
        {"sorted insert", {"a", "c"}, 0, 0, false, ins(-1, "b"), true, 0, "a,b,c", 1, 1},
        {"sorted insert at the end", {"a", "c"}, 0, 0, false, ins(-1, "d"), true, 0, "a,c,d", 1, 1},
        {"sorted insert is byte-wise", {"a", "c"}, 0, 0, false, ins(-1, "B"), true, 0, "B,a,c", 2,
         2},
        {"insert before line 2", {"a", "b", "c"}, 3, 0, false, ins(2, "x"), true, 0, "a,x,b,c", 4,
         1},
        {"insert before a missing line appends", {"a"}, 0, 0, false, ins(9, "z"), true, 0, "a,z", 1,
         1},
        {"delete before the selection", {"a", "b", "c", "d"}, 3, 0, false, del(2), true, 0,
         "a,c,d", 2, 1},
        {"delete the selected last line", {"a", "b", "c"}, 3, 0, false, del(3), true, 0, "a,b", 2,
         1},
        {"delete the last line of a scrolled list", numbered(6), 6, 3, false, del(6), true, 0,
         "l1,l2,l3,l4,l5", 5, 2},
        {"delete the only line", {"a"}, 0, 0, false, del(1), true, 0, "", 0, 0},
        {"delete a missing line", {"a"}, 0, 0, false, del(2), false, 207, "a", 1, 1},
        {"replace", {"a", "b"}, 0, 0, false, [](ListBox* l) { return lb_replace(l, 2, "x"); },
         true, 0, "a,x", 1, 1},
        {"replace a missing line", {"a"}, 0, 0, false,
         [](ListBox* l) { return lb_replace(l, 3, "x"); }, false, 207, "a", 1, 1},
        {"select far below: centred", ten, 0, 0, false, sel(7, 0), true, 0, nullptr, 7, 5},
        {"select just below: one line", ten, 0, 0, false, sel(5, 0), true, 0, nullptr, 5, 2},
        {"select just above: on top", ten, 5, 5, false, sel(4, 0), true, 0, nullptr, 4, 4},
        {"select on the page: no scrolling", ten, 5, 3, false, sel(6, 0), true, 0, nullptr, 6, 3},
        {"select the last: centred, the page full", ten, 0, 0, false, sel(10, 0), true, 0, nullptr,
         10, 7},
        {"select line 1", ten, 8, 7, false, sel(1, 0), true, 0, nullptr, 1, 1},
        {"select on a row", ten, 0, 0, false, sel(7, 2), true, 0, nullptr, 7, 6},
        {"select on a row it cannot reach", ten, 0, 0, false, sel(2, 4), true, 0, nullptr, 2, 1},
        {"select a missing line", ten, 0, 0, false, sel(11, 0), false, 207, nullptr, 1, 1},
        {"insert with the mark shown", {"a"}, 0, 0, true, ins(0, "b"), false, 215, "a", 1, 1},
        {"delete with the mark shown", {"a"}, 0, 0, true, del(1), false, 216, "a", 1, 1},
        {"select with the mark shown", {"a", "b"}, 0, 0, true, sel(2, 0), false, 212, "a,b", 1, 1},
        {"clear with the mark shown", {"a"}, 0, 0, true, [](ListBox* l) { return lb_clear(l); },
         false, 218, "a", 1, 1},
        {"clear", {"a", "b"}, 0, 0, false, [](ListBox* l) { return lb_clear(l); }, true, 0, "", 0,
         0},
    };
    // clang-format on
    for (const OpCase& c : cases) {
        ListBox* l = make(c.lines);
        if (c.select) {
            ASSERT_TRUE(lb_select(l, c.select, 0)) << c.what;
            if (c.top) {
                l->top_index = c.top;
                l->top_line = nullptr;
                ASSERT_TRUE(lb_select(l, c.select, c.select - c.top + 1)) << c.what;
            }
        }
        if (c.marked) lb_focus(l);
        tk_set_error(0);
        const int beeps = m.beeps;
        EXPECT_EQ(c.op(l), c.ok) << c.what;
        EXPECT_EQ(tk_error(), c.error) << c.what;
        EXPECT_EQ(m.beeps, beeps + (c.error ? 1 : 0)) << c.what;
        lb_unfocus(l);
        if (c.result) {
            EXPECT_EQ(lines_of(l), c.result) << c.what;
        }
        EXPECT_EQ(lb_selection(l), c.selected) << c.what;
        EXPECT_EQ(l->top_index, c.top_after) << c.what;
    }
}

TEST_F(ListBoxTest, AFullListRefusesAnotherLine) {
    ListBox* l = make({}, true);
    for (int i = 0; i < kListMaxLines; ++i)
        ASSERT_TRUE(lb_insert(l, 0, "x"));
    const int beeps = m.beeps;
    tk_set_error(0);
    EXPECT_FALSE(lb_insert(l, -1, "y"));
    EXPECT_EQ(tk_error(), 0) << "what the user can do sets no error that ends the program";
    EXPECT_EQ(m.beeps, beeps + 1);
    EXPECT_EQ(lb_count(l), kListMaxLines);
    // The scroll bar reaches the last page.
    lb_draw(l);
    EXPECT_EQ(ctl_max(l->scroll_bar), kListMaxLines - 3);
    // Shift+Insert into the full list: a beep, and nothing is lost.
    lb_focus(l);
    EXPECT_TRUE(lb_key(l, key_event('y')));
    EXPECT_TRUE(lb_key(l, key_event(kInsert, 0x01)));
    EXPECT_EQ(m.beeps, beeps + 2);
    EXPECT_EQ(tk_error(), 0);
    EXPECT_EQ(lb_count(l), kListMaxLines);
    char* first = lb_get_text(l, 1);
    EXPECT_STREQ(first, "yx");
    mem_free(first);
}

TEST_F(ListBoxTest, DrawingShowsFrameLabelLinesBarAndMark) {
    ListBox* l = make(numbered(6), false, "%Files");
    ASSERT_TRUE(lb_select(l, 2, 0));
    lb_draw(l);
    EXPECT_EQ(m.row(kTop).substr(kLeft + 1, 5), "Files");
    EXPECT_EQ(m.attr_at(kTop, kLeft + 1), 9u);
    EXPECT_EQ(m.row(kTop + 1).substr(kLeft, 13), ";\"\"\"\"\"\"\"\"\"\";1");
    EXPECT_EQ(m.row(kTop + 2).substr(kLeft, 12), ";l177777777^");
    EXPECT_EQ(m.row(kTop + 3).substr(kLeft, 12), ";l277777777O");
    EXPECT_EQ(m.row(kTop + 5).substr(kLeft, 12), ";l477777777v");
    EXPECT_EQ(m.row(kTop + 6).substr(kLeft, 12), ";\"\"\"\"\"\"\"\"\"\";");
    EXPECT_TRUE(l->scroll_bar->active);
    EXPECT_EQ(ctl_max(l->scroll_bar), 3);
    EXPECT_EQ(marked(), "          |          |          |          ");
    lb_focus(l);
    EXPECT_EQ(marked(), "          |**********|          |          ");
    lb_unfocus(l);
    EXPECT_EQ(marked(), "          |          |          |          ");
    lb_disable(l);
    EXPECT_EQ(m.attr_at(kFirstRow, kFirstColumn), 64u);
    EXPECT_EQ(m.attr_at(kTop, kLeft + 1), 72u);
    EXPECT_FALSE(l->scroll_bar->active);
}

TEST_F(ListBoxTest, AnEmptyListHasAnInactiveBarAndIgnoresClicks) {
    ListBox* l = make({});
    lb_draw(l);
    EXPECT_FALSE(l->scroll_bar->active);
    EXPECT_EQ(m.attr_at(kFirstRow, kLeft + 11), 64u);
    lb_focus(l);
    hold(40, 20, 3);
    release(40, 20);
    lb_click(l, line_press(0));
    EXPECT_TRUE(m.mouse_queue.empty()) << "waits for the release";
    EXPECT_EQ(lb_selection(l), 0);
    EXPECT_EQ(l->click_pending, 0);
}

TEST_F(ListBoxTest, KeysMoveTheSelectionAndScrollALineAtATime) {
    ListBox* l = make(numbered(10));
    lb_draw(l);
    lb_focus(l);
    const int before = m.scrolls_v;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(lb_key(l, key_event(kDown)));
    EXPECT_EQ(lb_selection(l), 6);
    EXPECT_EQ(l->top_index, 3);
    EXPECT_EQ(m.scrolls_v, before + 2); // a line at a time, the picture moved
    EXPECT_EQ(shown(), "l377777777|l477777777|l577777777|l677777777");
    EXPECT_EQ(marked(), "          |          |          |**********");
    EXPECT_TRUE(lb_key(l, key_event(kPgDn)));
    EXPECT_EQ(lb_selection(l), 9);
    EXPECT_TRUE(lb_key(l, key_event(kPgDn)));
    EXPECT_EQ(lb_selection(l), 10);
    EXPECT_EQ(l->top_index, 7);
    EXPECT_TRUE(lb_key(l, key_event(kDown))); // at the end: nothing more
    EXPECT_EQ(lb_selection(l), 10);
    EXPECT_TRUE(lb_key(l, key_event(kPgUp)));
    EXPECT_EQ(lb_selection(l), 7);
    EXPECT_EQ(l->top_index, 7);
    EXPECT_TRUE(lb_key(l, key_event(kUp)));
    EXPECT_EQ(l->top_index, 6);
    EXPECT_EQ(shown(), "l677777777|l777777777|l877777777|l977777777");
    EXPECT_EQ(marked(), "**********|          |          |          ");
    // The picture the steps made is the one a full drawing makes.
    lb_draw(l);
    EXPECT_EQ(shown(), "l677777777|l777777777|l877777777|l977777777");
    EXPECT_EQ(marked(), "**********|          |          |          ");
    // A selection off the page comes back first, centred.
    lb_unfocus(l);
    ASSERT_TRUE(lb_select(l, 2, 1));
    l->top_index = 7;
    l->top_line = nullptr;
    lb_focus(l);
    EXPECT_TRUE(lb_key(l, key_event(kDown)));
    EXPECT_EQ(lb_selection(l), 3);
    EXPECT_EQ(l->top_index, 1);
    // Keys a plain list has no use for beep.
    const int beeps = m.beeps;
    EXPECT_FALSE(lb_key(l, key_event('x')));
    EXPECT_FALSE(lb_key(l, key_event(kInsert, 0x02)));
    EXPECT_EQ(m.beeps, beeps + 2);
    lb_unfocus(l);
    EXPECT_FALSE(lb_key(l, key_event(kDown)));
    EXPECT_EQ(tk_error(), 214);
}

TEST_F(ListBoxTest, ADoubleClickIsTwoClicksOnOneLineWithinTheInterval) {
    ListBox* l = make(numbered(6));
    lb_draw(l);
    lb_click(l, line_press(1, 100));
    EXPECT_EQ(tk_error(), 213); // not focused
    lb_focus(l);
    const struct {
        int row;
        uint32_t time;
        int selection;
    } clicks[] = {{1, 100, 2}, {1, 110, -2}, {1, 112, 2}, {2, 115, 3},
                  {1, 118, 2}, {1, 129, 2},  {1, 135, -2}};
    for (const auto& c : clicks) {
        lb_click(l, line_press(c.row, c.time));
        EXPECT_EQ(lb_selection(l), c.selection) << c.time;
    }
    EXPECT_TRUE(lb_key(l, key_event(kDown)));
    EXPECT_EQ(lb_selection(l), 3) << "a key ends the double click";
}

TEST_F(ListBoxTest, TheSelectionFollowsADragAndTheListScrollsBeyondIt) {
    ListBox* l = make(numbered(10));
    lb_draw(l);
    lb_focus(l);
    // Pressed on line 1, moved to line 3, then below the list for three steps (two queries a
    // step), then let go.
    hold(32 + 2 * 16 + 4, 20, 2);
    hold(200, 20, 6);
    hold(200, 300, 2); // sideways out of the list: only the height counts
    release(200, 300);
    lb_click(l, line_press(0));
    EXPECT_EQ(lb_selection(l), 8);
    EXPECT_EQ(l->top_index, 5);
    EXPECT_EQ(shown(), "l577777777|l677777777|l777777777|l877777777");
    EXPECT_EQ(marked(), "          |          |          |**********");
    // And back up above it.
    hold(10, 20, 4);
    release(10, 20);
    lb_click(l, line_press(3));
    EXPECT_EQ(lb_selection(l), 3);
    EXPECT_EQ(l->top_index, 3);
}

TEST_F(ListBoxTest, TheScrollBarScrollsTheList) {
    ListBox* l = make(numbered(20));
    lb_draw(l);
    lb_focus(l);
    // The bar: local x 88..96, y 32..96: arrows at 32..48 and 80..96.
    const int bar_x = 90;
    // A click on the down arrow released before any repeat: one line.
    hold(85, bar_x, 2);
    release(85, bar_x);
    lb_click(l, press_at(85, bar_x));
    EXPECT_EQ(l->top_index, 2);
    EXPECT_EQ(ctl_value(l->scroll_bar), 2);
    EXPECT_EQ(lb_selection(l), 1) << "the selection stays";
    // Held: a line at every repeat once the interval has passed.
    m.ticks_per_query = 1;
    hold(85, bar_x, 30);
    release(85, bar_x);
    lb_click(l, press_at(85, bar_x));
    m.ticks_per_query = 0;
    EXPECT_EQ(l->top_index, 2 + 11);
    EXPECT_EQ(m.row(kFirstRow).substr(kFirstColumn, 3), "l13");
    // Page up: three lines.
    hold(50, bar_x, 2);
    release(50, bar_x);
    lb_click(l, press_at(49, bar_x));
    EXPECT_EQ(l->top_index, 10);
    // The thumb dragged to the bottom: the last page.
    const int thumb = ctl_thumb_centre(l->scroll_bar);
    hold(thumb + 2, bar_x, 2);
    hold(95, bar_x, 2); // an even distance from there: the thumb follows to the end
    release(95, bar_x);
    lb_click(l, press_at(thumb, bar_x));
    EXPECT_EQ(l->top_index, 17);
    EXPECT_EQ(m.row(kFirstRow).substr(kFirstColumn, 3), "l17");
    EXPECT_EQ(m.row(kFirstRow + 3).substr(kFirstColumn, 3), "l20");
    // Scrolled away, the selected line is not marked.
    EXPECT_EQ(marked(), "          |          |          |          ");
}

TEST_F(ListBoxTest, EditableListsEditTheSelectedLineInPlace) {
    ListBox* l = make({"one", "two"}, true);
    lb_draw(l);
    lb_focus(l);
    ASSERT_NE(lb_editor(l), nullptr);
    EXPECT_EQ(m.attr_at(kFirstRow, kFirstColumn), 16u) << "inverse";
    // Typing goes to the line; End, then more text.
    EXPECT_TRUE(lb_key(l, key_event(0x4F00)));
    for (char c : std::string("!"))
        EXPECT_TRUE(lb_key(l, key_event(static_cast<unsigned char>(c))));
    char* t = lb_get_text(l, 1);
    EXPECT_STREQ(t, "one!");
    mem_free(t);
    // Down to line 2 keeps the edit; Down on the last line with text adds an empty line.
    EXPECT_TRUE(lb_key(l, key_event(kDown)));
    EXPECT_TRUE(lb_key(l, key_event(kDown)));
    EXPECT_EQ(lines_of(l), "one!,two,");
    EXPECT_EQ(lb_selection(l), 3);
    // An empty last line does not grow another; going up removes it.
    EXPECT_TRUE(lb_key(l, key_event(kDown)));
    EXPECT_EQ(lb_count(l), 3);
    EXPECT_TRUE(lb_key(l, key_event(kUp)));
    EXPECT_EQ(lines_of(l), "one!,two");
    EXPECT_EQ(lb_selection(l), 2);
    // Shift+Insert: an empty line before the selected one, selected.
    EXPECT_TRUE(lb_key(l, key_event(kInsert, 0x01)));
    EXPECT_EQ(lines_of(l), "one!,,two");
    EXPECT_EQ(lb_selection(l), 2);
    EXPECT_TRUE(lb_key(l, key_event('x')));
    EXPECT_TRUE(lb_key(l, key_event(kUp)));
    EXPECT_EQ(lines_of(l), "one!,x,two");
    // Shift+Delete removes the selected line.
    EXPECT_TRUE(lb_key(l, key_event(kDelete, 0x02)));
    EXPECT_EQ(lines_of(l), "x,two");
    // Delete without Shift edits the line.
    EXPECT_TRUE(lb_key(l, key_event(kDelete)));
    EXPECT_EQ(lines_of(l), ",two");
    // Emptied, the line goes when the mark goes.
    lb_unfocus(l);
    EXPECT_EQ(lines_of(l), "two");
    EXPECT_EQ(lb_editor(l), nullptr);
    EXPECT_EQ(shown(), "two7777777|7777777777|7777777777|7777777777");
    // Enter is not for a line.
    lb_focus(l);
    EXPECT_FALSE(lb_key(l, key_event(0x1C0D)));
    lb_unfocus(l);
    // An empty editable list gets a line to type into.
    ListBox* e = make({}, true);
    lb_draw(e);
    lb_focus(e);
    EXPECT_EQ(lb_count(e), 1);
    EXPECT_TRUE(lb_key(e, key_event('a')));
    lb_unfocus(e);
    EXPECT_EQ(lines_of(e), "a");
}

TEST_F(ListBoxTest, AClickOnAnEditableLinePlacesTheCursor) {
    ListBox* l = make({"alpha", "beta"}, true);
    lb_draw(l);
    lb_focus(l);
    release(52, 8 + 2 * 8 + 1);
    lb_click(l, press_at(52, 8 + 2 * 8 + 1)); // line 2, after "be"
    EXPECT_EQ(lb_selection(l), 2);
    ASSERT_NE(lb_editor(l), nullptr);
    EXPECT_EQ(lb_editor(l)->cursor_offset, 2);
    EXPECT_TRUE(lb_key(l, key_event('-')));
    lb_unfocus(l);
    EXPECT_EQ(lines_of(l), "alpha,be-ta");
}

TEST_F(ListBoxTest, AListFreedAfterItsWindowClosedDrawsNothing) {
    ListBox* l = lb_new(&w, Rect{2, 1, 6, 11}, -1, 0, true, nullptr, 0, 1);
    ASSERT_TRUE(lb_insert(l, 0, "one"));
    lb_draw(l);
    lb_focus(l);
    win_close(&w); // its controls, the list's scroll bar among them, go with it
    const long drawn = m.drawn;
    const std::size_t inversions = m.inversions.size();
    lb_free(l);
    EXPECT_EQ(m.drawn, drawn);
    EXPECT_EQ(m.inversions.size(), inversions);
}

} // namespace
