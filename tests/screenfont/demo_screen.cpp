// A small program for the drawing snapshots: it opens the screen on the machine named by
// YX_MACHINE and draws text in every attribute, in-text codes, a screen font's glyphs, the
// interface symbols, second-set text and saved-and-restored rectangles, then writes the
// snapshot NAME.
//   sf_demo_screen CHARSET FONT NAME [text]
#include "platform/host/screen.h"
#include "screenfont/screenfont.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

SfInfo g_info;

// Pixel (graphics) or cell (text mode) position of a 0-based column and row.
int px(int column) {
    return column * g_info.cell_width;
}
int py(int row) {
    return row * g_info.cell_height;
}

void label(int row, const char* text) {
    sf_goto(1, row + 1);
    sf_puts(text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::string(argv[4]) == "text")) {
        std::fprintf(stderr, "usage: sf_demo_screen CHARSET FONT NAME [text]\n");
        return 2;
    }
    if (!sf_init(0, argv[1])) {
        std::fprintf(stderr, "%s\n", sf_error_text(sf_error()));
        return 1;
    }
    if (!sf_open(argc == 4 ? 1 : 0, 0, 0, 0, 0, 1)) {
        std::fprintf(stderr, "cannot open the screen: error %d\n", sf_error());
        return 1;
    }
    sf_info(&g_info);
    // Loaded after opening, so that the screen keeps each adapter's own cell size.
    if (!sf_load_font(nullptr, argv[2])) {
        std::fprintf(stderr, "%s\n", sf_error_text(sf_error()));
        return 1;
    }
    // White on blue; a monochrome display shows only its own attributes.
    const bool mono = g_info.adapter == SF_ADAPTER_MDA;
    const int paper = mono ? 0 : 1;
    sf_colors_set(mono ? 7 : 15, paper, 0);
    sf_rect_clear(0, 0, g_info.screen_width, g_info.screen_height);
    sf_set_flags(SF_FLAG_CODES);

    // Every attribute, one at a time, then bold with italic.
    const unsigned attributes[] = {0,
                                   SF_ATTR_BOLD,
                                   SF_ATTR_ITALIC,
                                   SF_ATTR_DOUBLE,
                                   SF_ATTR_UNDERLINE,
                                   SF_ATTR_INVERSE,
                                   SF_ATTR_BOXED,
                                   SF_ATTR_GREY,
                                   SF_ATTR_BOLD | SF_ATTR_ITALIC};
    sf_goto(1, 1);
    for (unsigned a : attributes) {
        sf_attr_set(a, 0);
        sf_puts("Ag");
        sf_attr_set(0, 0);
        sf_puts(" ");
    }
    label(1, "|bbold|r |iitalic|r |eWide|r |-under|_ |uup|d |||x");

    // A screen font: glyphs, overstrike both ways, substitutions and plain bytes.
    sf_colors_set(mono ? 15 : 14, paper, -1);
    sf_goto(1, 3);
    sf_put_text("e= n= o o' ~o s[ x");
    sf_colors_set(mono ? 7 : 15, paper, -1);

    // Interface symbols: a pull-down menu with a separator, and controls beside it. Index 0
    // is a blank.
    const int sx = 1;
    const int sy = 5;
    auto symbols = [](const std::vector<int>& indices, int column, int row) {
        for (std::size_t i = 0; i < indices.size(); ++i)
            sf_symbol(indices[i], px(column) + static_cast<int>(i) * g_info.symbol_advance, py(row),
                      0);
    };
    symbols({22, 23, 23, 23, 23, 23, 23, 24}, sx, sy);
    symbols({25, 0, 0, 0, 0, 0, 0, 26}, sx, sy + 1);
    sf_chars_at("Open", px(sx + 2), py(sy + 1), 0);
    symbols({30, 31, 31, 31, 31, 31, 31, 32}, sx, sy + 2);
    symbols({25, 84, 0, 0, 0, 0, 0, 26}, sx, sy + 3); // with a check mark
    sf_chars_at("Exit", px(sx + 2), py(sy + 3), SF_ATTR_GREY);
    symbols({27, 28, 28, 28, 28, 28, 28, 29}, sx, sy + 4);
    // Radio buttons and check boxes off and on, a scroll bar, a text field and a button.
    symbols({41, 42, 0, 43, 44, 0, 45, 46, 0, 47, 48}, 12, sy);
    symbols({65}, 12, sy + 1);
    symbols({66}, 12, sy + 2);
    symbols({68}, 12, sy + 3);
    symbols({67}, 12, sy + 4);
    symbols({57, 58, 58, 58, 59}, 14, sy + 1);
    symbols({60, 0, 0, 0, 61}, 14, sy + 2);
    symbols({62, 63, 63, 63, 64}, 14, sy + 3);
    symbols({49, 50, 50, 51}, 19, sy + 1);
    symbols({52, 0, 0, 53}, 19, sy + 2);
    symbols({54, 55, 55, 56}, 19, sy + 3);
    sf_chars_at("OK", px(20), py(sy + 2), 0);
    sf_chars_at("Wide", px(12), py(sy + 6), SF_ATTR_DOUBLE);

    // Rectangles: save the menu, clear it, put it back beside itself; exclusive or twice
    // leaves the copy as it was, once more inverts what lies under it.
    const int rx = px(sx), ry = py(sy), rw = px(8), rh = py(5);
    std::vector<std::uint8_t> buffer(sf_save_size(rw, rh));
    sf_save_rect(rx, ry, rw, rh, buffer.data());
    sf_rect_clear(rx, ry, rw, rh);
    sf_restore_rect(buffer.data(), rx, ry, 0);
    sf_restore_rect(buffer.data(), px(25), ry, 0);
    sf_restore_rect(buffer.data(), px(25), ry, 1);
    sf_restore_rect(buffer.data(), px(25), ry, 1);
    sf_restore_rect(buffer.data(), px(35), ry, 0);
    sf_restore_rect(buffer.data(), px(35), ry, 1);

    // Scrolling and inverting inside a viewport.
    label(12, "scroll me");
    sf_scroll_h(px(2), 0, py(12), px(12), py(1));
    sf_rect_invert(px(4), py(12), px(3), py(1));

    if (!screen::snapshot(argv[3])) return 1;
    sf_close();
    return 0;
}
