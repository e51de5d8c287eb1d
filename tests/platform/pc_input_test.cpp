// Keyboard queue, mouse driver and clock of the emulated PC.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/pc/bios.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "platform/pc/presenter.h"

namespace {

TEST(Keyboard, QueueHoldsFifteenKeysInOrder) {
    ASSERT_TRUE(pc::select_machine("vga"));
    for (uint16_t k = 1; k <= 15; ++k)
        EXPECT_TRUE(pc::push_key(k));
    EXPECT_FALSE(pc::push_key(16)); // full: lost
    uint16_t peek = 0;
    // Looking at the next key leaves it in the queue: the loop below still gets 1 first.
    EXPECT_TRUE(bios::key_ready(&peek));
    EXPECT_EQ(peek, 1);
    for (uint16_t k = 1; k <= 15; ++k)
        EXPECT_EQ(bios::key_read(), k);
    EXPECT_FALSE(bios::key_ready());
    pc::set_shift(0x0A);
    EXPECT_EQ(bios::shift_state(), 0x0A);
    // The shift state is also kept in the BIOS data area at 0040:0017, where programs can read it
    // directly.
    EXPECT_EQ(pc::peek8(0x40, 0x17), 0x0A);
}

// A presenter that hands out one scripted key per wait and counts the idle calls.
struct OneKey : pc::Presenter {
    int polls = 0, waits = 0;
    void idle(pc::Idle how) override {
        if (how == pc::Idle::wait) {
            ++waits;
            // The key arrives only in a wait, so a mere check for a key finds none, while a
            // blocking read gets one and returns.
            pc::push_key(0x1C0D);
        } else {
            ++polls;
        }
    }
};

TEST(Keyboard, ReadsWaitThroughThePresenter) {
    ASSERT_TRUE(pc::select_machine("vga"));
    OneKey p;
    pc::set_presenter(&p);
    EXPECT_FALSE(bios::key_ready());
    EXPECT_EQ(p.polls, 1);
    EXPECT_EQ(bios::key_read(), 0x1C0D);
    EXPECT_EQ(p.waits, 1);
    // The presenter is a local object, so it has to be detached before it goes out of scope.
    pc::set_presenter(nullptr);
}

TEST(Mouse, ResetShowHideAndCounters) {
    unsetenv("YX_MOUSE");
    ASSERT_TRUE(pc::select_machine("vga"));
    bios::set_video_mode(0x12);
    auto r = mouse::reset();
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.buttons, 2);
    EXPECT_FALSE(mouse::pointer_visible());
    mouse::show();
    EXPECT_TRUE(mouse::pointer_visible());
    // The second show adds nothing, so the one hide below is enough to make the pointer vanish.
    mouse::show(); // the counter stops at 0
    mouse::hide();
    EXPECT_FALSE(mouse::pointer_visible());
    mouse::show();
    EXPECT_TRUE(mouse::pointer_visible());

    pc::mouse_move(100, 50);
    pc::mouse_button(1, true);
    pc::mouse_button(1, false);
    pc::mouse_move(300, 470);
    pc::mouse_button(1, true);
    auto s = mouse::state();
    // Button 1 is bit 1 of the mask, so holding it alone gives 2.
    EXPECT_EQ(s.buttons, 2);
    EXPECT_EQ(s.x, 300);
    EXPECT_EQ(s.y, 470);
    auto press = mouse::press_info(1);
    // Both presses count, with the position of the latest; reading them sets the count back to 0.
    EXPECT_EQ(press.count, 2);
    EXPECT_EQ(press.x, 300);
    EXPECT_EQ(press.y, 470);
    EXPECT_EQ(mouse::press_info(1).count, 0); // taken
    EXPECT_EQ(mouse::press_info(0).count, 0);
    auto release = mouse::release_info(1);
    EXPECT_EQ(release.count, 1);
    // The release came before the second move, so it keeps x = 100 although the pointer is at 300
    // now.
    EXPECT_EQ(release.x, 100);
    pc::mouse_move(5000, -3); // clamped to the range of mode 12h
    EXPECT_EQ(mouse::state().x, 639);
    EXPECT_EQ(mouse::state().y, 0);
}

// A presenter that plays mouse steps, one at each idle point, as the headless one does.
struct MouseSteps : pc::Presenter {
    int step = 0;
    void idle(pc::Idle) override {
        switch (step++) {
        case 0:
            pc::mouse_move(40, 30);
            break;
        case 1:
            pc::mouse_button(0, false);
            break;
        default:
            break;
        }
    }
};

TEST(Mouse, AStateQueryWithTheButtonHeldLetsThePresenterDeliverTheRelease) {
    unsetenv("YX_MOUSE");
    ASSERT_TRUE(pc::select_machine("vga"));
    bios::set_video_mode(0x12);
    mouse::reset();
    pc::mouse_button(0, true);
    MouseSteps p;
    pc::set_presenter(&p);
    int queries = 0;
    mouse::State s;
    // First query: the button is still down and queries becomes 1. Second query: the button is up,
    // so && stops before the increment and queries stays 1. The limit of 100 ends the loop if the
    // release never comes.
    do {
        s = mouse::state();
    } while ((s.buttons & 1) && ++queries < 100);
    pc::set_presenter(nullptr);
    EXPECT_EQ(queries, 1); // the move came at the first query, the release at the second
    EXPECT_EQ(s.x, 40);
    EXPECT_EQ(s.y, 30);
    EXPECT_EQ(mouse::release_info(0).count, 1);
}

TEST(Mouse, DriverVariantsShowInVector33h) {
    struct {
        const char* value;
        uint16_t seg, off;
        // Whether the byte at the vector's target is CFh, the IRET opcode: a handler that returns
        // at once.
        bool iret;
        uint16_t reset_ax;
    } cases[] = {
        {"present", 0xF000, 0xF000, false, 0xFFFF}, {"none", 0, 0, false, 0},
        {"zero-offset", 0xF000, 0, false, 0},       {"zero-segment", 0, 0xF000, false, 0},
        {"iret", 0xF000, 0xFF53, true, 0},          {"reset-fails", 0xF000, 0xF000, false, 0},
    };
    for (const auto& c : cases) {
        setenv("YX_MOUSE", c.value, 1);
        // The machine is selected again for each value, after the variable is set, so that the
        // vector matches the variant under test.
        ASSERT_TRUE(pc::select_machine("vga"));
        auto v = pc::get_vector(0x33);
        EXPECT_EQ(v.seg, c.seg) << c.value;
        EXPECT_EQ(v.off, c.off) << c.value;
        EXPECT_EQ(pc::peek8(v.seg, v.off) == 0xCF, c.iret) << c.value;
        // "present" and "reset-fails" have the same vector; only AX after the reset tells them
        // apart.
        EXPECT_EQ(mouse::reset().ax, c.reset_ax) << c.value;
    }
    unsetenv("YX_MOUSE");
}

TEST(Clock, VirtualTicksMoveOnlyWhenAskedAndBySmallStepsOnReads) {
    ASSERT_TRUE(pc::select_machine("vga"));
    pc::use_virtual_clock(100);
    EXPECT_EQ(bios::ticks(), 100u);
    pc::advance_ticks(10);
    EXPECT_EQ(bios::ticks(), 110u);
    // A busy wait for the next tick ends after 256 reads.
    uint32_t start = bios::ticks(), reads = 0;
    // Reads themselves move the virtual clock on; if they left it still, this loop would never
    // end.
    while (bios::ticks() == start)
        ++reads;
    EXPECT_LE(reads, 256u);
    // peek16 sees just the low word of the tick count at 0040:006C, enough for the small numbers
    // used here.
    EXPECT_EQ(pc::peek16(0x40, 0x6C), start + 1);
}

TEST(Clock, RealTicksCountFromMidnightAndGrow) {
    ASSERT_TRUE(pc::select_machine("vga"));
    uint32_t a = bios::ticks();
    EXPECT_LE(a, 1573040u + 20); // ticks in a day
    EXPECT_GE(bios::ticks(), a);
}

} // namespace
