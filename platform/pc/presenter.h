// What the presenters (window, terminal, headless) and in-process tests use to drive the
// emulated PC: the presenter hook that the BIOS calls when the program looks for input and
// finds none, and the functions that feed keys, shift state, mouse and clock.
#pragma once

#include <cstdint>

namespace pc {

// How the program looked for input when it found none.
enum class Idle {
    poll,         // INT 16h function 1 or an INT 33h query found nothing (a polling loop)
    console_poll, // a console key-ready check (a program busy with other work)
    wait,         // the program blocks until a key comes (INT 16h function 0, console read)
};

class Presenter {
public:
    virtual ~Presenter() = default;
    // The program found no input. Deliver what is pending (push_key, mouse_*), show the
    // picture, advance a virtual clock. For Idle::wait, return only once input was delivered
    // or the process must end.
    virtual void idle(Idle how) = 0;
    // A BIOS mode set (or Hercules graphics programming) happened.
    virtual void mode_changed() {}
    // A beep (BEL to the console while a screen is open).
    virtual void beep() {}
    // The screen is stopped (program end): close the window, give the terminal back.
    virtual void shutdown() {}
};

// The presenter the BIOS calls; nullptr (the default) means no input ever comes.
void set_presenter(Presenter* p);
Presenter* presenter();

// Keyboard: a key word into the 15-word BIOS queue (false when it is full, the key is lost);
// the shift-state byte (40:17).
bool push_key(uint16_t word);
void set_shift(uint8_t bits);
int queued_keys();
void clear_keys();

// Mouse input in the driver's coordinates (the pixels of graphics modes; 8 a character cell in
// text modes); ignored when no driver is installed.
void mouse_move(int x, int y);
void mouse_button(int button, bool down); // 0 left, 1 right
// The driver's coordinate range (width and height from 0) for turning picture positions into
// driver coordinates; 0 x 0 when no driver is installed.
void mouse_range(int& width, int& height);
// Where the pointer is (driver coordinates) and whether it is shown, without looking for input.
bool mouse_pointer(int& x, int& y);
// Whether the program uses the mouse: it has reset the driver (INT 33h function 0), which a
// program that never uses the mouse does not do.
bool mouse_in_use();

// Clock: "real" ticks follow the monotonic clock; a virtual clock moves only by these calls
// and by 1/256 tick at each read, so waits on the tick count end deterministically.
void use_virtual_clock(uint32_t start_ticks);
void advance_ticks(uint32_t n);

// Counters for tests and the headless script.
uint32_t beep_count();
void count_beep(); // called by the console layer when BEL goes to the screen

// The mode the display shows: the BIOS mode, or kHerculesGraphics while the Hercules card is
// programmed for graphics; and the BIOS mode the machine started in.
constexpr int kHerculesGraphics = 0x100;
int display_mode();
uint8_t start_mode();

// Changes whenever video memory or a display register changes (for redraw pacing).
uint64_t video_generation();

} // namespace pc

namespace pc {
// Ctrl-Break: the break flag is raised (INT 1Bh) and key word 0000h is queued.
void ctrl_break();
// INT 16h function 1 with the kind of idle point to report when no key is waiting.
bool poll_key(Idle how, uint16_t* peek = nullptr);
} // namespace pc
