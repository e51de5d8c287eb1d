// The real display and hardware: the screen-font library, the BIOS, the mouse driver and DOS.
#include "toolkit/internal/machine.h"

#include "platform/dos/console.h"
#include "platform/dos/criterr.h"
#include "platform/pc/bios.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"
#include "screenfont/screenfont.h"

#include <string>

namespace tk_internal {
namespace {

// Passes each drawing call to the screen-font library. The state it keeps itself is the settings
// of the last open and whether the screen has been closed; together they let screen_reset choose
// between a plain reset and a full reopen.
class ScreenFontDisplay final : public Display {
public:
    void viewport_set(int x, int y, int width, int height) override {
        sf_viewport_set(x, y, width, height);
    }
    void colors_set(int fg, int bg) override { sf_colors_set(fg, bg, -1); }
    // Both values of the library's second argument get the same bits, so the two settings cannot
    // drift apart; font_select does likewise.
    void attr_set(unsigned bits) override {
        sf_attr_set(bits, 0);
        sf_attr_set(bits, 1);
    }
    void font_select(int number) override {
        sf_font_select(number, 0);
        sf_font_select(number, 1);
    }
    void symbol(int index, int x, int y, unsigned attr) override { sf_symbol(index, x, y, attr); }
    void char_at(int ch, int x, int y, unsigned attr) override { sf_char_at(ch, x, y, attr); }
    // Returns the x pixel where the library's position stands after the text, so a caller can go
    // on from there. Font 0 writes with whatever font is already selected; another number is
    // selected first.
    int text_at(int x, int y, const char* text, std::size_t length, int font) override {
        sf_goto_pixel(x, y);
        if (font == 0) {
            // The cast keeps codes above 127 positive where char is signed: byte 0xE9 goes out as
            // 233, not -23.
            for (std::size_t i = 0; i < length; ++i)
                sf_putc(static_cast<unsigned char>(text[i]));
        } else {
            sf_font_select(font, 0);
            sf_put_text_n(text, length);
        }
        int px = 0, py = 0;
        sf_where_pixel(&px, &py);
        return px;
    }
    int text_unit(const char* text) override { return sf_text_unit(text); }
    int text_columns(const char* text, std::size_t length, unsigned attr) override {
        return sf_text_columns(text, length, attr);
    }
    void rect_clear(int x, int y, int width, int height) override {
        sf_rect_clear(x, y, width, height);
    }
    void rect_invert(int x, int y, int width, int height) override {
        sf_rect_invert(x, y, width, height);
    }
    void scroll_h(int dx, int x, int y, int width, int height) override {
        sf_scroll_h(dx, x, y, width, height);
    }
    void scroll_v(int dy, int x, int y, int width, int height) override {
        sf_scroll_v(dy, x, y, width, height);
    }
    uint32_t save_size(int width, int height) override { return sf_save_size(width, height); }
    void save_rect(int x, int y, int width, int height, uint8_t* buffer) override {
        sf_save_rect(x, y, width, height, buffer);
    }
    void restore_rect(const uint8_t* buffer, int x, int y) override {
        sf_restore_rect(buffer, x, y, 0);
    }
    void beep() override { sf_beep(); }
    // The flag makes the next screen_reset reopen the library instead of resetting it.
    void screen_close() override {
        sf_close();
        closed_ = true;
    }
    // After sf_close the library draws nothing until it is opened again, so coming back from
    // text mode opens it with the settings of the start (which also sets the mode again).
    void screen_reset() override {
        if (!closed_) {
            sf_reset();
            return;
        }
        closed_ = false;
        sf_open(1, open_.cell_w, open_.cell_h, open_.text_h, open_.second_h, 1);
    }
    // The settings are stored before the attempt because screen_reset repeats the open with them.
    // The library's nonzero result becomes true.
    bool open(int cell_w, int cell_h, int text_h, int second_h) {
        open_ = OpenSettings{cell_w, cell_h, text_h, second_h};
        closed_ = false;
        return sf_open(1, cell_w, cell_h, text_h, second_h, 1) != 0;
    }
    // Only records that the library is closed, without calling sf_close; the next screen_reset
    // then reopens it.
    void closed() { closed_ = true; }
    int error() override { return sf_error(); }
    void clear_error() override { sf_clear_error(); }
    int adapter() override {
        SfInfo info;
        sf_info(&info);
        return info.adapter;
    }

private:
    struct OpenSettings {
        int cell_w = 0, cell_h = 0, text_h = 0, second_h = 0;
    };
    OpenSettings open_;
    bool closed_ = false;
};

// Mouse units per unit of the display library: in a text mode the library counts character
// cells while the driver counts eight of its units to a cell.
int16_t mouse_units() {
    // Asked afresh at each call, so the divisor follows a change between text and graphics mode.
    SfInfo info;
    sf_info(&info);
    return info.graphics ? 1 : 8;
}

// Holds no state: calls go straight to the BIOS, DOS and mouse layers, and only mouse positions
// are converted on the way.
class PlatformHardware final : public Hardware {
public:
    uint32_t ticks() override { return bios::ticks(); }
    bool key_ready() override { return bios::key_ready(); }
    uint16_t key_read() override { return bios::key_read(); }
    uint8_t shift_state() override { return bios::shift_state(); }
    int console_key() override { return dos::con_getch(); }
    // Checks interrupt 33h without calling it, since a call through an empty vector would run
    // whatever lies at that address. A zero offset or segment counts as no driver.
    bool mouse_vector_usable() override {
        pc::FarPtr v = pc::get_vector(0x33);
        if (v.off == 0 || v.seg == 0) return false;
        // 0xCF is the IRET instruction: a handler that starts with it returns at once and does
        // nothing.
        return pc::peek8(v.seg, v.off) != 0xCF;
    }
    uint16_t mouse_reset() override { return mouse::reset().ax; }
    void mouse_show() override { mouse::show(); }
    void mouse_hide() override { mouse::hide(); }
    void mouse_state(uint16_t* buttons, int16_t* x, int16_t* y) override {
        mouse::State s = mouse::state();
        // In a text mode a driver position of x 100, y 50 becomes column 12, row 6, as the
        // division drops the remainder; in graphics it passes unchanged.
        const int16_t units = mouse_units();
        *buttons = s.buttons;
        *x = static_cast<int16_t>(s.x / units);
        *y = static_cast<int16_t>(s.y / units);
    }
    uint16_t mouse_presses(uint16_t button, int16_t* x, int16_t* y) override {
        // The driver counts presses since the last such query for this button and clears the count
        // when read, so each call uses up what it reports.
        mouse::ButtonInfo b = mouse::press_info(button);
        const int16_t units = mouse_units();
        *x = static_cast<int16_t>(b.x / units);
        *y = static_cast<int16_t>(b.y / units);
        return b.count;
    }
    uint16_t mouse_releases(uint16_t button) override { return mouse::release_info(button).count; }
    void mouse_shape(int16_t hot_x, int16_t hot_y, const uint16_t masks[32]) override {
        mouse::set_graphics_cursor(hot_x, hot_y, masks);
    }
    void set_critical_handler(std::function<int(uint16_t, uint16_t)> handler) override {
        dos::set_critical_handler(std::move(handler));
    }
};

// These live as long as the program, so the pointers use_platform hands out stay valid.
ScreenFontDisplay g_sf_display;
PlatformHardware g_platform;

} // namespace

// Goes through the same object that use_platform installs, so a later screen_reset finds the
// settings given here.
bool screen_open(int cell_w, int cell_h, int text_height, int second_height) {
    return g_sf_display.open(cell_w, cell_h, text_height, second_height);
}

void screen_closed() {
    g_sf_display.closed();
}

void use_platform() {
    set_display(&g_sf_display);
    set_hardware(&g_platform);
}

} // namespace tk_internal
