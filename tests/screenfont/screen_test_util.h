// Helpers for the display tests: a machine profile, the library opened on it, pixels and
// text cells read back from the emulated display.
#pragma once

#include "font_test_util.h"
#include "platform/pc/frame.h"
#include "platform/pc/pc.h"

#include <gtest/gtest.h>

namespace sftest {

inline const std::string kCharsets = std::string(YX_BIN_DIR) + "/CHARS.RSC";

class Screen : public ::testing::Test {
protected:
    void TearDown() override {
        sf_close();
        reset_library();
    }
    // Selects the machine and opens the screen; false when either step fails.
    bool open(const char* profile, int graphics = 1, int cell_width = 0, int cell_height = 0,
              int text_height = 0, int second_height = 0, int symbols = 1, int forced = 0) {
        if (!pc::select_machine(profile)) return false;
        if (!sf_init(forced, kCharsets.c_str())) return false;
        return sf_open(graphics, cell_width, cell_height, text_height, second_height, symbols) == 1;
    }
    SfInfo info() const {
        SfInfo i;
        sf_info(&i);
        return i;
    }
    static int pixel(const pc::Frame& f, int x, int y) {
        return f.pixels[static_cast<std::size_t>(y * f.width + x)];
    }
    static int pixel(int x, int y) { return pixel(pc::decode_frame(false), x, y); }
    // The pixels of a rectangle as rows of characters: '.' for 0, else the hex digit.
    static std::string picture(int x, int y, int w, int h) {
        const pc::Frame f = pc::decode_frame(false);
        std::string out;
        for (int r = 0; r < h; ++r) {
            for (int c = 0; c < w; ++c)
                out += "0123456789ABCDEF"[pixel(f, x + c, y + r) & 15];
            out += '\n';
        }
        for (char& ch : out) {
            if (ch == '0') ch = '.';
        }
        return out;
    }
    static pc::TextScreen text_screen() {
        pc::TextScreen t;
        pc::decode_text(t);
        return t;
    }
    static std::uint16_t cell(const pc::TextScreen& t, int column, int row) {
        return t.cells[static_cast<std::size_t>(row * t.columns + column)];
    }
};

} // namespace sftest
