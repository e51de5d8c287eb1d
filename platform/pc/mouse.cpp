// The mouse driver (INT 33h functions 0-9): show counter, position in the virtual range of the
// current mode, press and release counters per button, the graphics pointer. The pointer is
// never drawn into video memory; the frame decoder lays it over the picture.
#include <algorithm>

#include "platform/pc/internal/machine.h"
#include "platform/pc/mouse.h"
#include "platform/pc/presenter.h"

namespace pc::detail {
namespace {

// The driver's own arrow: screen mask, then cursor mask.
constexpr uint16_t kArrow[32] = {
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F, 0x003F, 0x001F, 0x01FF,
    0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
    0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

// Both limits are inclusive, and std::clamp needs the lower one not to exceed the upper. The mode
// set builds ranges from 0 and the range setters sort their arguments, so that holds. Code that
// changes a limit or takes a position from outside calls this before it returns.
void clamp(MouseState& s) {
    s.x = std::clamp(s.x, s.min_x, s.max_x);
    s.y = std::clamp(s.y, s.min_y, s.max_y);
}

} // namespace

// The Hercules flag wins over the mode number, and modes not named here get 640 x 200. The
// position is kept and only pulled inside: at y = 400 in mode 12h (0 to 479), a change to a
// 200-line mode leaves it at 199.
void mouse_mode_set(uint8_t mode, bool hercules_graphics) {
    MouseState& s = m().mouse;
    int w = 640, h = 200;
    if (hercules_graphics) {
        w = 720;
        h = 348;
    } else if (mode == 0x10) {
        h = 350;
    } else if (mode == 0x12) {
        h = 480;
    } else if (mode == 0x74) {
        h = 400;
    }
    s.min_x = 0;
    s.max_x = w - 1;
    s.min_y = 0;
    s.max_y = h - 1;
    clamp(s);
}

} // namespace pc::detail

namespace mouse {

using pc::detail::m;
using pc::detail::MouseState;

ResetResult reset() {
    MouseState& s = m().mouse;
    // A failing reset answers just like an absent driver and leaves before anything changes, so
    // in_use keeps its old value.
    if (!s.installed || s.reset_fails) return {0, 0};
    s.in_use = true;
    s.show = -1;
    s.buttons = 0;
    s.press = {};
    s.release = {};
    // The range must be renewed before centring, because the program may have narrowed it. With
    // limits of 639 and 199 the pointer lands on 320, 100.
    pc::detail::mouse_mode_set(pc::detail::bda8(0x49), false);
    s.x = (s.max_x + 1) / 2;
    s.y = (s.max_y + 1) / 2;
    s.hot_x = s.hot_y = 0;
    std::copy(std::begin(pc::detail::kArrow), std::end(pc::detail::kArrow), s.masks.begin());
    ++m().generation;
    return {0xFFFF, 2};
}

void show() {
    MouseState& s = m().mouse;
    if (!s.installed) return;
    // Surplus calls don't accumulate above 0, but hides do: two hides from 0 give -2, and two
    // shows are then needed before the pointer is visible.
    if (s.show < 0) ++s.show;
    ++m().generation;
}

void hide() {
    MouseState& s = m().mouse;
    if (!s.installed) return;
    --s.show;
    ++m().generation;
}

State state() {
    MouseState& s = m().mouse;
    if (!s.installed) return {0, 0, 0};
    // Every query is an idle point, also with a button held: a program that loops until the
    // button is released gets the release (and the moves before it) only from the presenter.
    if (pc::Presenter* p = pc::presenter()) p->idle(pc::Idle::poll);
    // Read after the idle call, since the presenter may have changed the same state through
    // mouse_move and mouse_button.
    return {s.buttons, static_cast<int16_t>(s.x), static_cast<int16_t>(s.y)};
}

void set_position(int16_t x, int16_t y) {
    MouseState& s = m().mouse;
    if (!s.installed) return;
    s.x = x;
    s.y = y;
    pc::detail::clamp(s);
    ++m().generation;
}

namespace {
// Fetches and clears one counter. Its position stays, so a second call reports count 0 with the
// last place again. A button above 1 gets zeros, but still the current button state.
ButtonInfo take(std::array<MouseState::Counter, 2>& counters, uint16_t button, bool poll) {
    MouseState& s = m().mouse;
    if (!s.installed || button > 1) return {0, 0, 0, s.buttons};
    // A press already counted is returned without idling. With none waiting, the presenter may
    // deliver one here, and the read below picks it up.
    if (poll && counters[button].count == 0)
        if (pc::Presenter* p = pc::presenter()) p->idle(pc::Idle::poll);
    auto& c = counters[button];
    ButtonInfo info{c.count, c.x, c.y, s.buttons};
    c.count = 0;
    return info;
}
} // namespace

ButtonInfo press_info(uint16_t button) {
    return take(m().mouse.press, button, true);
}
ButtonInfo release_info(uint16_t button) {
    return take(m().mouse.release, button, false);
}

void set_x_range(int16_t min, int16_t max) {
    MouseState& s = m().mouse;
    // Limits given in reverse are accepted: 200, 100 becomes 100 to 200.
    s.min_x = std::min(min, max);
    s.max_x = std::max(min, max);
    pc::detail::clamp(s);
}

void set_y_range(int16_t min, int16_t max) {
    MouseState& s = m().mouse;
    s.min_y = std::min(min, max);
    s.max_y = std::max(min, max);
    pc::detail::clamp(s);
}

void set_graphics_cursor(int16_t hot_x, int16_t hot_y, const uint16_t masks[32]) {
    MouseState& s = m().mouse;
    if (!s.installed || !masks) return;
    s.hot_x = hot_x;
    s.hot_y = hot_y;
    std::copy(masks, masks + 32, s.masks.begin());
    ++m().generation;
}

bool pointer_visible() {
    const MouseState& s = m().mouse;
    return s.installed && s.show >= 0;
}

} // namespace mouse

namespace pc {

void mouse_move(int x, int y) {
    detail::MouseState& s = detail::m().mouse;
    if (!s.installed) return;
    s.x = x;
    s.y = y;
    detail::clamp(s);
    ++detail::m().generation;
}

void mouse_range(int& width, int& height) {
    const detail::MouseState& s = detail::m().mouse;
    // The size counts from 0, not from the lower limit: a range of 100 to 200 gives a width of
    // 201.
    width = s.installed ? s.max_x + 1 : 0;
    height = s.installed ? s.max_y + 1 : 0;
}

bool mouse_in_use() {
    const detail::MouseState& s = detail::m().mouse;
    return s.installed && s.in_use;
}

bool mouse_pointer(int& x, int& y) {
    const detail::MouseState& s = detail::m().mouse;
    x = s.x;
    y = s.y;
    return s.installed && s.show >= 0;
}

void mouse_button(int button, bool down) {
    detail::MouseState& s = detail::m().mouse;
    if (!s.installed || button < 0 || button > 1) return;
    uint16_t bit = static_cast<uint16_t>(1 << button);
    bool was = s.buttons & bit;
    // Only a change of state counts, so a repeated "down" event adds no press.
    if (was == down) return;
    s.buttons = static_cast<uint16_t>(down ? s.buttons | bit : s.buttons & ~bit);
    // The counter stores the position held at this moment, so a presenter must deliver the move
    // before the click.
    auto& c = down ? s.press[button] : s.release[button];
    ++c.count;
    c.x = static_cast<int16_t>(s.x);
    c.y = static_cast<int16_t>(s.y);
}

} // namespace pc
