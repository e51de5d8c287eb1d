#include "fake_machine.h"

#include "toolkit/colours.h"
#include "toolkit/ports.h"
#include "toolkit/windows.h"

#include <cstring>

char symbol_letter(int index) {
    switch (index) {
    case 1:
    case 2:
    case 14:
    case 16:
        return '#'; // active corners
    case 7:
    case 8:
    case 19:
    case 21:
        return '+'; // inactive corners
    case 3:
    case 4:
    case 5:
    case 15:
        return '='; // active top and bottom
    case 9:
    case 10:
    case 11:
    case 20:
        return '-'; // inactive
    case 12:
    case 13:
        return 'H';
    case 17:
    case 18:
        return '|';
    case 6:
        return 'x';
    case 33:
    case 34:
    case 35:
        return '^'; // dialog and alert top
    case 38:
    case 39:
    case 40:
        return '_'; // kinds 5-7 bottom
    case 36:
    case 37:
        return '!';
    case 73:
    case 74:
    case 75:
        return '*'; // document window top
    case 85:
        return 'z';
    case 86:
        return 'Z';
    default:
        return '?';
    }
}

namespace {
const char kHex[] = "0123456789ABCDEF";
}

FakeMachine::FakeMachine() : grid_(kRows, std::string(kColumns, ' ')) {}

FakeMachine::~FakeMachine() {
    tk_internal::set_display(nullptr);
    tk_internal::set_hardware(nullptr);
}

void FakeMachine::install(bool mouse) {
    tk_internal::set_display(this);
    tk_internal::set_hardware(this);
    vector_usable = mouse;
    Colours table[kColourPairs];
    for (int k = 0; k < kColourPairs; ++k)
        table[k] = Colours{0, 7};
    table[kDesktopColours] = Colours{15, 1};
    table[kAlertColours] = Colours{15, 4};
    table[kDialogColours] = Colours{0, 2};
    colour_table_set(table);
    screen_port_setup(kRows * kCellH, kColumns * kCellW, kCellH, kCellW);
    win_system_init(65535);
}

std::string FakeMachine::screen() const {
    std::string s;
    for (const std::string& r : grid_)
        s += r + "\n";
    return s;
}

std::string FakeMachine::row(int r) const {
    return grid_[r];
}

void FakeMachine::put(int x, int y, char c) {
    if (x < vx_ || y < vy_ || x >= vx_ + vw_ || y >= vy_ + vh_) return;
    int col = x / kCellW, r = y / kCellH;
    if (col < 0 || r < 0 || col >= kColumns || r >= kRows) return;
    grid_[r][col] = c;
}

void FakeMachine::viewport_set(int x, int y, int width, int height) {
    vx_ = x < 0 ? 0 : x;
    vy_ = y < 0 ? 0 : y;
    vw_ = width;
    vh_ = height;
}

void FakeMachine::symbol(int index, int x, int y, unsigned) {
    put(x, y, symbol_letter(index));
}

void FakeMachine::char_at(int ch, int x, int y, unsigned) {
    put(x, y, static_cast<char>(ch));
}

int FakeMachine::text_at(int x, int y, const char* text, std::size_t length, int) {
    for (std::size_t i = 0; i < length; ++i, x += kCellW)
        put(x, y, text[i]);
    return x;
}

void FakeMachine::rect_clear(int x, int y, int width, int height) {
    for (int py = y; py < y + height; py += kCellH) {
        for (int px = x; px < x + width; px += kCellW)
            put(px, py, kHex[bg_ & 15]);
    }
}

uint32_t FakeMachine::save_size(int width, int height) {
    return static_cast<uint32_t>((width / kCellW) * (height / kCellH) + 4);
}

void FakeMachine::save_rect(int x, int y, int width, int height, uint8_t* buffer) {
    int cols = width / kCellW, rows = height / kCellH;
    buffer[0] = static_cast<uint8_t>(rows);
    buffer[1] = static_cast<uint8_t>(cols);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            buffer[4 + r * cols + c] = static_cast<uint8_t>(grid_[y / kCellH + r][x / kCellW + c]);
        }
    }
}

void FakeMachine::restore_rect(const uint8_t* buffer, int x, int y) {
    int rows = buffer[0], cols = buffer[1];
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            grid_[y / kCellH + r][x / kCellW + c] = static_cast<char>(buffer[4 + r * cols + c]);
        }
    }
}

uint16_t FakeMachine::key_read() {
    if (keys_.empty()) return 0;
    uint16_t w = keys_.front().first;
    keys_.pop_front();
    return w;
}

int FakeMachine::console_key() {
    row_at_key = grid_[key_row];
    if (console_keys.empty()) return 0x1A;
    int k = console_keys.front();
    console_keys.pop_front();
    return k;
}

void FakeMachine::press(int button, int y, int x) {
    presses_[button].count++;
    presses_[button].x = static_cast<int16_t>(x);
    presses_[button].y = static_cast<int16_t>(y);
    presses_[button].releases++;
}

void FakeMachine::mouse_state(uint16_t* b, int16_t* x, int16_t* y) {
    *b = buttons;
    *x = mouse_x;
    *y = mouse_y;
}

uint16_t FakeMachine::mouse_presses(uint16_t button, int16_t* x, int16_t* y) {
    Presses& p = presses_[button & 1];
    uint16_t n = p.count;
    p.count = 0;
    *x = p.x;
    *y = p.y;
    return n;
}

uint16_t FakeMachine::mouse_releases(uint16_t button) {
    Presses& p = presses_[button & 1];
    uint16_t n = p.releases;
    p.releases = 0;
    return n;
}

void FakeMachine::mouse_shape(int16_t hot_x, int16_t hot_y, const uint16_t masks[32]) {
    shape_hot_x = hot_x;
    shape_hot_y = hot_y;
    std::memcpy(shape_masks, masks, sizeof shape_masks);
}
