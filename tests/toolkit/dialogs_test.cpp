// Dialogs on the stand-in machine: templates opened as windows of items, event sequences to
// what dlg_next reports, the focus and its marks, the modeless routing of document windows,
// item-less windows, alerts and the busy window.
#include "toolkit/controls.h"
#include "toolkit/dialog_template.h"
#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/internal/heap.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"

#include "close_windows.h"
#include "fake_machine.h"
#include "key_words.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace key_words;

// The constructor is left implicit so that the key lists below can mix {kEnter}, letter('x') and
// alt('h').
struct Key {
    Key(uint16_t w, uint8_t s = 0) : word(w), shift(s) {}
    uint16_t word;
    uint8_t shift;
};

// Carries the Alt state beside the key word, since the machine is handed both for a key press.
Key alt(char c) {
    return Key{alt_letter(c), kAlt};
}

// A dialog of 20 rows and 48 columns: a heading, a framed name field with its label left, an
// '@' field below its label, a check box, a quiet check box, a radio button and three push
// buttons (OK the default, Cancel the one Esc presses, and Zend, the tests' way out).
const char* const kTemplate = "50!1!1!40!-1!Heading ^0;"
                              "6LBN002!1!5!30!-1!%Name:;"
                              "6xBx006!1!10!30!-1!@%Memo:;"
                              "110!1!11!20!-1!C%heck;"
                              "111!1!12!20!-1!(%Quiet;"
                              "212!1!13!20!-1!%Radio;"
                              "014!1!17!12!-1!%OK;"
                              "014!14!17!26!-1!~%Cancel;"
                              "014!28!17!40!-1!%Zend;";
// Items are numbered from 1 in template order: heading 1, name 2, memo 3, check box 4, quiet check
// box 5, radio 6, OK 7, Cancel 8, Zend 9. The numbers in the tests below rest on this order.
constexpr int kZend = 9;

// Gives each test a machine of its own, with the strings, events and dialogs started in that
// order, plus helpers that feed keys and read back items.
class DialogTest : public ::testing::Test {
protected:
    // The strings file comes first because ev_init fails when it cannot find its prompt texts
    // there. The machine has to be installed before ev_init too, as that is when the mouse is
    // looked for.
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
        m.install(mouse_);
        m.ticks_per_read = 1;
        ASSERT_TRUE(ev_init());
        dlg_system_init();
    }
    // Windows are closed while the event layer and the strings are still up. Tests may therefore
    // leave their dialogs open at the end.
    void TearDown() override {
        close_every_window();
        ev_close();
        str_close();
    }
    // Opens a dialog and lets it be drawn and activated.
    Dialog* open(const char* text, int kind = kDialogModal, Rect cells = Rect{2, 2, 22, 50}) {
        // With the default cells the content starts at screen row 2 and column 2, so content row r
        // is screen row r + 2. The positions in the drawing and mouse tests are worked out from
        // this.
        Dialog* d = dlg_open(kind, cells, "Document", nullptr, text);
        EXPECT_NE(d, nullptr);
        // Takes the first redraw and activation out of the way, so that a test's own keys are what
        // dlg_next meets next.
        settle();
        return d;
    }
    // Every pending window event handled.
    void settle() {
        Event e;
        // The peek leaves the event in place and dlg_next is what takes it, so the loop ends once
        // no window event is left. Window events have to report 0.
        while (ev_peek(&e, kEvMaskWindow))
            EXPECT_EQ(dlg_next(&e), 0);
    }
    // What dlg_next reports for the keys, up to the way-out key's item.
    std::vector<int> run(const std::vector<Key>& keys, Key way_out = alt('z'), int last = kZend) {
        // All keys are queued before the first dlg_next, with the way-out key last. Zeros are
        // dropped, so the result lists just the reported items.
        for (const Key& k : keys)
            m.push_key(k.word, k.shift);
        m.push_key(way_out.word, way_out.shift);
        std::vector<int> out;
        // The bound keeps a test from hanging when the way-out item is never reported.
        for (int guard = 0; guard < 100; ++guard) {
            Event e;
            const int n = dlg_next(&e);
            if (n != 0) out.push_back(n);
            if (n == last) break;
        }
        // The loop can end before the way-out key is read. With Shift+Tab and Enter, Enter already
        // presses item 9 and Alt+Z is still queued; it must not reach the next run.
        ev_flush(kEvMaskKey);
        return out;
    }
    // The item's object comes back untyped, so n must be an item made as a control. Passing a text
    // field's number here would make the cast wrong.
    Control* control(Dialog* d, int n) {
        void* object = nullptr;
        dlg_get_item(d, n, nullptr, &object, nullptr);
        return static_cast<Control*>(object);
    }
    std::string field_text(Dialog* d, int n) {
        void* object = nullptr;
        dlg_get_item(d, n, nullptr, &object, nullptr);
        // The text is handed over to the caller, so it is copied into a string first and then
        // given back with mem_free. A null text reads as empty.
        char* text = ed_get_text(static_cast<TextField*>(object));
        std::string s = text ? text : "";
        mem_free(text);
        return s;
    }
    // Read in SetUp, so a derived fixture can choose the mouse by setting it in its constructor.
    bool mouse_ = false;
    FakeMachine m;
};

// Each row starts from a fresh dialog with the focus on item 2 and the radio button disabled. The
// seven Tabs go 3, 4, 5, 7, 8, 9 and back to 2, which then takes the x and reports 2. A help
// request is reported as the negative item number. Pressing a push button by its hot key leaves
// the focus alone, so the final Alt+Z does not disturb focus_after, whereas a check box or text
// field takes the focus with its hot key.
TEST_F(DialogTest, EventSequencesToWhatDlgNextReports) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::vector<int> reported; // the way-out item 9 ends each
        int focus_after;
    } cases[] = {
        {"Enter presses the default button", {{kEnter}}, {7, 9}, 2},
        {"Esc presses the button marked ~", {{kEsc}}, {8, 9}, 2},
        {"Tab skips static texts and disabled items and wraps",
         {{kTab}, {kTab}, {kTab}, {kTab}, {kTab}, {kTab}, {kTab}, letter('x')},
         {2, 9},
         2},
        {"Shift+Tab wraps to the last; a focused button is the default",
         {{kShiftTab}, {kEnter}},
         {9},
         9},
        {"Enter in an '@' field goes to the field", {{kTab}, {kEnter}}, {3, 9}, 3},
        {"Space toggles the focused check box", {{kTab}, {kTab}, {kSpace}}, {4, 9}, 4},
        {"Alt+letter presses the check box and focuses it", {alt('h')}, {4, 9}, 4},
        {"a quiet check box is not reported", {alt('q')}, {9}, 5},
        {"Alt+letter of a disabled item is not for the dialog", {alt('r')}, {9}, 2},
        {"F1 asks for help on the focused item", {{kF1}}, {-2, 9}, 2},
        {"Alt+letter presses a push button", {alt('o')}, {7, 9}, 2},
        {"typing goes to the focused text field", {letter('a'), letter('b')}, {2, 2, 9}, 2},
        {"a hot key brings the focus to a text field", {alt('m')}, {3, 9}, 3},
        {"a letter without Alt on a button is not for the dialog",
         {{kTab}, {kTab}, {kTab}, {kTab}, letter('o')},
         {9},
         7},
    };
    for (const Case& c : cases) {
        Dialog* d = open(kTemplate);
        // Item 6 does not have the focus, so disabling it leaves the focus on 2.
        dlg_disable_item(d, 6);
        EXPECT_EQ(d->focused, 2) << "item 1 is static text";
        EXPECT_EQ(run(c.keys), c.reported) << c.what;
        EXPECT_EQ(d->focused, c.focus_after) << c.what;
        dlg_destroy(d);
    }
}

TEST_F(DialogTest, WhatTheItemsHoldAfterwards) {
    Dialog* d = open(kTemplate);
    dlg_disable_item(d, 6);
    const int beeps = m.beeps;
    // The letters report 2 twice and the check box 4. The quiet box is toggled without a report,
    // the disabled radio gives a beep instead, and Alt+Z ends with 9.
    EXPECT_EQ(run({letter('a'), letter('b'), alt('h'), alt('q'), alt('r')}),
              (std::vector<int>{2, 2, 4, 9}));
    EXPECT_EQ(field_text(d, 2), "ab");
    EXPECT_EQ(ctl_value(control(d, 4)), 1);
    EXPECT_EQ(ctl_value(control(d, 5)), 1) << "quiet, yet toggled";
    EXPECT_EQ(ctl_value(control(d, 6)), 0);
    EXPECT_EQ(ctl_value(control(d, 9)), 1) << "a pressed push button holds 1";
    EXPECT_EQ(m.beeps, beeps + 1) << "the disabled radio's hot key";
}

// Both keys have nowhere to go here: no entry carries '~', and a single button leaves Tab no other
// item. They report nothing, and the Enter that follows presses the default button 1 and ends the
// run.
TEST_F(DialogTest, EscWithoutACancelButtonAndTabWithOneItemBeep) {
    Dialog* two = open("01!1!4!12!-1!%One;01!14!4!26!-1!%Two;");
    int beeps = m.beeps;
    EXPECT_EQ(run({{kEsc}}, Key{kEnter}, 1), (std::vector<int>{1}));
    EXPECT_EQ(m.beeps, beeps + 1);
    dlg_destroy(two);
    Dialog* one = open("01!1!4!12!-1!%One;");
    beeps = m.beeps;
    EXPECT_EQ(run({{kTab}}, Key{kEnter}, 1), (std::vector<int>{1}));
    EXPECT_EQ(m.beeps, beeps + 1);
    dlg_destroy(one);
}

// Both labels give the hot key A, and the search stops at the earlier entry, so item 2 cannot be
// reached by its letter.
TEST_F(DialogTest, AHotKeySharedByTwoItemsSelectsTheFirst) {
    open("01!1!4!12!-1!%Apple;01!14!4!26!-1!%Avocado;");
    EXPECT_EQ(run({}, alt('a'), 1), (std::vector<int>{1}));
}

TEST_F(DialogTest, StaticTextsShowTheSubstitutionTexts) {
    ASSERT_TRUE(dlg_set_params("NOTES.ANS", nullptr, nullptr, nullptr));
    Dialog* d = open("50!1!1!40!-1!Save ^0 now;03!2!6!12!-1!%OK;");
    // The text starts at content row 0, column 1, which is screen row 2, column 3. "Save NOTES.ANS
    // now" is 18 characters long.
    EXPECT_EQ(m.row(2).substr(3, 18), "Save NOTES.ANS now");
    dlg_destroy(d);
    // Starting the dialog system again clears the substitution texts, so ^0 now inserts nothing
    // and the two blanks around it meet.
    dlg_system_init();
    open("50!1!1!40!-1!Save ^0 now;03!2!6!12!-1!%OK;");
    EXPECT_EQ(m.row(2).substr(3, 9), "Save  now");
}

TEST_F(DialogTest, TheDefaultButtonFollowsTheFocus) {
    Dialog* d = open(kTemplate);
    // Reads the mark from the control itself, so the look is checked apart from the number kept in
    // default_button.
    auto heavy = [&](int n) { return (control(d, n)->highlight & kCtlDefault) != 0; };
    EXPECT_TRUE(heavy(7));
    run({{kTab}}); // to the '@' field: Enter goes there, so no button looks default
    EXPECT_EQ(d->focused, 3);
    EXPECT_FALSE(heavy(7));
    dlg_focus_next(); // the check box: the template's default again
    EXPECT_TRUE(heavy(7));
    // Item 6 is enabled in this test, so the four steps from 4 are 5, 6, 7 and 8. A focused push
    // button takes the default over from OK.
    for (int i = 0; i < 4; ++i)
        dlg_focus_next(); // quiet, radio, OK, Cancel
    EXPECT_EQ(d->focused, 8);
    EXPECT_TRUE(heavy(8));
    EXPECT_FALSE(heavy(7));
    EXPECT_EQ(d->default_button, 8);
}

TEST_F(DialogTest, TheFocusMarkOfAControlIsAStripAlongItsBottom) {
    Dialog* d = open(kTemplate);
    m.inversions.clear();
    dlg_focus_next();
    dlg_focus_next(); // the check box, item 4: row 10 of the content, one row high
    EXPECT_EQ(d->focused, 4);
    // The check box spans columns 1 to 20 and ends at row 11 of the content. With the dialog at 2,
    // 2 and cells of 8 by 16 pixels, the strip starts at x = 24 and is 19 * 8 = 152 wide. Its top
    // is 13 * 16 - 2 = 206 and it is 2 high.
    const FakeMachine::Box strip{3 * 8, (2 + 11) * 16 - 2, 19 * 8, 2};
    ASSERT_FALSE(m.inversions.empty());
    EXPECT_EQ(m.inversions.back(), strip);
    dlg_focus_next();
    // Inverting the same strip a second time restores the pixels. Moving the focus therefore
    // inverts the old strip first and then marks the new item, which puts the removal next to
    // last.
    EXPECT_EQ(m.inversions[m.inversions.size() - 2], strip) << "removed again";
}

// A disabled item may not keep the focus, so it passes from 2 to 3 at once. There Enter belongs to
// the '@' field, so it reports 3 even though the default button is disabled.
TEST_F(DialogTest, DisablingTheFocusedItemMovesTheFocusOn) {
    Dialog* d = open(kTemplate);
    dlg_disable_item(d, 2);
    EXPECT_EQ(d->focused, 3);
    dlg_disable_item(d, 7);
    EXPECT_EQ(control(d, 7)->active, 0);
    EXPECT_EQ(run({{kEnter}}), (std::vector<int>{3, 9})) << "the '@' field takes Enter";
    dlg_enable_item(d, 7);
    EXPECT_EQ(control(d, 7)->active, 1);
}

// The first call has a good template and a bad kind, the second a good kind and a bad second
// entry, so each error number is tied to one cause. Each refusal beeps once, which makes 2.
TEST_F(DialogTest, OpeningRefusesBadKindsAndBadTemplatesAndOpensNothing) {
    Window* before = win_front();
    tk_set_error(0);
    EXPECT_EQ(dlg_open(4, Rect{2, 2, 10, 40}, nullptr, nullptr, "01!1!4!12!-1!OK;"), nullptr);
    EXPECT_EQ(tk_error(), 205);
    EXPECT_EQ(dlg_open(6, Rect{2, 2, 10, 40}, nullptr, nullptr, "01!1!4!12!-1!OK;9!;"), nullptr);
    EXPECT_EQ(tk_error(), 204);
    EXPECT_EQ(win_front(), before);
    EXPECT_EQ(m.beeps, 2);
}

// The number of allocations that still succeed. With 2 left, the first two calls get memory and
// the ones after them get null; the count goes on below zero, so the failure lasts.
int g_allocations_left = 0;
void* failing_alloc(std::size_t size) {
    if (g_allocations_left-- <= 0) return nullptr;
    return std::malloc(size);
}

// Moves the point of failure along, one allocation further in each round, so that opening breaks
// off at different stages. Whenever no dialog comes back, its window must be gone too and the
// error must be 101. Rounds with enough memory simply open and destroy the dialog.
TEST_F(DialogTest, AnItemThatCannotBeMadeClosesTheDialog) {
    for (int allowed = 0; allowed < 12; ++allowed) {
        tk_internal::RawHeap old = tk_internal::set_raw_heap(
            {failing_alloc, [](void* b, std::size_t s) { return std::realloc(b, s); }, std::free});
        g_allocations_left = allowed;
        Dialog* d = dlg_open(6, Rect{2, 2, 22, 50}, nullptr, nullptr, kTemplate);
        if (d) dlg_destroy(d); // with the heap that made it
        // The usual heap is put back before the checks and before the loop goes on, so that
        // nothing else runs on the failing one.
        tk_internal::set_raw_heap(old);
        if (d) continue;
        EXPECT_EQ(win_front(), nullptr) << allowed;
        EXPECT_EQ(tk_error(), 101) << allowed;
    }
}

// The new button belongs to the same window and fills the same cells as Zend. Alt+G then reports
// 9, so the hot key follows the new label while the item number stays.
TEST_F(DialogTest, SetItemReplacesTheObjectAndTakesItsHotKey) {
    Dialog* d = open(kTemplate);
    Control* go = ctl_new(kCtlPushButton, &d->window, Rect{14, 28, 17, 40}, "%Go", 0, 1, 0);
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(dlg_set_item(d, 9, go, Rect{14, 28, 17, 40}));
    EXPECT_EQ(run({}, alt('g'), 9), (std::vector<int>{9}));
}

TEST_F(DialogTest, AnItemLessWindowCallsItsProcedures) {
    // Static because the handlers capture nothing, and cleared because a static keeps its text if
    // the test is run again.
    static std::string calls;
    calls.clear();
    Dialog* help = dlg_open(kDialogDocument, Rect{2, 2, 20, 60}, "Help", nullptr, "");
    ASSERT_NE(help, nullptr);
    // Set before settle, so that the first redraw and activation already go through them. The
    // order is deactivate, draw, activate.
    dlg_set_handlers(
        help, [](Window*) { calls += "off "; }, [](Window*) { calls += "draw "; },
        [](Window*) { calls += "on "; });
    settle();
    Dialog* over = open("01!1!4!12!-1!%OK;");
    dlg_destroy(over);
    settle();
    // Opening gives "draw on", the dialog above gives "off", and destroying it gives "on". There
    // is no second draw, so what was covered comes back without calling the procedure.
    EXPECT_EQ(calls, "draw on off on ");
}

// Drives the path a main loop uses for modeless windows: offer the event, ask for a pending help
// request, then handle it. A key that is not taken is left for others, such as the menus.
TEST_F(DialogTest, ADocumentWindowTakesTheEventsOfferedToIt) {
    Dialog* doc = dlg_open(kDialogDocument, Rect{2, 2, 22, 50}, "Notes", nullptr, kTemplate);
    ASSERT_NE(doc, nullptr);
    auto offered = [&](Key k) -> std::string {
        m.push_key(k.word, k.shift);
        Event e;
        while (ev_get(&e, kEvMaskAll)) {
            // The window was opened without settle, so its redraw and activation arrive before the
            // first key. They must be taken, yet handling them reports no item.
            if (e.kind != kEvKey) {
                EXPECT_TRUE(dlg_offer_event(e));
                Dialog* d = nullptr;
                int item = -1;
                EXPECT_FALSE(dlg_handle_event(e, &d, &item)) << "window events report nothing";
                continue;
            }
            if (!dlg_offer_event(e)) return "not taken";
            Dialog* d = nullptr;
            int item = 0;
            // Asked between the offer and the handling, since F1 is answered here with the focused
            // item and not as a press.
            if (dlg_help_pending(&d, &item)) return "help " + std::to_string(item);
            if (!dlg_handle_event(e, &d, &item)) return "handled";
            EXPECT_EQ(d, doc);
            return "item " + std::to_string(item);
        }
        return "nothing";
    };
    EXPECT_EQ(offered({kEnter}), "item 7");
    EXPECT_EQ(offered(alt('h')), "item 4");
    EXPECT_EQ(offered(alt('q')), "handled") << "quiet";
    EXPECT_EQ(offered({kF1}), "help 5") << "the quiet check box took the focus";
    EXPECT_EQ(offered({kTab}), "handled");
    EXPECT_EQ(offered(alt('w')), "not taken") << "left to the menus";
    EXPECT_EQ(offered({0x4400}), "not taken") << "F10";
}

class DialogMouseTest : public DialogTest {
protected:
    // The fixture is constructed before SetUp runs, so the machine is installed with a mouse.
    DialogMouseTest() { mouse_ = true; }
    // A click: pressed and let go at once at (y, x) in screen pixels.
    void click(int button, int y, int x) {
        // Button 0 is the left one and 1 the right. The pointer is also moved to the spot, so that
        // the position read later agrees with the click.
        m.press(button, y, x);
        m.queue_mouse(0, y, x);
        m.mouse_y = static_cast<int16_t>(y);
        m.mouse_x = static_cast<int16_t>(x);
    }
};

TEST_F(DialogMouseTest, ClicksActOnTheItemUnderThePointer) {
    Dialog* d = open(kTemplate);
    // The check box: content row 10 (screen row 12), from column 1 (screen column 3).
    click(0, 12 * 16 + 4, 5 * 8);
    EXPECT_EQ(run({}), (std::vector<int>{4, 9}));
    EXPECT_EQ(ctl_value(control(d, 4)), 1);
    EXPECT_EQ(d->focused, 4);
    click(1, 12 * 16 + 4, 5 * 8);
    EXPECT_EQ(run({}), (std::vector<int>{-4, 9})) << "a right click asks for help";
    click(0, 13 * 16 + 4, 5 * 8); // the quiet check box
    EXPECT_EQ(run({}), (std::vector<int>{9}));
    EXPECT_EQ(ctl_value(control(d, 5)), 1);
    const int beeps = m.beeps;
    // Pixel row 416 is screen row 26 and pixel column 560 is column 70, while the dialog ends at
    // row 22 and column 50. The click is refused with a beep and reports nothing.
    click(0, 26 * 16, 70 * 8); // outside the dialog
    EXPECT_EQ(run({}), (std::vector<int>{9}));
    EXPECT_EQ(m.beeps, beeps + 1);
}

// The shape is told by its hot spot: 7, 7 for the I-beam and 0, 0 for the arrow. It changes inside
// dlg_next, which is why a run follows each move of the pointer.
TEST_F(DialogMouseTest, ThePointerIsAnIBeamOverTextFields) {
    open(kTemplate);
    // Over the name field (content row 3, screen row 5).
    m.mouse_y = 5 * 16 + 4;
    m.mouse_x = 12 * 8;
    run({});
    EXPECT_EQ(m.shape_hot_x, 7);
    EXPECT_EQ(m.shape_hot_y, 7);
    m.mouse_y = 17 * 16 + 4; // over OK
    m.mouse_x = 5 * 8;
    run({});
    EXPECT_EQ(m.shape_hot_x, 0);
    EXPECT_EQ(m.shape_hot_y, 0);
}

// With a mouse the pointer shape alone shows the wait, so the front window stays the same and the
// end brings the arrow back.
TEST_F(DialogMouseTest, WithAMouseTheBusySignIsTheHourglass) {
    Dialog* d = open(kTemplate);
    busy_begin();
    EXPECT_TRUE(busy_active());
    EXPECT_EQ(win_front(), &d->window) << "no window";
    EXPECT_EQ(m.shape_hot_x, 7);
    EXPECT_EQ(m.shape_hot_y, 5);
    busy_end();
    EXPECT_FALSE(busy_active());
    EXPECT_EQ(m.shape_hot_x, 0);
    EXPECT_EQ(m.shape_hot_y, 0);
}

TEST_F(DialogTest, AnAlertFlushesEarlierKeysAndIgnoresHelpRequests) {
    // A dialog opened just before has its redraw pending: the alert leaves it pending, and the
    // alert's own dlg_next loop carries it out.
    Dialog* behind =
        dlg_open(kDialogModal, Rect{2, 2, 10, 40}, nullptr, nullptr, "50!1!1!30!-1!Behind;");
    // The alert's OK button is marked '~', so this Esc would press it at once if it were still
    // queued when the alert starts reading keys.
    m.push_key(kEsc);
    int idle = 0;
    m.on_idle = [&] {
        // The user answers once the alert is up.
        if (win_front()->kind != kDialogAlert || !win_front()->active) return;
        // F1 goes first and must be answered by one beep with the alert still up. Enter on the
        // next idle call then presses OK, which is item 2.
        if (++idle == 1) m.push_key(kF1);
        if (idle == 2) m.push_key(kEnter);
    };
    const int beeps = m.beeps;
    EXPECT_EQ(
        dlg_alert(Rect{8, 10, 14, 60}, "50!1!1!40!-1!Something happened.;03!18!6!30!-1!~%OK;"), 2);
    // The procedure refers to the local idle counter, so it must not outlive this test body.
    m.on_idle = nullptr;
    EXPECT_EQ(m.beeps, beeps + 1);
    EXPECT_EQ(m.row(2).substr(3, 6), "Behind") << "the window behind was drawn";
    EXPECT_FALSE(kb_key_ready()) << "the Esc typed before the alert was flushed";
    EXPECT_EQ(win_front(), &behind->window);
}

TEST_F(DialogTest, AlertsFromTheStringsFile) {
    // No other window is open here, so the front window can be null and is tested first. Enter is
    // held back until the alert is active, because keys typed earlier are flushed.
    m.on_idle = [&] {
        if (win_front() && win_front()->kind == kDialogAlert && win_front()->active) {
            m.push_key(kEnter);
        }
    };
    EXPECT_EQ(dlg_alert_entries(12, 13, "NOTES.ANS"), 2);
    EXPECT_EQ(dlg_alert_entries(12, 9999, "NOTES.ANS"), -1) << "a missing template";
    m.on_idle = nullptr;
}

// Without a mouse a real window shows the wait. It has to appear and go without touching pending
// keys, and the dialog beneath is left marked for a redraw because nothing was saved under the
// window.
TEST_F(DialogTest, TheBusyWindowWithoutAMouse) {
    Dialog* d = open(kTemplate);
    m.push_key(letter('x'));
    busy_begin();
    EXPECT_TRUE(busy_active());
    Window* busy = win_front();
    ASSERT_NE(busy, &d->window);
    EXPECT_EQ(busy->kind, kDialogModal);
    // No settle was called, so busy_begin itself has to draw and activate the window before it
    // returns.
    EXPECT_TRUE(busy->active);
    EXPECT_EQ(busy->saved_under, nullptr) << "closing it repaints the windows below";
    EXPECT_NE(m.screen().find("Please wait"), std::string::npos);
    Event e;
    EXPECT_TRUE(ev_peek(&e, kEvMaskKey)) << "the key typed before waits";
    // Calls are not counted: a second begin adds nothing, and a single end closes the window.
    busy_begin();
    busy_end();
    EXPECT_FALSE(busy_active());
    EXPECT_EQ(win_front(), &d->window);
    EXPECT_TRUE(d->window.needs_redraw);
    EXPECT_EQ(run({}), (std::vector<int>{2, 9})) << "the x goes to the name field";
}

} // namespace
