// The stand-in machine with what menu and dialog tests need besides: a clock that moves one
// tick at every read, mouse states that the driver reports one after another, a hook called
// whenever the program finds no key waiting, and the attribute each cell was last drawn with.
#pragma once

#include "fake_machine.h"

#include <deque>
#include <functional>

class MenuMachine final : public tk_internal::Display, public tk_internal::Hardware {
public:
    struct MouseState {
        uint16_t buttons = 0;
        int16_t x = 0, y = 0;
    };

    void install(bool mouse) {
        fake.install(mouse);
        tk_internal::set_display(this);
        tk_internal::set_hardware(this);
    }
    // The attribute bits cell (r, c) was last drawn with by a symbol or a character.
    unsigned attr_at(int r, int c) const { return attrs_[r][c]; }

    FakeMachine fake;
    // Reported by the driver in turn; the last one stays.
    std::deque<MouseState> moves;
    // Called when the program looks for a key and none is queued; it may queue keys.
    std::function<void()> on_idle;

    // Display.
    void viewport_set(int x, int y, int w, int h) override { fake.viewport_set(x, y, w, h); }
    void colors_set(int fg, int bg) override { fake.colors_set(fg, bg); }
    void attr_set(unsigned bits) override { fake.attr_set(bits); }
    void font_select(int n) override { fake.font_select(n); }
    void symbol(int index, int x, int y, unsigned attr) override {
        record(x, y, attr);
        fake.symbol(index, x, y, attr);
    }
    void char_at(int ch, int x, int y, unsigned attr) override {
        record(x, y, attr);
        fake.char_at(ch, x, y, attr);
    }
    int text_at(int x, int y, const char* t, std::size_t n, int font) override {
        return fake.text_at(x, y, t, n, font);
    }
    int text_unit(const char* t) override { return fake.text_unit(t); }
    int text_columns(const char* t, std::size_t n, unsigned a) override {
        return fake.text_columns(t, n, a);
    }
    void rect_clear(int x, int y, int w, int h) override { fake.rect_clear(x, y, w, h); }
    void rect_invert(int x, int y, int w, int h) override { fake.rect_invert(x, y, w, h); }
    void scroll_h(int d, int x, int y, int w, int h) override { fake.scroll_h(d, x, y, w, h); }
    void scroll_v(int d, int x, int y, int w, int h) override { fake.scroll_v(d, x, y, w, h); }
    uint32_t save_size(int w, int h) override { return fake.save_size(w, h); }
    void save_rect(int x, int y, int w, int h, uint8_t* b) override {
        fake.save_rect(x, y, w, h, b);
    }
    void restore_rect(const uint8_t* b, int x, int y) override { fake.restore_rect(b, x, y); }
    void beep() override { fake.beep(); }
    void screen_close() override { fake.screen_close(); }
    void screen_reset() override { fake.screen_reset(); }
    int error() override { return fake.error(); }
    int adapter() override { return fake.adapter(); }

    // Hardware.
    uint32_t ticks() override { return fake.now++; }
    bool key_ready() override {
        if (!fake.key_ready() && on_idle) on_idle();
        return fake.key_ready();
    }
    uint16_t key_read() override { return fake.key_read(); }
    uint8_t shift_state() override { return fake.shift_state(); }
    int console_key() override { return fake.console_key(); }
    bool mouse_vector_usable() override { return fake.mouse_vector_usable(); }
    uint16_t mouse_reset() override { return fake.mouse_reset(); }
    void mouse_show() override { fake.mouse_show(); }
    void mouse_hide() override { fake.mouse_hide(); }
    void mouse_state(uint16_t* buttons, int16_t* x, int16_t* y) override {
        if (!moves.empty()) {
            fake.buttons = moves.front().buttons;
            fake.mouse_x = moves.front().x;
            fake.mouse_y = moves.front().y;
            moves.pop_front();
        }
        fake.mouse_state(buttons, x, y);
    }
    uint16_t mouse_presses(uint16_t button, int16_t* x, int16_t* y) override {
        return fake.mouse_presses(button, x, y);
    }
    uint16_t mouse_releases(uint16_t button) override { return fake.mouse_releases(button); }
    void mouse_shape(int16_t hx, int16_t hy, const uint16_t masks[32]) override {
        fake.mouse_shape(hx, hy, masks);
    }
    void set_critical_handler(std::function<int(uint16_t, uint16_t)> handler) override {
        fake.set_critical_handler(std::move(handler));
    }

private:
    void record(int x, int y, unsigned attr) {
        int r = y / FakeMachine::kCellH, c = x / FakeMachine::kCellW;
        if (r >= 0 && c >= 0 && r < FakeMachine::kRows && c < FakeMachine::kColumns) {
            attrs_[r][c] = attr;
        }
    }
    unsigned attrs_[FakeMachine::kRows][FakeMachine::kColumns] = {};
};
