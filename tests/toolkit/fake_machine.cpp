/*
 * Draws what the toolkit asks for into a grid of 80 by 30 character cells and plays back queued
 * keys and mouse states, so that a test can compare text instead of pixels. install() registers
 * the object as both display and hardware and then sets up the port and the windows, so it comes
 * before any toolkit call that draws. Symbols, characters, text and clears go through put(), which
 * clips to the viewport and turns pixels into cells; inversions, scrolls and saved rectangles work
 * on the grids directly. The attribute and background colour are kept between calls, so a drawing
 * call depends on what was set before it.
 */
#include "fake_machine.h"

#include "toolkit/colours.h"
#include "toolkit/ports.h"
#include "toolkit/windows.h"

#include <cstring>

// The mapping goes one way only: many indices share a letter (33 to 35 and 65 all give '^'), so a
// letter on the screen does not tell which symbol was drawn. An index without a case shows as '?'.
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
    // Controls: radio buttons "()" off, "(@" on; check boxes "[]" off, "[X" on.
    case 41:
    case 43:
        return '(';
    case 42:
        return ')';
    case 44:
        return '@';
    case 45:
    case 47:
        return '[';
    case 46:
        return ']';
    case 48:
        return 'X';
    // Push buttons: corners "/" and "\", edges "~" (ordinary) or "&" (default), sides "{}".
    case 49:
    case 56:
    case 76:
    case 83:
        return '/';
    case 51:
    case 54:
    case 78:
    case 81:
        return '\\';
    case 50:
    case 55:
        return '&';
    case 77:
    case 82:
        return '~';
    case 52:
    case 79:
        return '{';
    case 53:
    case 80:
        return '}';
    // Text field and list box frames: corners and sides ";", top and bottom '"'.
    case 57:
    case 59:
    case 60:
    case 61:
    case 62:
    case 64:
        return ';';
    case 58:
    case 63:
        return '"';
    // Scroll bars: arrows, track, thumb.
    case 65:
        return '^';
    case 66:
        return ':';
    case 67:
        return 'v';
    case 69:
        return '<';
    case 70:
        return '.';
    case 71:
        return '>';
    case 68:
    case 72:
        return 'O';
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

FakeMachine::FakeMachine()
    : grid_(kRows, std::string(kColumns, ' ')), inverted_(kRows, std::vector<char>(kColumns, 0)),
      attrs_(kRows, std::vector<unsigned>(kColumns, 0)) {}

// The toolkit holds plain pointers to this object, so both are cleared before it goes. They are
// cleared whichever machine is installed, so end one machine's life before installing the next.
FakeMachine::~FakeMachine() {
    tk_internal::set_display(nullptr);
    tk_internal::set_hardware(nullptr);
}

// The machine is registered first so that the set-up calls at the end already find it, and the
// mouse answer is fixed before the window system starts.
void FakeMachine::install(bool mouse) {
    tk_internal::set_display(this);
    tk_internal::set_hardware(this);
    vector_usable = mouse;
    Colours table[kColourPairs];
    for (int k = 0; k < kColourPairs; ++k)
        table[k] = Colours{0, 7};
    // These follow the loop, which would overwrite them. Each differs from the common pair and
    // from the other two.
    table[kDesktopColours] = Colours{15, 1};
    table[kAlertColours] = Colours{15, 4};
    table[kDialogColours] = Colours{0, 2};
    colour_table_set(table);
    // Height goes before width here, unlike in the viewport calls: 30 * 16 = 480 pixels high, 80 *
    // 8 = 640 wide.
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

std::string FakeMachine::inverted_row(int r) const {
    std::string s(kColumns, ' ');
    for (int c = 0; c < kColumns; ++c) {
        if (inverted_[r][c]) s[c] = '*';
    }
    return s;
}

// Takes pixels and writes one cell: x 20, y 40 becomes column 2, row 2. The count goes up before
// clipping, so characters that fall outside still count as drawn.
void FakeMachine::put(int x, int y, char c) {
    ++drawn;
    // The right and bottom edges are exclusive. This test must come before the division, which
    // rounds towards zero and would turn x = -5 into column 0.
    if (x < vx_ || y < vy_ || x >= vx_ + vw_ || y >= vy_ + vh_) return;
    int col = x / kCellW, r = y / kCellH;
    if (col < 0 || r < 0 || col >= kColumns || r >= kRows) return;
    grid_[r][col] = c;
    attrs_[r][col] = attr_;
}

// The first matching key wins, not the longest, so a key that begins another key must stand after
// it in units. Needs at least one byte of text, since without a match the first byte stands for
// itself.
std::pair<std::size_t, char> FakeMachine::unit_at(const char* text, std::size_t length) const {
    for (const auto& [key, picture] : units) {
        // An empty key would match with size 0, and the loops that add the size to their index
        // would never end.
        if (!key.empty() && key.size() <= length && std::memcmp(text, key.data(), key.size()) == 0)
            return {key.size(), picture};
    }
    return {1, text[0]};
}

int FakeMachine::text_unit(const char* text) {
    if (!*text) return 0;
    return static_cast<int>(unit_at(text, std::strlen(text)).first);
}

// Attribute bit 4 doubles the width, so three single-byte characters take 6 columns with it and 3
// without.
int FakeMachine::text_columns(const char* text, std::size_t length, unsigned attr) {
    int columns = 0;
    for (std::size_t i = 0; i < length;) {
        i += unit_at(text + i, length - i).first;
        columns += attr & 4 ? 2 : 1;
    }
    return columns;
}

// Clipping applies to put(), to the reset of inversion in rect_clear() and to rect_invert().
// Scrolling, saving and restoring do not look at the viewport.
void FakeMachine::viewport_set(int x, int y, int width, int height) {
    vx_ = x < 0 ? 0 : x;
    vy_ = y < 0 ? 0 : y;
    vw_ = width;
    vh_ = height;
}

void FakeMachine::symbol(int index, int x, int y, unsigned attr) {
    attr_ = attr;
    put(x, y, symbol_letter(index));
}

void FakeMachine::char_at(int ch, int x, int y, unsigned attr) {
    attr_ = attr;
    put(x, y, static_cast<char>(ch));
}

// Uses the attribute left by the last attr_set(), symbol() or char_at(). With bit 4 the step is 16
// pixels: "AB" at x = 0 lands in columns 0 and 2, column 1 keeps its old content, and the result
// is 32. The returned x advances over clipped characters too.
int FakeMachine::text_at(int x, int y, const char* text, std::size_t length, int font) {
    const int step = attr_ & 4 ? 2 * kCellW : kCellW;
    for (std::size_t i = 0; i < length; x += step) {
        // Only a font above 0 knows the multi-byte units; otherwise each byte is a character. A
        // unit reaches put() once, so it adds one to drawn whatever its length.
        auto [size, picture] =
            font > 0 ? unit_at(text + i, length - i) : std::pair<std::size_t, char>{1, text[i]};
        put(x, y, picture);
        i += size;
    }
    return x;
}

// The request is recorded as asked, before any clipping, so inversions may hold boxes that changed
// no cell.
void FakeMachine::rect_invert(int x, int y, int width, int height) {
    inversions.push_back({x, y, width, height});
    // A cell counts as inverted when the rectangle covers it whole (and lies in the viewport).
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            int cx = c * kCellW, cy = r * kCellH;
            // With x = 4 and width = 16 only column 1 (pixels 8 to 15) is covered; columns 0 and 2
            // are cut and stay as they were.
            if (cx >= x && cx + kCellW <= x + width && cy >= y && cy + kCellH <= y + height &&
                cx >= vx_ && cy >= vy_ && cx + kCellW <= vx_ + vw_ && cy + kCellH <= vy_ + vh_)
                inverted_[r][c] ^= 1;
        }
    }
}

// A positive dx moves to the right by whole cells; less than 8 pixels moves nothing. With dx = 16
// over columns 0 to 4, columns 2 to 4 take the old 0 to 2.
void FakeMachine::scroll_h(int dx, int x, int y, int width, int height) {
    ++scrolls_h;
    const int c0 = x / kCellW, c1 = (x + width) / kCellW, shift = dx / kCellW;
    for (int r = y / kCellH; r < (y + height) / kCellH && r < kRows; ++r) {
        // Source and target overlap, so the old row is copied first; reading from the live row
        // would repeat cells already moved.
        std::string text = grid_[r];
        std::vector<char> inv = inverted_[r];
        for (int c = c0; c < c1 && c < kColumns; ++c) {
            int from = c - shift;
            if (from < c0 || from >= c1) continue;
            grid_[r][c] = text[from];
            inverted_[r][c] = inv[from];
        }
    }
}

void FakeMachine::scroll_v(int dy, int x, int y, int width, int height) {
    ++scrolls_v;
    const int r0 = y / kCellH, r1 = (y + height) / kCellH, shift = dy / kCellH;
    std::vector<std::string> text = grid_;
    std::vector<std::vector<char>> inv = inverted_;
    for (int r = r0; r < r1 && r < kRows; ++r) {
        int from = r - shift;
        // Rows whose source lies outside the rectangle keep their old content; filling the
        // uncovered strip is left to the caller.
        if (from < r0 || from >= r1) continue;
        for (int c = x / kCellW; c < (x + width) / kCellW && c < kColumns; ++c) {
            grid_[r][c] = text[from][c];
            inverted_[r][c] = inv[from][c];
        }
    }
}

void FakeMachine::rect_clear(int x, int y, int width, int height) {
    const long drawn_before = drawn;
    for (int py = y; py < y + height; py += kCellH) {
        for (int px = x; px < x + width; px += kCellW) {
            // The background colour becomes one hex digit, 12 giving 'C', so a cleared area shows
            // its colour in the text.
            put(px, py, kHex[bg_ & 15]);
            // A cleared cell shows no inversion any more.
            int col = px / kCellW, r = py / kCellH;
            if (px >= vx_ && py >= vy_ && px < vx_ + vw_ && py < vy_ + vh_ && col >= 0 && r >= 0 &&
                col < kColumns && r < kRows)
                inverted_[r][col] = 0;
        }
    }
    // put() counted every cell, but a clear is not a drawn character, so the count goes back.
    drawn = drawn_before;
}

// One byte a cell plus the 4 that save_rect() leaves in front: 80 by 48 pixels need 10 * 3 + 4 =
// 34. Both must change together.
uint32_t FakeMachine::save_size(int width, int height) {
    return static_cast<uint32_t>((width / kCellW) * (height / kCellH) + 4);
}

// The size goes into the first two bytes, so restore_rect() needs only a position. Only the text
// is kept, not inversions or attributes.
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

// Removes the key together with its shift state, so shift_state() has to be asked before this
// call.
uint16_t FakeMachine::key_read() {
    if (keys_.empty()) return 0;
    uint16_t w = keys_.front().first;
    keys_.pop_front();
    return w;
}

int FakeMachine::console_key() {
    // Taken before the key is handed over, so it shows the row as it stood when the program asked.
    row_at_key = grid_[key_row];
    if (console_keys.empty()) return 0x1A;
    int k = console_keys.front();
    console_keys.pop_front();
    return k;
}

// A whole click: press and release are counted at once. Button must be 0 or 1, the two entries
// there are. Only the last position is kept, so two presses report a count of 2 at the second
// place.
void FakeMachine::press(int button, int y, int x) {
    presses_[button].count++;
    presses_[button].x = static_cast<int16_t>(x);
    presses_[button].y = static_cast<int16_t>(y);
    presses_[button].releases++;
}

void FakeMachine::queue_mouse(uint16_t held, int y, int x, int times) {
    mouse_queue.push_back({held, static_cast<int16_t>(y), static_cast<int16_t>(x), times});
}

// The clock moves before the state is chosen, so a loop that waits for a time while polling the
// mouse comes to its end.
void FakeMachine::mouse_state(uint16_t* b, int16_t* x, int16_t* y) {
    ++state_queries;
    now += ticks_per_query;
    if (!mouse_queue.empty()) {
        MouseState& s = mouse_queue.front();
        buttons = s.buttons;
        mouse_x = s.x;
        mouse_y = s.y;
        // The values are copied out before this, because the reference dies with the entry. An
        // entry with times = 3 serves three queries, and one with 0 still serves one.
        if (--s.times <= 0) mouse_queue.pop_front();
        held_after_queue_ = 0;
    } else if (buttons != 0 && ++held_after_queue_ > 100000) {
        // A loop that never ends on its own: let go of the button so that the test fails
        // instead of hanging.
        runaway = true;
        buttons = 0;
    }
    *b = buttons;
    *x = mouse_x;
    *y = mouse_y;
}

// Reading uses up the count but not the position: a second call gives 0 with the same place.
// Releases have their own count, which this leaves alone.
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
    // The size is taken from the member, since an array parameter is only a pointer and its sizeof
    // would be too small.
    std::memcpy(shape_masks, masks, sizeof shape_masks);
}
