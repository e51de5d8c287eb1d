/*
 * Checks windows from outside: what events opening and closing cause, what the fake screen then
 * shows, and which part of a frame a point falls in. open() opens a window in the record its
 * letter selects and remembers the name. drain() takes the pending window events in order, paints
 * each updated content and returns the sequence as text such as "off:A update:B on:B". Painting
 * happens only as events are taken, so most tests drain once to settle the screen before the step
 * they examine.
 */
#include "toolkit/events.h"
#include "toolkit/ports.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include "fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One event as "kind:window", e.g. "update:B", "on:A", "off:A".
std::string describe(const Event& e, const std::vector<std::pair<Window*, char>>& names) {
    // Stays '?' when the event's window was never entered in names, so a stray event shows up in
    // the compared string.
    char name = '?';
    for (auto& [w, n] : names) {
        if (w == e.window) name = n;
    }
    // With only window events requested, whatever is not an update is an activation change: a
    // nonzero word1 means on, zero means off.
    std::string kind = e.kind == kEvUpdate ? "update" : (e.word1 ? "on" : "off");
    return kind + ":" + name;
}

// The windows live in records_, inside the fixture, so TearDown has to close them before the
// fixture is destroyed.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m.install(false);
        ev_window_source_live(true);
    }
    void TearDown() override {
        // win_close refuses a window that is not in front, so the list is emptied from the front.
        while (win_front())
            win_close(win_front());
        ev_window_source_live(false);
    }
    // The letter is the index: 'C' takes records_[2], and the eight records allow 'A' to 'H'. A
    // letter must not be reused while its window is open, since both would share one record.
    Window* open(char name, int kind, Rect cells, bool save, const char* title = nullptr) {
        Window* w = &records_[name - 'A'];
        EXPECT_EQ(win_open(kind, false, false, false, cells, title, 0, save, w), w);
        names_.push_back({w, name});
        return w;
    }
    // Takes every pending window event; an update is answered as an owner would, by clearing
    // the content with the window's colours.
    std::string drain() {
        std::string out;
        Event e;
        while (ev_get(&e, kEvMaskWindow)) {
            out += (out.empty() ? "" : " ") + describe(e, names_);
            if (e.kind == kEvUpdate) {
                port_set(&e.window->port);
                win_set_content_colors(e.window);
                // The port's bounds are on the screen, while drawing is relative to the content's
                // corner. Cells {2, 2, 8, 30} therefore give a rectangle of 0, 0, 96, 224 pixels,
                // with cells 16 high and 8 wide.
                Rect r{
                    0, 0,
                    static_cast<int16_t>(e.window->port.bounds.bottom - e.window->port.bounds.top),
                    static_cast<int16_t>(e.window->port.bounds.right - e.window->port.bounds.left)};
                rect_clear(r);
            }
        }
        return out;
    }
    FakeMachine m;
    Window records_[8];
    std::vector<std::pair<Window*, char>> names_;
};

TEST_F(WindowsTest, SecondWindowDeactivatesFirstThenUpdatesAndActivatesItself) {
    Window* a = open('A', kWindowPlain, Rect{2, 2, 8, 30}, false);
    EXPECT_EQ(drain(), "update:A on:A");
    EXPECT_TRUE(a->active);
    Window* b = open('B', kWindowPlain, Rect{5, 20, 12, 50}, true);
    EXPECT_EQ(drain(), "off:A update:B on:B");
    EXPECT_FALSE(a->active);
    EXPECT_TRUE(b->active);
    EXPECT_EQ(win_front(), b);
    // Frames: A inactive behind, B active in front.
    EXPECT_EQ(m.row(1).substr(1, 6), "+-----");
    // A frame lies one cell outside the content: B's content starts at row 5, column 20, so its
    // corner is at row 4, column 19.
    EXPECT_EQ(m.row(4).substr(19, 6), "#=====");
}

TEST_F(WindowsTest, ClosingWithASavedImageRestoresTheScreenExactly) {
    open('A', kWindowPlain, Rect{2, 2, 8, 30}, false);
    drain();
    std::string before = m.screen();
    Window* b = open('B', kWindowPlain, Rect{5, 20, 12, 50}, true);
    EXPECT_EQ(drain(), "off:A update:B on:B");
    ASSERT_NE(b->saved_under, nullptr);
    EXPECT_NE(m.screen(), before);
    win_close(b);
    // The first screen was copied while A was active, so on:A has to be taken before the two can
    // be compared.
    EXPECT_EQ(drain(), "on:A"); // no update: nothing was marked
    EXPECT_EQ(m.screen(), before);
}

TEST_F(WindowsTest, ClosingWithoutAnImageClearsAndMarksOverlappingWindows) {
    Window* a = open('A', kWindowPlain, Rect{2, 2, 8, 30}, false);
    drain();
    Window* b = open('B', kWindowPlain, Rect{5, 20, 12, 50}, false);
    drain();
    EXPECT_EQ(b->saved_under, nullptr);
    win_close(b);
    // The mark is set by win_close itself, before an event is taken.
    EXPECT_FALSE(a->needs_redraw == 0);
    // The uncovered area shows the desktop (background 1) until A repaints.
    EXPECT_EQ(m.cell(12, 45), '1');
    EXPECT_EQ(drain(), "update:A on:A");
    // Row 12 belonged to B's bottom frame and lies below A's frame, which ends at row 8, so A's
    // repainting leaves it alone. Cell 5, 20 is inside both windows.
    EXPECT_EQ(m.cell(12, 45), '1');
    EXPECT_EQ(m.cell(5, 20), '7') << "A's content cleared by its owner";
    EXPECT_EQ(m.cell(1, 1), '#') << "A's frame redrawn active";
}

TEST_F(WindowsTest, AWindowContainingTheClosedFrameStopsTheMarking) {
    Window* a = open('A', kWindowPlain, Rect{3, 3, 20, 70}, false);
    Window* b = open('B', kWindowPlain, Rect{5, 5, 18, 60}, false);
    Window* c = open('C', kWindowPlain, Rect{8, 8, 12, 30}, false);
    drain();
    // C's frame covers rows 7 to 12 and columns 7 to 30, wholly inside B. Repainting B is enough,
    // and A behind it shows nothing new.
    win_close(c);
    EXPECT_TRUE(b->needs_redraw);
    EXPECT_FALSE(a->needs_redraw);
    EXPECT_EQ(drain(), "update:B on:B");
}

TEST_F(WindowsTest, UpdatesComeBackToFront) {
    open('A', kWindowPlain, Rect{2, 2, 8, 20}, false);
    open('B', kWindowPlain, Rect{2, 40, 8, 60}, false);
    drain();
    // C's frame spans columns 9 to 50 and touches both A and B, but neither contains it, so both
    // are marked. A, the one further back, is updated first.
    Window* c = open('C', kWindowPlain, Rect{4, 10, 6, 50}, false);
    drain();
    win_close(c);
    EXPECT_EQ(drain(), "update:A update:B on:B");
}

TEST_F(WindowsTest, ANewWindowCancelsAPendingSave) {
    open('A', kWindowPlain, Rect{2, 2, 8, 30}, false);
    drain();
    Window* b = open('B', kWindowPlain, Rect{5, 20, 12, 50}, true);
    // The buffer exists as soon as win_open returns, before a picture is in it; a non-null pointer
    // does not mean that the save was taken.
    ASSERT_NE(b->saved_under, nullptr);
    Window* c = open('C', kWindowPlain, Rect{10, 40, 14, 60}, true);
    EXPECT_EQ(b->saved_under, nullptr) << "B's save was never taken: it is dropped";
    // B gets neither on nor off: C took the front before B's activation was fetched.
    EXPECT_EQ(drain(), "off:A update:B update:C on:C");
    win_close(c);
    EXPECT_EQ(drain(), "on:B");
    win_close(b);
    EXPECT_EQ(drain(), "update:A on:A"); // repainted instead of restored
}

TEST_F(WindowsTest, TheSaveWaitsUntilTheWindowsBehindArePainted) {
    // Three windows opened before any event is taken: C's image must hold A and B as their
    // owners painted them, not the bare desktop of the moment C was opened.
    open('A', kWindowPlain, Rect{2, 2, 8, 30}, false);
    open('B', kWindowPlain, Rect{5, 20, 12, 50}, false);
    Window* c = open('C', kWindowPlain, Rect{6, 10, 10, 40}, true);
    ASSERT_NE(c->saved_under, nullptr);
    // A and B are only updated here, since C was already in front when the first event was taken.
    EXPECT_EQ(drain(), "update:A update:B update:C on:C");
    win_close(c);
    EXPECT_EQ(drain(), "on:B");
    EXPECT_EQ(m.cell(6, 12), '7') << "A's content came back";
    EXPECT_EQ(m.cell(7, 25), '7') << "B's content came back";
    EXPECT_EQ(m.cell(11, 8), '1') << "the desktop came back";
}

TEST_F(WindowsTest, SavesWithinTheLimitOnly) {
    win_system_init(10); // far too small for any frame
    open('A', kWindowPlain, Rect{2, 2, 8, 30}, true);
    drain();
    Window* b = open('B', kWindowPlain, Rect{3, 3, 5, 6}, true);
    EXPECT_EQ(b->saved_under, nullptr);
    win_system_init(0x10000); // a high word: 65535
    // Letters C and D keep this half off the records A and B already use.
    Window* a2 = open('C', kWindowPlain, Rect{2, 2, 8, 30}, true);
    EXPECT_EQ(a2->saved_under, nullptr) << "the first window has nothing to save";
    Window* d = open('D', kWindowPlain, Rect{3, 3, 5, 6}, true);
    EXPECT_NE(d->saved_under, nullptr);
    // Dropping the picture leaves D like a window opened without a save.
    win_discard_saves();
    EXPECT_EQ(d->saved_under, nullptr);
}

TEST_F(WindowsTest, FramesByKind) {
    open('A', kWindowPlain, Rect{2, 2, 4, 22}, false, "Notes");
    drain();
    // Twenty content columns and a frame cell on each side make 22. The five-letter title takes
    // six cells, leaving seven fill cells on either side.
    EXPECT_EQ(m.row(1).substr(1, 22), "#=======Notes =======#");
    EXPECT_EQ(m.row(2).substr(1, 1), "H");
    EXPECT_EQ(m.row(2).substr(22, 1), "H");
    EXPECT_EQ(m.row(4).substr(1, 22), "#====================#");
    Window* d = nullptr;
    d = win_open(kWindowDocument, true, false, true, Rect{8, 2, 10, 22}, "Report", 0, false,
                 &records_[3]);
    names_.push_back({d, 'D'});
    drain();
    // The close box sits in the content's first column, 2, and the zoom box in column 20, two
    // before the right edge at 22.
    EXPECT_EQ(m.row(7).substr(1, 22), "*x***** Report ****z**");
    EXPECT_EQ(m.row(10).substr(1, 22), "______________________");
    EXPECT_EQ(m.row(8).substr(1, 1), "!");
    Window* g = win_open(kWindowDialog, false, false, false, Rect{14, 2, 16, 12}, nullptr, 0, false,
                         &records_[6]);
    names_.push_back({g, 'G'});
    drain();
    EXPECT_EQ(m.row(13).substr(1, 12), "^^^^^^^^^^^^");
    EXPECT_EQ(m.row(16).substr(1, 12), "____________");
}

TEST_F(WindowsTest, PartCodes) {
    // Starts non-null so that the check below proves win_find_at clears it when no window is hit.
    Window* found = &records_[0];
    EXPECT_EQ(win_find_at(Point{100, 100}, &found), kPartFrame);
    EXPECT_EQ(found, nullptr);
    // A document window with close and zoom boxes: content 4*16..10*16, 10*8..40*8.
    Window* d = win_open(kWindowDocument, true, true, true, Rect{4, 10, 10, 40}, "T", 0, false,
                         &records_[3]);
    // Points are screen pixels. For example y 60 is row 3, the title row above the content; x 81
    // is column 10 and x 310 column 38, where the boxes are. The point 165, 325 is row 10, column
    // 40, the corner where the bottom and right frames meet.
    struct Case {
        int y, x, part;
    } cases[] = {
        {100, 100, kPartContent}, {60, 81, kPartClose},   {60, 100, kPartTitle},
        {60, 310, kPartZoom},     {100, 325, kPartFrame}, {165, 325, kPartGrow},
        {165, 100, kPartFrame},   {100, 75, kPartFrame},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win_part_at(Point{static_cast<int16_t>(c.y), static_cast<int16_t>(c.x)}, d),
                  c.part)
            << c.y << "," << c.x;
    }
    EXPECT_EQ(win_find_at(Point{60, 100}, &found), kPartTitle);
    EXPECT_EQ(found, d);
    // Scroll zones of kinds 2-4 and the dialog's title row.
    d->kind = kWindowScroll;
    EXPECT_EQ(win_part_at(Point{100, 325}, d), kPartRightFrame);
    EXPECT_EQ(win_part_at(Point{165, 100}, d), kPartBottomFrame);
    d->kind = kWindowScrollRight;
    EXPECT_EQ(win_part_at(Point{165, 100}, d), kPartFrame);
    d->kind = kWindowScrollBottom;
    EXPECT_EQ(win_part_at(Point{100, 325}, d), kPartFrame);
    EXPECT_EQ(win_part_at(Point{165, 100}, d), kPartBottomFrame);
    d->kind = kWindowDialog;
    d->close_box = d->zoom_box = 0;
    EXPECT_EQ(win_part_at(Point{60, 100}, d), kPartFrame);
    // Back to the kind it was opened with, before TearDown closes it.
    d->kind = kWindowDocument;
}

TEST_F(WindowsTest, BadKindAndClosingABackWindow) {
    // Cleared first, so that the 203 below can only come from this call.
    tk_set_error(0);
    EXPECT_EQ(win_open(8, false, false, false, Rect{2, 2, 4, 4}, nullptr, 0, false, nullptr),
              nullptr);
    EXPECT_EQ(tk_error(), 203);
    EXPECT_EQ(m.beeps, 1);
    Window* a = open('A', kWindowPlain, Rect{2, 2, 8, 30}, false);
    open('B', kWindowPlain, Rect{5, 20, 12, 50}, false);
    win_close(a); // not the front window: refused
    // The count runs on from the bad kind above: one beep there, one for the refused close.
    EXPECT_EQ(m.beeps, 2);
    EXPECT_EQ(win_front()->next, a);
    // Given no record, win_open supplies one itself. It is ended with win_destroy, as TearDown
    // only calls win_close.
    Window* owned =
        win_open(kWindowAlert, false, false, false, Rect{3, 3, 5, 9}, "t", 0, false, nullptr);
    ASSERT_NE(owned, nullptr);
    win_destroy(owned);
}

TEST_F(WindowsTest, ClosingDropsTheWindowsPendingEvent) {
    Window* a = open('A', kWindowPlain, Rect{2, 2, 8, 30}, false);
    Event e;
    // Peeking leaves the event pending, so win_close is what must remove it; otherwise ev_get
    // would hand out a window already closed.
    ASSERT_TRUE(ev_peek(&e, kEvMaskWindow));
    EXPECT_EQ(e.window, a);
    win_close(a);
    EXPECT_FALSE(ev_get(&e, kEvMaskWindow));
}

TEST_F(WindowsTest, GlyphRowsAndColumns) {
    port_reset_screen();
    pen_move_to(0, 0);
    // The first number is the length in cells, the second the first of three glyphs: left end,
    // middle, right end. The middle one repeats length minus two times, so a length of 2 draws
    // none of it. The '1' that follows is untouched background.
    glyph_row(2, 1); // exactly glyphs 1 and 3
    EXPECT_EQ(m.row(0).substr(0, 3), "#=1");
    pen_move_to(16, 0);
    glyph_row(5, 36); // 36, three of 37, 38
    EXPECT_EQ(m.row(1).substr(0, 6), "!!!!_1");
    pen_move_to(32, 8);
    // Pixel 32, 8 is row 2, column 1, so three cells fill rows 2 to 4 and row 5 keeps the
    // background.
    glyph_column(3, 6);
    EXPECT_EQ(m.cell(2, 1), 'x');
    EXPECT_EQ(m.cell(4, 1), 'x');
    EXPECT_EQ(m.cell(5, 1), '1');
    // Glyph codes of 90 and more draw glyph 0.
    pen_move_to(0, 80);
    text_mode_set(kTextSymbols);
    // 0x5A is 90, the lowest code that falls back to glyph 0.
    draw_char("\x5A");
    EXPECT_EQ(m.cell(0, 10), symbol_letter(0));
}

TEST_F(WindowsTest, DrawCharMovesThePenAsFarAsTheGlyphGoes) {
    port_reset_screen();
    // Makes the fake machine show the two bytes "e=" as a single letter E.
    m.units = {{"e=", 'E'}};
    text_mode_set(1);
    attr_set(0);
    pen_move_to(0, 0);
    draw_char("e=x"); // one character of two bytes, one cell
    int y = 0, x = 0;
    pen_get(&y, &x);
    EXPECT_EQ(x, 8);
    attr_set(4); // double width: two cells
    draw_char("a");
    pen_get(&y, &x);
    // The pen stood at 8, and a double-width letter adds two cells of 8 pixels: 24.
    EXPECT_EQ(x, 24);
    // The x of the first string is absent because draw_char stops after one character. The wide
    // letter appears in the row only at its first cell.
    EXPECT_EQ(m.row(0).substr(0, 3), "Ea1");
}

} // namespace
