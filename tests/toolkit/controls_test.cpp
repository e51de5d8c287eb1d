// Push buttons, check boxes, radio buttons and scroll bars on the stand-in machine: what each
// state draws, and where the held mouse button takes ctl_track.
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

// Local cell (r, c) of the window is screen cell (r + 2, c + 1), local pixel (y, x) screen
// pixel (y + 32, x + 8).
class ControlsTest : public WindowFixture {
protected:
    // Screen cells of local row `r` from local column `c`, `n` of them.
    std::string cells(int r, int c, int n) const { return m.row(r + kTop).substr(c + kLeft, n); }
    std::string inverted(int r, int c, int n) const {
        return m.inverted_row(r + kTop).substr(c + kLeft, n);
    }
    // Queues a mouse state at local pixel (y, x), held or released, for `times` queries.
    void mouse(bool held, int y, int x, int times = 1) {
        m.queue_mouse(held ? 1 : 0, y + kTop * 16, x + kLeft * 8, times);
    }
};

struct DrawCase {
    const char* what;
    int kind;
    Rect cells;
    const char* title;
    int min, max, value, highlight;
    std::vector<std::string> rows;     // from the control's top-left cell
    std::vector<std::string> inverted; // the same cells, '*' where inverted
};

TEST_F(ControlsTest, EachStateDrawsItsCells) {
    // clang-format off
    const DrawCase cases[] = {
        {"push button", kCtlPushButton, {1, 1, 4, 11}, "%OK", 0, 1, 0, 0,
         {"/~~~~~~~~\\", "{777OK777}", "\\~~~~~~~~/"},
         {"          ", "          ", "          "}},
        {"default push button", kCtlPushButton, {1, 1, 4, 11}, "OK", 0, 1, 0, kCtlDefault,
         {"/&&&&&&&&\\", "{777OK777}", "\\&&&&&&&&/"},
         {"          ", "          ", "          "}},
        {"pressed push button", kCtlPushButton, {1, 1, 4, 11}, "OK", 0, 1, 0, kCtlPressed,
         {"/~~~~~~~~\\", "{777OK777}", "\\~~~~~~~~/"},
         {"**********", "**********", "**********"}},
        // 13 characters do not fit in 8 cells: 5 are kept, still about the centre.
        {"shortened label", kCtlPushButton, {1, 1, 4, 9}, "Cancel it now", 0, 1, 0, 0,
         {"/~~~~~~\\", "{Cance7}", "\\~~~~~~/"},
         {"        ", "        ", "        "}},
        {"check box off", kCtlCheckBox, {1, 1, 2, 11}, "%Print", 0, 1, 0, 0,
         {"[] Print77"}, {"          "}},
        {"check box on, pressed", kCtlCheckBox, {1, 1, 2, 11}, "Print", 0, 1, 1, kCtlPressed,
         {"[X Print77"}, {"**********"}},
        {"radio button on, label cut", kCtlRadioButton, {1, 1, 2, 9}, "Two words", 0, 1, 1, 0,
         {"(@ Two w"}, {"        "}},
        {"radio button off", kCtlRadioButton, {1, 1, 2, 9}, "One", 0, 1, 0, 0,
         {"() One77"}, {"        "}},
        {"vertical bar at the top", kCtlVScrollBar, {1, 1, 7, 2}, nullptr, 0, 100, 0, 0,
         {"^", "O", ":", ":", ":", "v"}, {" ", " ", " ", " ", " ", " "}},
        {"vertical bar at the bottom, page before pressed", kCtlVScrollBar, {1, 1, 7, 2}, nullptr,
         0, 100, 100, kBarPageBefore,
         {"^", ":", ":", ":", "O", "v"}, {" ", "*", "*", "*", " ", " "}},
        {"vertical bar, thumb pressed", kCtlVScrollBar, {1, 1, 7, 2}, nullptr, 10, 20, 10,
         kBarThumb,
         {"^", "O", ":", ":", ":", "v"}, {" ", "*", " ", " ", " ", " "}},
        {"vertical bar with minimum = maximum", kCtlVScrollBar, {1, 1, 7, 2}, nullptr, 5, 5, 5, 0,
         {"^", ":", ":", ":", ":", "v"}, {" ", " ", " ", " ", " ", " "}},
        {"horizontal bar, second arrow pressed", kCtlHScrollBar, {1, 1, 2, 7}, nullptr, 0, 10, 0,
         kBarSecondArrow,
         {"<O...>"}, {"     *"}},
        // 600 pixels and 32767: the product needs more than 16 bits.
        {"wide horizontal bar at its maximum", kCtlHScrollBar, {1, 1, 2, 76}, nullptr, 0, 32767,
         32767, 0,
         {"<" + std::string(72, '.') + "O>"}, {std::string(75, ' ')}},
    };
    // clang-format on
    for (const DrawCase& c : cases) {
        Control* ctl = ctl_new(c.kind, &w, c.cells, c.title, c.min, c.max, c.value);
        ASSERT_NE(ctl, nullptr) << c.what;
        ctl_hilite(ctl, c.highlight);
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            const int row = c.cells.top + static_cast<int>(r);
            const int n = static_cast<int>(c.rows[r].size());
            EXPECT_EQ(cells(row, c.cells.left, n), c.rows[r]) << c.what << ", row " << r;
            EXPECT_EQ(inverted(row, c.cells.left, n), c.inverted[r]) << c.what << ", row " << r;
        }
        ctl_hide(ctl);
        ctl_free(ctl);
    }
}

TEST_F(ControlsTest, TheThumbOfAHalfWayBarSitsBetweenTwoCells) {
    // 6 cells: the thumb's centre is 1.5 cells + half of the 3-cell track down; the symbol
    // starts half a cell higher, in the middle of the second cell.
    Control* c = ctl_new(kCtlVScrollBar, &w, Rect{1, 1, 7, 2}, nullptr, 0, 100, 50);
    ctl_draw(c);
    EXPECT_EQ(ctl_thumb_centre(c), 16 + 24 + 24);
    EXPECT_EQ(cells(3, 1, 1), "O"); // drawn from pixel 56, which the stand-in shows in row 3
    ctl_set_max(c, 50);
    EXPECT_EQ(ctl_thumb_centre(c), 16 + 24 + 48);
    ctl_set_min(c, 50);
    EXPECT_EQ(ctl_thumb_centre(c), -1);
}

TEST_F(ControlsTest, HotKeysLabelsAndDimming) {
    Control* c = ctl_new(kCtlPushButton, &w, Rect{1, 1, 4, 11}, "E%xit", 0, 1, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->title, "Exit");
    EXPECT_EQ(c->hot_key, 45); // the X key
    EXPECT_EQ(c->hot_key_pos, 1);
    ctl_draw(c);
    EXPECT_EQ(cells(2, 4, 4), "Exit");
    EXPECT_EQ(m.attr_at(2 + kTop, 5 + kLeft), 9u); // bold and underlined
    EXPECT_EQ(m.attr_at(2 + kTop, 4 + kLeft), 0u);
    ctl_hilite(c, -1);
    EXPECT_FALSE(c->active);
    EXPECT_EQ(m.attr_at(2 + kTop, 4 + kLeft), 64u); // dimmed
    EXPECT_EQ(m.attr_at(2 + kTop, 5 + kLeft), 64u | 9u);
    ctl_set_title(c, "No hot key%");
    EXPECT_STREQ(c->title, "No hot key");
    EXPECT_EQ(c->hot_key, 0);
    std::string longer(300, 'a');
    ctl_set_title(c, longer.c_str());
    EXPECT_EQ(std::string(c->title), std::string(256, 'a'));
}

TEST_F(ControlsTest, BadKindValuesAndHiding) {
    const int beeps = m.beeps;
    EXPECT_EQ(ctl_new(5, &w, Rect{1, 1, 2, 2}, nullptr, 0, 1, 0), nullptr);
    EXPECT_EQ(tk_error(), 204);
    EXPECT_EQ(m.beeps, beeps + 1);
    Control* c = ctl_new(kCtlHScrollBar, &w, Rect{1, 1, 2, 11}, nullptr, -40000, 40000, 0);
    EXPECT_EQ(ctl_min(c), -32768);
    EXPECT_EQ(ctl_max(c), 32767);
    ctl_set_value(c, 99999);
    EXPECT_EQ(ctl_value(c), 32767);
    ctl_draw(c);
    EXPECT_EQ(cells(1, 1, 1), "<");
    ctl_hide(c);
    EXPECT_EQ(cells(1, 1, 10), "2222222222"); // the dialog's content colour
    ctl_set_value(c, 0);                      // invisible: not drawn again
    EXPECT_EQ(cells(1, 1, 10), "2222222222");
    // Controls go with their window.
    ctl_new(kCtlPushButton, &w, Rect{3, 1, 5, 9}, "A", 0, 1, 0);
    win_close(&w);
    EXPECT_EQ(w.controls, nullptr);
}

TEST_F(ControlsTest, FindAtPassesOverInactiveAndHiddenControls) {
    Control* below = ctl_new(kCtlCheckBox, &w, Rect{1, 1, 2, 11}, "Below", 0, 1, 0);
    Control* above = ctl_new(kCtlPushButton, &w, Rect{1, 1, 2, 11}, "Above", 0, 1, 0);
    Control* bar = ctl_new(kCtlVScrollBar, &w, Rect{3, 1, 9, 2}, nullptr, 0, 0, 0);
    Control* found = nullptr;
    const Point on_both{20, 20};
    EXPECT_EQ(ctl_find_at(on_both, &w, &found), kCtlPartButton);
    EXPECT_EQ(found, above);
    ctl_hilite(above, -1);
    EXPECT_EQ(ctl_find_at(on_both, &w, &found), kCtlPartCheckBox);
    EXPECT_EQ(found, below);
    ctl_hide(below);
    EXPECT_EQ(ctl_find_at(on_both, &w, &found), kCtlPartNone);
    EXPECT_EQ(found, nullptr);
    // A bar with minimum = maximum is found, with part 0.
    EXPECT_EQ(ctl_find_at(Point{60, 10}, &w, &found), kCtlPartNone);
    EXPECT_EQ(found, bar);
    ctl_set_max(bar, 10);
    ctl_set_value(bar, 0);
    // Pixels 48..144: the first arrow, the thumb at 64..80, the page after it, the second arrow.
    const struct {
        int y;
        int part;
    } parts[] = {{48, 12}, {63, 12}, {64, 16}, {79, 16}, {80, 15}, {127, 15}, {128, 13}, {143, 13}};
    for (const auto& p : parts)
        EXPECT_EQ(ctl_part_at(Point{static_cast<int16_t>(p.y), 10}, bar), p.part) << p.y;
}

// Records what ctl_track's action was called with.
struct Calls {
    std::vector<int> parts;
    std::vector<int> values;
    int stop_after = -1; // the call that returns false
};

bool record(Control* c, int part, void* context) {
    auto* calls = static_cast<Calls*>(context);
    calls->parts.push_back(part);
    calls->values.push_back(c->value);
    return calls->stop_after < 0 || static_cast<int>(calls->parts.size()) < calls->stop_after;
}

struct TrackCase {
    const char* what;
    int kind;
    int min, max, value;
    int press_y, press_x;                   // local pixels
    std::vector<std::array<int, 4>> states; // held, y, x, times
    uint32_t ticks_per_query;
    int stop_after;
    int result;
    std::vector<int> parts; // the action's calls
    int final_value;
};

// A push button at local cells (1,1)-(4,11): pixels 16..64 by 8..88. A vertical bar at local
// cells (1,20)-(8,21): pixels 16..128 by 160..168, a track of 64 pixels; value 0 of 0..100
// puts its thumb at 32..48.
TEST_F(ControlsTest, TrackingFollowsTheHeldButton) {
    // clang-format off
    const TrackCase cases[] = {
        {"button released inside", kCtlPushButton, 0, 1, 0, 30, 30,
         {{1, 30, 30, 6}, {0, 30, 30, 1}}, 0, -1, 9, {}, 0},
        {"button released outside", kCtlPushButton, 0, 1, 0, 30, 30,
         {{1, 30, 30, 2}, {1, 30, 200, 4}, {0, 30, 200, 1}}, 0, -1, 0, {}, 0},
        {"button left and entered again", kCtlPushButton, 0, 1, 0, 30, 30,
         {{1, 100, 30, 4}, {1, 30, 30, 2}, {0, 30, 30, 1}}, 0, -1, 9, {}, 0},
        // A tick a query, two queries a pass: passes 5 to 20 are 10 ticks or more after the
        // press.
        {"arrow held: auto-repeat", kCtlVScrollBar, 0, 100, 0, 120, 162,
         {{1, 120, 162, 40}, {0, 120, 162, 1}}, 1, -1, 13, std::vector<int>(16, 13), 0},
        {"arrow held, then left", kCtlVScrollBar, 0, 100, 0, 20, 162,
         {{1, 20, 162, 24}, {1, 60, 162, 20}, {0, 60, 162, 1}}, 1, -1, 0, std::vector<int>(8, 12),
         0},
        {"page area, the action stops it", kCtlVScrollBar, 0, 100, 0, 100, 162,
         {{1, 100, 162, 40}}, 1, 2, 0, {15, 15}, 0},
        {"bar with minimum = maximum", kCtlVScrollBar, 7, 7, 7, 60, 162,
         {{1, 60, 162, 10}, {0, 60, 162, 1}}, 1, -1, 0, {}, 7},
        // Odd steps leave the thumb; 4 pixels move it (value 4 x 100 / 64); 40 more from there
        // (44 x 100 / 64).
        {"thumb dragged", kCtlVScrollBar, 0, 100, 0, 40, 162,
         {{1, 43, 162, 2}, {1, 44, 162, 2}, {1, 84, 162, 2}, {0, 84, 162, 1}}, 0, -1, 16, {}, 68},
        {"thumb dragged past the end", kCtlVScrollBar, 0, 100, 0, 40, 162,
         {{1, 120, 162, 2}, {1, 400, 165, 2}, {0, 120, 165, 1}}, 0, -1, 16, {}, 100},
        {"thumb released outside keeps its value", kCtlVScrollBar, 0, 100, 0, 40, 162,
         {{1, 60, 162, 2}, {1, 60, 300, 2}, {0, 60, 300, 1}}, 0, -1, 0, {}, 31},
        // Live scrolling: only after the click interval, and only when the thumb moved.
        {"thumb dragged slowly", kCtlVScrollBar, 0, 100, 0, 40, 162,
         {{1, 40, 162, 30}, {1, 50, 162, 4}, {1, 60, 162, 4}, {0, 60, 162, 1}}, 1, -1, 16,
         {16, 16}, 31},
    };
    // clang-format on
    for (const TrackCase& t : cases) {
        Rect cells = t.kind == kCtlPushButton ? Rect{1, 1, 4, 11} : Rect{1, 20, 8, 21};
        Control* c = ctl_new(t.kind, &w, cells, "Go", t.min, t.max, t.value);
        ctl_draw(c);
        m.mouse_queue.clear();
        for (const auto& s : t.states)
            mouse(s[0] != 0, s[1], s[2], s[3]);
        m.ticks_per_query = t.ticks_per_query;
        Calls calls;
        calls.stop_after = t.stop_after;
        EXPECT_EQ(ctl_track(c, t.press_y, t.press_x, record, &calls), t.result) << t.what;
        m.ticks_per_query = 0;
        EXPECT_EQ(calls.parts, t.parts) << t.what;
        EXPECT_EQ(ctl_value(c), t.final_value) << t.what;
        EXPECT_EQ(c->highlight, 0) << t.what << ": drawn with the old highlight";
        EXPECT_EQ(inverted(cells.top, cells.left, 1), " ") << t.what;
        EXPECT_FALSE(m.runaway) << t.what;
        ctl_free(c);
    }
}

TEST_F(ControlsTest, APressedPartShowsWhileThePointerIsOverIt) {
    Control* c = ctl_new(kCtlPushButton, &w, Rect{1, 1, 4, 11}, "Go", 0, 1, 0);
    ctl_draw(c);
    // Seen from the action: pressed while inside (after the click interval), and the record
    // shows it.
    struct Seen {
        FakeMachine* m;
        std::vector<bool> pressed;
    } seen{&m, {}};
    auto look = [](Control* ctl, int, void* context) {
        auto* s = static_cast<Seen*>(context);
        s->pressed.push_back(s->m->inverted(3, 3) && (ctl->highlight & kCtlPressed));
        return true;
    };
    m.now = 0;
    m.ticks_per_query = 5;
    mouse(true, 30, 30, 8);
    mouse(false, 30, 30);
    EXPECT_EQ(ctl_track(c, 30, 30, look, &seen), kCtlPartButton);
    m.ticks_per_query = 0;
    EXPECT_EQ(seen.pressed, std::vector<bool>(4, true));
    EXPECT_FALSE(m.inverted(3, 3));
    // Inactive controls are not tracked.
    ctl_hilite(c, -1);
    mouse(true, 30, 30, 4);
    mouse(false, 30, 30);
    EXPECT_EQ(ctl_track(c, 30, 30, look, &seen), 0);
}

TEST_F(ControlsTest, AWideBarDragsToItsMaximumWithoutOverflow) {
    // 600 pixels, 0..32767: (thumb start - track start) x 32767 needs 32 bits.
    Control* c = ctl_new(kCtlHScrollBar, &w, Rect{1, 1, 2, 76}, nullptr, 0, 32767, 0);
    ctl_draw(c);
    mouse(true, 20, 300, 2);
    mouse(true, 20, 604, 2);
    mouse(false, 20, 590);
    EXPECT_EQ(ctl_track(c, 20, 20, nullptr, nullptr), kCtlPartThumb);
    EXPECT_EQ(ctl_value(c), 32767);
    EXPECT_EQ(cells(1, 74, 2), "O>");
}

} // namespace
