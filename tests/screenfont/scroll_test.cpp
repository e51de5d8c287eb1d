// Scrolling and clearing rectangles on every graphics adapter and in text mode, against the
// picture moved pixel by pixel: whole rows and rectangles with ragged ends, up and down, by
// more than the rectangle's height; nothing outside the rectangle changes.
#include <random>

#include "platform/pc/block_move.h"
#include "screen_test_util.h"

using namespace sftest;

namespace {

class Scroll : public Screen {
protected:
    // Video memory filled with noise, so that every pixel moved can be told apart.
    void noise(unsigned seed) {
        std::mt19937 rng(seed);
        std::vector<std::uint8_t> bytes(0x10000);
        for (auto& b : bytes)
            b = static_cast<std::uint8_t>(rng());
        const SfInfo i = info();
        if (!i.graphics) {
            for (std::size_t k = 1; k < bytes.size(); k += 2)
                bytes[k] &= 0x7F; // no blinking
            pc::write_bytes(pc::peek16(0x40, 0x63) == 0x3B4 ? 0xB000 : 0xB800, 0, bytes.data(),
                            4000);
        } else if (i.adapter == SF_ADAPTER_EGA || i.adapter == SF_ADAPTER_VGA) {
            for (int p = 0; p < 4; ++p) {
                pc::outpw(0x3C4, static_cast<std::uint16_t>((1 << p) << 8 | 0x02));
                pc::write_bytes(0xA000, 0, bytes.data() + p * 0x1000, 80 * 480);
            }
            pc::outpw(0x3C4, 0x0F02);
        } else {
            pc::write_bytes(0xB800, 0, bytes.data(), 0x8000);
        }
    }
};

// The pixel rows drawing reaches: the screen's, but 25 rows of 14 on a Hercules card (the
// last two pixel rows lie in video memory below the 348 shown).
int frame_height() {
    SfInfo i;
    sf_info(&i);
    if (i.adapter == SF_ADAPTER_HERCULES) return std::max(i.rows * i.cell_height, 348);
    return i.screen_height;
}

// The video memory of the two-colour adapters, for the pixels below the picture shown.
std::vector<std::uint8_t> video_memory() {
    std::vector<std::uint8_t> m(0x8000);
    pc::read_bytes(0xB800, 0, m.data(), m.size());
    return m;
}

// A pixel before the operation: from the picture, or below it from the Hercules memory.
int pixel_before(const pc::Frame& f, const std::vector<std::uint8_t>& memory, int x, int y) {
    if (y < f.height) return f.pixels[static_cast<std::size_t>(y * f.width + x)];
    const std::size_t at = static_cast<std::size_t>((y & 3) * 0x2000 + (y >> 2) * 90 + x / 8);
    return (memory[at] >> (7 - x % 8)) & 1;
}

struct Rectangle {
    int x, y, w, h, d;
};

// Graphics: pixel rectangles, some with ends inside a byte; d is the distance moved.
const Rectangle kPixelCases[] = {
    {0, 0, 10000, 10000, -14}, // the whole screen up by a cell (cut to the screen)
    {0, 16, 640, 200, 16},     // whole rows down
    {3, 5, 77, 40, -3},        // both ends inside a byte
    {8, 5, 5, 30, 7},          // inside one byte
    {16, 2, 64, 20, -25},      // further than it is high: all cleared
    {100, 300, 31, 1, 0},      // moved onto itself
};

TEST_F(Scroll, EveryGraphicsAdapterMovesThePixelsAndClearsWhatIsUncovered) {
    for (const char* profile : {"vga", "ega", "cga", "hercules", "toshiba-t3100"}) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(open(profile));
        for (int colours : {0x1E, 0x70}) { // a dark and a light background
            unsigned seed = 1;
            for (const Rectangle& c : kPixelCases) {
                for (bool clear_only : {false, true}) {
                    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " +
                                 std::to_string(colours) + (clear_only ? " clear" : " scroll"));
                    noise(seed++);
                    sf_colors_set(colours & 15, colours >> 4, -1);
                    const pc::Frame before = pc::decode_frame(false);
                    const std::vector<std::uint8_t> memory = video_memory();
                    if (clear_only)
                        sf_rect_clear(c.x, c.y, c.w, c.h);
                    else
                        sf_scroll_v(c.d, c.x, c.y, c.w, c.h);
                    const pc::Frame after = pc::decode_frame(false);
                    const SfInfo i = info();
                    const bool planar = i.adapter == SF_ADAPTER_EGA || i.adapter == SF_ADAPTER_VGA;
                    const int bg = planar ? colours >> 4 : (colours >> 4) == 7 ? 1 : 0;
                    const int x1 = std::min(c.x + c.w, static_cast<int>(i.screen_width));
                    const int y1 = std::min(c.y + c.h, frame_height());
                    int wrong = 0;
                    for (int y = 0; y < before.height && wrong < 3; ++y) {
                        for (int x = 0; x < before.width; ++x) {
                            int want = pixel(before, x, y);
                            if (x >= c.x && x < x1 && y >= c.y && y < y1) {
                                const int src = clear_only ? -1 : y - c.d;
                                want = src >= c.y && src < y1 ? pixel_before(before, memory, x, src)
                                                              : bg;
                            }
                            if (pixel(after, x, y) != want && wrong++ < 3)
                                ADD_FAILURE() << "pixel " << x << "," << y << " is "
                                              << pixel(after, x, y) << ", not " << want;
                        }
                    }
                }
            }
        }
        sf_close();
    }
}

// The 25 rows of 14 pixels on a Hercules card need 350 pixel rows of the 348 shown: the last
// row is drawn whole into video memory, so a letter that scrolls up from it keeps its
// descender.
TEST_F(Scroll, HerculesLastRowScrollsUpWithItsDescenders) {
    ASSERT_TRUE(open("hercules"));
    ASSERT_EQ(info().rows, 25);
    sf_set_flags(SF_FLAG_CONTROLS);
    sf_goto(1, 24);
    sf_putc('p');
    const std::string drawn_on_row_24 = picture(0, 23 * 14, 8, 14);
    ASSERT_NE(drawn_on_row_24.substr(12 * 9), "........\n........\n"); // its descender
    sf_rect_clear(0, 0, 720, 350);
    sf_goto(1, 25);
    sf_putc('p');
    sf_putc('\n'); // on the last row: everything up one row
    EXPECT_EQ(picture(0, 23 * 14, 8, 14), drawn_on_row_24);
}

TEST_F(Scroll, TextModeMovesTheCellsAndBlanksWhatIsUncovered) {
    for (const char* profile : {"mda", "vga"}) {
        SCOPED_TRACE(profile);
        ASSERT_TRUE(open(profile, 0));
        const Rectangle cases[] = {
            {0, 0, 80, 25, -1}, {5, 3, 20, 10, 2}, {79, 0, 1, 25, -30}, {10, 10, 10, 1, 0}};
        unsigned seed = 1;
        for (const Rectangle& c : cases) {
            for (bool clear_only : {false, true}) {
                SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
                noise(seed++);
                sf_colors_set(0xE, 0x1, -1);
                const pc::TextScreen before = text_screen();
                if (clear_only)
                    sf_rect_clear(c.x, c.y, c.w, c.h);
                else
                    sf_scroll_v(c.d, c.x, c.y, c.w, c.h);
                const pc::TextScreen after = text_screen();
                for (int row = 0; row < 25; ++row) {
                    for (int col = 0; col < 80; ++col) {
                        std::uint16_t want = cell(before, col, row);
                        if (col >= c.x && col < c.x + c.w && row >= c.y && row < c.y + c.h) {
                            const int src = clear_only ? -1 : row - c.d;
                            want = src >= c.y && src < c.y + c.h ? cell(before, col, src)
                                                                 : std::uint16_t{0x1E20};
                        }
                        ASSERT_EQ(cell(after, col, row), want) << col << "," << row;
                    }
                }
            }
        }
        sf_close();
    }
}

} // namespace
