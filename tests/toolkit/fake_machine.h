// A stand-in for the display library and the platform: the screen is a grid of character
// cells (one letter per interface symbol, the character itself for text, the background
// colour as a hex digit where a rectangle was cleared), keys and mouse presses are queued by
// the test, and the clock moves only when told (or at each mouse query, as time passes while a
// program follows the held button). Mouse states
// can be queued for loops that follow a held button; inversions are recorded.
#pragma once

#include "toolkit/internal/machine.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class FakeMachine final : public tk_internal::Display, public tk_internal::Hardware {
public:
    static constexpr int kCellW = 8;
    static constexpr int kCellH = 16;
    static constexpr int kColumns = 80;
    static constexpr int kRows = 30;

    FakeMachine();
    ~FakeMachine() override;

    // Installs this machine and sets up the screen port, the colour table and the window
    // system; `mouse` chooses whether a driver answers.
    void install(bool mouse);

    // The screen as text, one line a row.
    std::string screen() const;
    std::string row(int r) const;
    char cell(int r, int c) const { return grid_[r][c]; }
    // Cells that an odd number of inversions covered wholly, '*' for each, ' ' elsewhere.
    std::string inverted_row(int r) const;
    bool inverted(int r, int c) const { return inverted_[r][c] != 0; }
    // The attribute bits the cell was last drawn with.
    unsigned attr_at(int r, int c) const { return attrs_[r][c]; }

    // Every rect_invert, in pixels, in the order asked.
    struct Box {
        int x, y, width, height;
        bool operator==(const Box&) const = default;
    };
    std::vector<Box> inversions;
    // rect_scroll_h and rect_scroll_v calls; the grid (text and inversions) moves by whole cells.
    int scrolls_h = 0, scrolls_v = 0;
    // Characters and symbols drawn (each text_at byte counts).
    long drawn = 0;

    // Multi-byte characters of the "screen font": each key is one unit drawn as the char.
    std::vector<std::pair<std::string, char>> units;

    // Input.
    void push_key(uint16_t word, uint8_t shift = 0) { keys_.push_back({word, shift}); }
    void press(int button, int y, int x);
    std::deque<int> console_keys;
    int key_row = 12; // the row kept in row_at_key at each console read
    std::string row_at_key;
    uint32_t now = 100;
    uint32_t ticks_per_query = 0; // the clock moves this much at every mouse state query
    uint32_t ticks_per_read = 0;  // and this much at every read of the clock (waits end)
    // Called when the program looks for a key and none is queued; it may look at the screen
    // and queue keys, as a person at the keyboard would.
    std::function<void()> on_idle;

    // Mouse states for loops that follow the button: each state query takes the next one (and
    // makes it the current buttons, mouse_x, mouse_y); with the queue empty the current state
    // stays. `times` repeats a state for that many queries.
    void queue_mouse(uint16_t held, int y, int x, int times = 1);
    struct MouseState {
        uint16_t buttons;
        int16_t y, x;
        int times;
    };
    std::deque<MouseState> mouse_queue;
    long state_queries = 0;
    // Set when a loop kept asking with the button held after the queue ran out (the button is
    // then reported up, so that the loop ends).
    bool runaway = false;

    // What was asked of the mouse driver.
    int shows = 0, hides = 0, resets = 0;
    int16_t shape_hot_x = -1, shape_hot_y = -1;
    uint16_t shape_masks[32] = {};
    int beeps = 0;
    int adapter_type = 5;
    bool vector_usable = true;
    uint16_t reset_answer = 0xFFFF;
    std::function<int(uint16_t, uint16_t)> critical_handler;

    // Display.
    void viewport_set(int x, int y, int width, int height) override;
    void colors_set(int fg, int bg) override { fg_ = fg, bg_ = bg; }
    void attr_set(unsigned bits) override { attr_ = bits; }
    void font_select(int) override {}
    void symbol(int index, int x, int y, unsigned attr) override;
    void char_at(int ch, int x, int y, unsigned attr) override;
    int text_at(int x, int y, const char* text, std::size_t length, int font) override;
    int text_unit(const char* text) override;
    int text_columns(const char* text, std::size_t length, unsigned attr) override;
    void rect_clear(int x, int y, int width, int height) override;
    void rect_invert(int x, int y, int width, int height) override;
    void scroll_h(int dx, int x, int y, int width, int height) override;
    void scroll_v(int dy, int x, int y, int width, int height) override;
    uint32_t save_size(int width, int height) override;
    void save_rect(int x, int y, int width, int height, uint8_t* buffer) override;
    void restore_rect(const uint8_t* buffer, int x, int y) override;
    void beep() override { ++beeps; }
    void screen_close() override { ++closes; }
    void screen_reset() override { ++reopens; }
    int closes = 0, reopens = 0;
    int error() override { return 0; }
    int adapter() override { return adapter_type; }

    // Hardware.
    uint32_t ticks() override { return now += ticks_per_read; }
    bool key_ready() override {
        if (keys_.empty() && on_idle) on_idle();
        return !keys_.empty();
    }
    uint16_t key_read() override;
    uint8_t shift_state() override { return keys_.empty() ? 0 : keys_.front().second; }
    int console_key() override;
    bool mouse_vector_usable() override { return vector_usable; }
    uint16_t mouse_reset() override {
        ++resets;
        return reset_answer;
    }
    void mouse_show() override { ++shows; }
    void mouse_hide() override { ++hides; }
    void mouse_state(uint16_t* buttons, int16_t* x, int16_t* y) override;
    uint16_t mouse_presses(uint16_t button, int16_t* x, int16_t* y) override;
    uint16_t mouse_releases(uint16_t button) override;
    void mouse_shape(int16_t hot_x, int16_t hot_y, const uint16_t masks[32]) override;
    void set_critical_handler(std::function<int(uint16_t ax, uint16_t di)> handler) override {
        critical_handler = std::move(handler);
    }

    uint16_t buttons = 0;
    int16_t mouse_x = 0, mouse_y = 0;

private:
    void put(int x, int y, char c);
    // The unit of `text` that the font draws as one character: its length and its picture.
    std::pair<std::size_t, char> unit_at(const char* text, std::size_t length) const;
    std::vector<std::string> grid_;
    std::vector<std::vector<char>> inverted_;
    std::vector<std::vector<unsigned>> attrs_;
    long held_after_queue_ = 0;
    std::deque<std::pair<uint16_t, uint8_t>> keys_;
    struct Presses {
        uint16_t count = 0;
        int16_t x = 0, y = 0;
        uint16_t releases = 0;
    } presses_[2];
    int vx_ = 0, vy_ = 0, vw_ = kColumns * kCellW, vh_ = kRows * kCellH;
    int fg_ = 0, bg_ = 0;
    unsigned attr_ = 0;
};

// Letter shown for an interface symbol in FakeMachine::screen().
char symbol_letter(int index);
