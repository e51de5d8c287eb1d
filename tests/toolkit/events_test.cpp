/*
 * Feeds keys, clicks and clock times to a FakeMachine and checks what the event layer makes of
 * them, along with pointer shapes, the busy sign, mouse detection and hot key scan codes. Input
 * waits in slots by source: ev_peek shows what a mask selects, ev_get takes it out and ev_flush
 * throws it away. The strings file must be open and the machine installed before ev_init, which
 * needs the prompt texts. The fixture does this with a mouse present, while the tests of start-up
 * and of the keyboard-only busy window set up their own machine.
 */
#include "toolkit/events.h"
#include "toolkit/pointer_shapes.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include "fake_machine.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
        m.install(true);
        ASSERT_TRUE(ev_init());
    }
    void TearDown() override {
        ev_close();
        str_close();
    }
    FakeMachine m;
};

TEST_F(EventsTest, NothingPendingGivesKindZeroAndTheTime) {
    m.now = 1234;
    Event e;
    // A value no event has, so the check shows that ev_get writes the kind even when it returns
    // false.
    e.kind = 77;
    EXPECT_FALSE(ev_get(&e, kEvMaskAll));
    EXPECT_EQ(e.kind, kEvNone);
    EXPECT_EQ(e.time, 1234u);
}

// The input is queued in the order key, left, right, window, and comes out the other way round, so
// the slot order decides and not the time of arrival. Clicks carry y in word1 and x in word2; keys
// carry the key word and the shift state.
TEST_F(EventsTest, SlotsAreTakenWindowRightLeftKey) {
    m.push_key(0x1E61, 0x02);
    m.press(0, 20, 30);
    m.press(1, 40, 50);
    // Set after the key and the clicks were queued, yet their events bear time 7: the stamp is
    // made when the event is picked up.
    m.now = 7;
    Window w;
    ASSERT_NE(
        win_open(kWindowDialog, false, false, false, Rect{2, 2, 6, 20}, nullptr, 0, false, &w),
        nullptr);
    std::vector<uint16_t> kinds;
    Event e;
    while (ev_get(&e, kEvMaskAll)) {
        kinds.push_back(e.kind);
        if (e.kind == kEvRightDown) {
            EXPECT_EQ(e.word1, 40);
            EXPECT_EQ(e.word2, 50);
        }
        if (e.kind == kEvKey) {
            EXPECT_EQ(e.word1, 0x1E61);
            EXPECT_EQ(e.word2, 0x02);
        }
        EXPECT_EQ(e.time, 7u);
    }
    // Update and activation of the new window come first, then right before left, then the key.
    EXPECT_EQ(kinds,
              (std::vector<uint16_t>{kEvUpdate, kEvActivate, kEvRightDown, kEvLeftDown, kEvKey}));
    // The window is a local variable, so it has to leave the window list before the test returns.
    win_close(&w);
}

TEST_F(EventsTest, PeekLeavesTheEventAndMasksSelect) {
    m.push_key(0x011B);
    m.press(0, 1, 2);
    Event a, b;
    ASSERT_TRUE(ev_peek(&a, kEvMaskKey));
    ASSERT_TRUE(ev_peek(&b, kEvMaskKey));
    EXPECT_EQ(a.kind, kEvKey);
    EXPECT_EQ(b.word1, 0x011B);
    ASSERT_TRUE(ev_get(&a, kEvMaskKey));
    EXPECT_EQ(a.word1, 0x011B);
    // The key is gone after one get, but the click still waits, because a mask without its bit
    // passes over it and does not drop it.
    EXPECT_FALSE(ev_get(&a, kEvMaskKey));
    ASSERT_TRUE(ev_get(&a, kEvMaskLeft | kEvMaskKey));
    EXPECT_EQ(a.kind, kEvLeftDown);
}

// The first peek moves the click at 5, 5 into the slot. The two later clicks are read from the
// driver while the slot is occupied and are dropped, so one event comes out and then none.
TEST_F(EventsTest, ClicksWhileTheSlotIsFullAreLost) {
    m.press(0, 5, 5);
    Event e;
    ASSERT_TRUE(ev_peek(&e, kEvMaskLeft));
    m.press(0, 6, 6);
    m.press(0, 7, 7);
    ASSERT_TRUE(ev_peek(&e, kEvMaskLeft)); // this poll takes the driver's count away
    ASSERT_TRUE(ev_get(&e, kEvMaskLeft));
    EXPECT_EQ(e.word1, 5);
    EXPECT_FALSE(ev_get(&e, kEvMaskLeft));
}

// An alert must not lose the redraws of the windows behind it, so flushing keys and clicks leaves
// them pending. Flushing the window bits does remove them, but the activation still takes effect
// on the window.
TEST_F(EventsTest, FlushDrainsTheWindowSourceOnlyForTheWindowBits) {
    Window w;
    win_open(kWindowAlert, false, false, false, Rect{2, 2, 6, 20}, nullptr, 0, false, &w);
    m.push_key(0x1C0D);
    m.push_key(0x011B);
    m.press(1, 3, 3);
    ev_flush(kEvMaskKey | kEvMaskLeft | kEvMaskRight); // what the modal alert flushes
    Event e;
    ASSERT_TRUE(ev_get(&e, kEvMaskAll));
    EXPECT_EQ(e.kind, kEvUpdate); // still pending, so the windows behind get repainted
    EXPECT_EQ(e.window, &w);
    ev_flush(kEvMaskWindow);
    EXPECT_FALSE(ev_get(&e, kEvMaskAll)); // keys, clicks and the activation are gone
    EXPECT_TRUE(w.active);                // the activation was carried out while draining
    win_close(&w);
    ev_flush(kEvMaskAll);
}

TEST_F(EventsTest, PointerShapesAndBusy) {
    busy_begin();
    EXPECT_TRUE(busy_active());
    EXPECT_EQ(m.shape_hot_x, 7);
    EXPECT_EQ(m.shape_hot_y, 5);
    EXPECT_EQ(m.shape_masks[0], kPointerShapes[3].screen_mask[0]);
    busy_begin();
    busy_end();
    EXPECT_FALSE(busy_active());
    EXPECT_EQ(m.shape_hot_x, 0);
    // The first 16 words handed over are the screen mask and the next 16 the cursor mask, so index
    // 16 + 2 is row 2 of the cursor mask.
    EXPECT_EQ(m.shape_masks[16 + 2], kPointerShapes[0].cursor_mask[2]);
    ms_set_pointer(20); // beyond the table: the last bitmap with the 14, 0 hot spot
    EXPECT_EQ(m.shape_hot_x, 14);
    EXPECT_EQ(m.shape_hot_y, 0);
    EXPECT_EQ(m.shape_masks[5], kPointerShapes[15].screen_mask[5]);
    // Bit 1 is the right button, so the value 2 means right down and left up.
    m.buttons = 2;
    m.mouse_x = 100;
    m.mouse_y = 50;
    EXPECT_FALSE(ms_left_down());
    EXPECT_TRUE(ms_right_down());
    int y = 0, x = 0;
    ms_position(&y, &x);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(x, 100);
}

// A mouse counts as present when the vector is set, the reset answers and the adapter is not type
// 6. In the other cases the position reads -1, -1, clicks give no event, and busy_begin has
// neither a pointer nor a window to show.
TEST(MouseDetection, KeyboardOnlyCases) {
    ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
    struct Case {
        const char* what;
        bool vector;
        uint16_t reset;
        int adapter;
        bool present;
    } cases[] = {{"driver answers", true, 0xFFFF, 5, true},
                 {"no driver in the vector", false, 0xFFFF, 5, false},
                 {"reset fails", true, 0, 5, false},
                 {"Hercules card", true, 0xFFFF, 6, false}};
    for (const Case& c : cases) {
        // A fresh machine in each round, so the count of pointer shows belongs to one ev_init.
        FakeMachine m;
        m.install(c.vector);
        m.reset_answer = c.reset;
        m.adapter_type = c.adapter;
        ASSERT_TRUE(ev_init()) << c.what;
        EXPECT_EQ(ev_mouse_present(), c.present) << c.what;
        int y = 0, x = 0;
        ms_position(&y, &x);
        if (!c.present) {
            EXPECT_EQ(y, -1) << c.what;
            EXPECT_EQ(x, -1) << c.what;
            busy_begin();
            EXPECT_FALSE(busy_active()) << c.what;
            m.press(0, 1, 1);
            Event e;
            EXPECT_FALSE(ev_get(&e, kEvMaskAll)) << c.what;
        } else {
            EXPECT_EQ(m.shows, 1) << "the pointer is shown once";
        }
        ev_close();
    }
    str_close();
}

// Kept outside the test because the busy callbacks capture nothing.
int g_busy_opens = 0, g_busy_closes = 0;

// The second begin finds the window open and the second end finds it closed, so each callback runs
// once. If opening reports false, busy stays off and there is nothing to close, which is why a
// null close callback will do.
TEST(Busy, WithoutAMouseTheBusyWindowIsOpenedOnce) {
    ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
    FakeMachine m;
    m.install(false);
    ASSERT_TRUE(ev_init());
    ev_set_busy_window(
        [] {
            ++g_busy_opens;
            return true;
        },
        [] { ++g_busy_closes; });
    busy_begin();
    busy_begin();
    EXPECT_TRUE(busy_active());
    busy_end();
    busy_end();
    EXPECT_FALSE(busy_active());
    EXPECT_EQ(g_busy_opens, 1);
    EXPECT_EQ(g_busy_closes, 1);
    ev_set_busy_window([] { return false; }, nullptr); // the window cannot be opened
    busy_begin();
    EXPECT_FALSE(busy_active());
    // Takes the callbacks away again, so that later tests do not open this window.
    ev_set_busy_window(nullptr, nullptr);
    ev_close();
    str_close();
}

// Codes follow the key's place on the keyboard and not the alphabet: A is 30 but Z is 44, and 0
// comes after 9 with 11. Upper and lower case give the same code, and 0 is returned for characters
// that cannot be a hot key.
TEST(HotKeys, ScanCodes) {
    EXPECT_EQ(hotkey_scan_code('a'), 30);
    EXPECT_EQ(hotkey_scan_code('A'), 30);
    EXPECT_EQ(hotkey_scan_code('z'), 44);
    EXPECT_EQ(hotkey_scan_code('M'), 50);
    EXPECT_EQ(hotkey_scan_code('1'), 2);
    EXPECT_EQ(hotkey_scan_code('9'), 10);
    EXPECT_EQ(hotkey_scan_code('0'), 11);
    EXPECT_EQ(hotkey_scan_code('-'), 0);
    EXPECT_EQ(hotkey_scan_code(0xE9), 0);
}

TEST(EventStart, FailsWithoutThePromptTexts) {
    // A strings file without entry 5: the critical-error prompt cannot be prepared.
    std::string file = "55\r\n";
    // The numbers 100 to 154 make the 55 entries the first line promises, so the file opens well
    // and ev_init alone fails.
    for (int i = 100; i < 155; ++i)
        file += std::to_string(i) + ": \"x\"\r\n";
    test_support::ScratchDir dir;
    std::string path = dir.write("NOPROMPT.STR", file);
    ASSERT_EQ(str_open(path.c_str()), 0);
    FakeMachine m;
    m.install(true);
    EXPECT_FALSE(ev_init());
    str_close();
}

} // namespace
