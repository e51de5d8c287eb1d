// A small program on the emulated display for the presenter tests: it sets a mode, writes
// what is typed into video memory and ends at Esc or at the exit request (key word 0000h).
//   yx_screen_demo text       text mode 3 (7 on monochrome machines)
//   yx_screen_demo graphics   VGA mode 12h: each key draws a block in the colour of its code;
//                             Tab draws a yellow block where the left button was last pressed
//                             (in text modes an @ in that cell)
//   yx_screen_demo stubborn   text mode, but ignores the exit request
//   yx_screen_demo machine    text mode, with the machine and presenter names on row 1
//   yx_screen_demo keys       text mode, and the mouse driver never used
#include <cstdio>
#include <string>

#include "platform/dos/program.h"
#include "platform/host/screen.h"
#include "platform/pc/bios.h"
#include "platform/pc/mouse.h"
#include "platform/pc/pc.h"

namespace {

uint16_t text_segment() {
    return pc::peek16(0x40, 0x63) == 0x3B4 ? 0xB000 : 0xB800;
}

void put_text(int row, int col, const char* s, uint8_t attr) {
    for (; *s; ++s, ++col)
        pc::poke16(text_segment(), static_cast<uint16_t>((row * 80 + col) * 2),
                   static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(*s)));
}

void set_cursor(int row, int col) {
    uint16_t port = pc::peek16(0x40, 0x63);
    uint16_t pos = static_cast<uint16_t>(row * 80 + col);
    pc::outpw(port, static_cast<uint16_t>((pos & 0xFF00) | 0x0E));
    pc::outpw(port, static_cast<uint16_t>((pos & 0xFF) << 8 | 0x0F));
}

// A 16 x 16 block of one colour through write mode 2.
void block(int x, int y, uint8_t colour) {
    pc::outpw(0x3CE, 0x0205);
    for (int row = 0; row < 16; ++row)
        for (int b = 0; b < 2; ++b) {
            uint16_t off = static_cast<uint16_t>((y + row) * 80 + x / 8 + b);
            (void)pc::peek8(0xA000, off);
            pc::poke8(0xA000, off, colour);
        }
    pc::outpw(0x3CE, 0x0005);
}

} // namespace

static int demo(int argc, char** argv) {
    std::string what = argc > 1 ? argv[1] : "text";
    // The machine built before the screen starts, as a program that looks at its display
    // adapter first: its default must still be the one the presenter will show.
    const std::string machine = what == "machine" ? pc::machine_name() : "";
    screen::start();
    uint8_t start = bios::get_video_mode().mode;
    bool graphics = what == "graphics";
    if (graphics)
        bios::set_video_mode(0x12);
    else
        bios::set_video_mode(start == 7 ? 7 : 3);
    int row = 2, col = 0, blocks = 0;
    if (what != "keys" && mouse::reset().ax == 0xFFFF) mouse::show();
    if (graphics) {
        for (int c = 0; c < 16; ++c)
            block(c * 16, 0, static_cast<uint8_t>(c));
    } else {
        put_text(0, 0, "YX screen demo", 0x1F);
        if (what == "machine") {
            std::string names = machine + " " + std::string(screen::presenter_name());
            put_text(1, 0, names.c_str(), 0x07);
        }
        set_cursor(row, col);
    }
    for (;;) {
        uint16_t key = bios::key_read();
        if (key == 0 && what == "stubborn") continue;
        if (key == 0 || (key & 0xFF) == 27) break;
        uint8_t ch = key & 0xFF;
        if (ch == '\t') {
            mouse::ButtonInfo press = mouse::press_info(0);
            if (press.count && graphics) block(press.x & ~15, press.y & ~15, 14);
            if (press.count && !graphics) put_text(press.y / 8, press.x / 8, "@", 0x07);
        } else if (graphics) {
            block(16 * (blocks % 40), 32 + 16 * (blocks / 40), static_cast<uint8_t>(ch & 15));
            ++blocks;
        } else if (ch == 13) {
            row = row < 24 ? row + 1 : row;
            col = 0;
        } else if (ch) {
            char s[2] = {static_cast<char>(ch), 0};
            put_text(row, col, s, (bios::shift_state() & 0x03) ? 0x0E : 0x07);
            if (++col == 80) col = 79;
        } else {
            char s[8];
            std::snprintf(s, sizeof s, "<%02X>", key >> 8);
            put_text(row, col, s, 0x0A);
            col += 4;
        }
        if (!graphics) set_cursor(row, col);
    }
    bios::set_video_mode(start);
    screen::stop();
    return 0;
}

int main(int argc, char** argv) {
    return dos::run(argc, argv, demo);
}
