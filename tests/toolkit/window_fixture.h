// The toolkit on the stand-in machine, ready for what lives in a window: a mouse, the strings
// file open, the event layer started and one dialog window whose content starts at screen row
// 2, column 1 (pixel 32, 8), its opening events taken.
#pragma once

#include "toolkit/events.h"
#include "toolkit/strings.h"
#include "toolkit/windows.h"

#include "fake_machine.h"

#include <gtest/gtest.h>

// Where the window's content starts, in screen cells.
constexpr int kTop = 2, kLeft = 1;

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
        m.install(true);
        ASSERT_TRUE(ev_init());
        ASSERT_EQ(win_open(kWindowDialog, false, false, false, Rect{kTop, kLeft, 27, 79}, nullptr,
                           0, false, &w),
                  &w);
        Event e;
        while (ev_get(&e, kEvMaskWindow)) {
        }
        port_set(&w.port);
    }
    void TearDown() override {
        while (win_front())
            win_close(win_front());
        ev_close();
        str_close();
    }
    FakeMachine m;
    Window w;
};
