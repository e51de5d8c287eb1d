// What the toolkit asks of the machine: the display library for every pixel, and the BIOS,
// the mouse driver and DOS for input, the clock and the critical-error hook. The toolkit
// reaches them only through these two interfaces, so that tests can stand in for them; the
// real ones (machine.cpp) are installed by tk_init or use_platform().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tk_internal {

class Display {
public:
    virtual ~Display() = default;
    virtual void viewport_set(int x, int y, int width, int height) = 0;
    virtual void colors_set(int fg, int bg) = 0;
    virtual void attr_set(unsigned bits) = 0;
    virtual void font_select(int number) = 0; // drawing and measuring font
    virtual void symbol(int index, int x, int y, unsigned attr) = 0;
    virtual void char_at(int ch, int x, int y, unsigned attr) = 0;
    // Console text (font 0) or screen-font text (font n) at pixel x, y; returns the pixel x of
    // the text cursor afterwards.
    virtual int text_at(int x, int y, const char* text, std::size_t length, int font) = 0;
    virtual int text_unit(const char* text) = 0; // bytes of the next displayed unit
    // Cells that screen-font text takes with the attribute bits (overstruck glyphs share one).
    virtual int text_columns(const char* text, std::size_t length, unsigned attr) = 0;
    virtual void rect_clear(int x, int y, int width, int height) = 0;
    virtual void rect_invert(int x, int y, int width, int height) = 0;
    virtual void scroll_h(int dx, int x, int y, int width, int height) = 0;
    virtual void scroll_v(int dy, int x, int y, int width, int height) = 0;
    virtual uint32_t save_size(int width, int height) = 0;
    virtual void save_rect(int x, int y, int width, int height, uint8_t* buffer) = 0;
    virtual void restore_rect(const uint8_t* buffer, int x, int y) = 0;
    virtual void beep() = 0;
    virtual void screen_close() = 0; // back to the video mode found at start (text)
    virtual void screen_reset() = 0; // graphics mode again
    virtual int error() = 0;
    // Forgets the library's error (a display without one of its own has nothing to clear).
    virtual void clear_error() {}
    virtual int adapter() = 0; // adapter type of the display library (6 = Hercules)
};

class Hardware {
public:
    virtual ~Hardware() = default;
    virtual uint32_t ticks() = 0;           // INT 1Ah function 0
    virtual bool key_ready() = 0;           // INT 16h function 1
    virtual uint16_t key_read() = 0;        // INT 16h function 0
    virtual uint8_t shift_state() = 0;      // INT 16h function 2
    virtual int console_key() = 0;          // DOS console input without echo
    virtual bool mouse_vector_usable() = 0; // INT 33h vector: not 0, not pointing at IRET
    virtual uint16_t mouse_reset() = 0;     // INT 33h function 0: AX
    virtual void mouse_show() = 0;          // 1
    virtual void mouse_hide() = 0;          // 2
    virtual void mouse_state(uint16_t* buttons, int16_t* x, int16_t* y) = 0; // 3
    // 5 and 6: presses (releases) of `button` since the last call, and where the last was.
    virtual uint16_t mouse_presses(uint16_t button, int16_t* x, int16_t* y) = 0;
    virtual uint16_t mouse_releases(uint16_t button) = 0;
    virtual void mouse_shape(int16_t hot_x, int16_t hot_y, const uint16_t masks[32]) = 0; // 9
    // The critical-error hook: an empty function puts back the one that was there before.
    virtual void set_critical_handler(std::function<int(uint16_t ax, uint16_t di)> handler) = 0;
};

Display& display();
bool has_display();
Hardware& hardware();
void set_display(Display* d);
void set_hardware(Hardware* h);

// Installs the screen-font library and the platform as display and hardware.
void use_platform();
// Opens graphics mode through the screen-font library and keeps the settings, so that the
// screen can be opened the same way again after a program ran in text mode.
bool screen_open(int cell_w, int cell_h, int text_height, int second_height);
// Tells that the library was closed (tk_close).
void screen_closed();

} // namespace tk_internal
