// Text fields on the stand-in machine: key sequences to bytes, cursor and scrolling, what is
// drawn, clicks, blinking, static texts and the limits.
#include "toolkit/events.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include "window_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

Event key_event(uint16_t word) {
    Event e;
    e.kind = kEvKey;
    e.word1 = word;
    return e;
}

// Types a key script: plain characters, and <Name> for the keys that are not.
void type(TextField* f, const std::string& script) {
    static const struct {
        const char* name;
        uint16_t word;
    } named[] = {{"<Left>", 0x4B00},      {"<Right>", 0x4D00}, {"<Home>", 0x4700},
                 {"<End>", 0x4F00},       {"<Del>", 0x5300},   {"<CtrlLeft>", 0x7300},
                 {"<CtrlRight>", 0x7400}, {"<Up>", 0x4800},    {"<Down>", 0x5000},
                 {"<BS>", 0x0E08},        {"<Enter>", 0x1C0D}, {"<CtrlBS>", 0x0E7F},
                 {"<Nul>", 0x0300},       {"<CtrlZ>", 0x2C1A}};
    // At a '<' the names are tried in turn; if none fits, the '<' is typed as an ordinary
    // character. A name sends a BIOS word, scan code in the high byte and character in the low
    // one; plain characters go with scan code 0. The cast to unsigned char keeps bytes from 0x80
    // up from being sign-extended into the high byte.
    for (std::size_t i = 0; i < script.size();) {
        bool found = false;
        if (script[i] == '<') {
            for (const auto& k : named) {
                if (script.compare(i, std::strlen(k.name), k.name) == 0) {
                    ed_key(f, key_event(k.word));
                    i += std::strlen(k.name);
                    found = true;
                    break;
                }
            }
        }
        if (!found) ed_key(f, key_event(static_cast<unsigned char>(script[i++])));
    }
}

std::string text_of(const TextField* f) {
    // ed_get_text hands over a string that the caller frees with mem_free. It returns null when
    // the text is too long to be read back, which shows here as "<null>".
    char* t = ed_get_text(f);
    std::string s = t ? t : "<null>";
    mem_free(t);
    return s;
}

class TextFieldTest : public WindowFixture {
protected:
    // A field of `columns` x `rows` cells at local cell (1, 1), screen font 1, colours 0 on 3.
    TextField* field(int columns, const char* text, int rows = 1, bool wrap = false) {
        // The first flag tells whether the rectangle is in pixels; false means window cells, given
        // as top, left, bottom, right. The new field has no focus, and keys are refused until
        // ed_focus is called.
        TextField* f =
            ed_new(Rect{1, 1, static_cast<int16_t>(1 + rows), static_cast<int16_t>(1 + columns)},
                   false, false, Rect{}, 0, 1, 0, 3, 0, wrap, text, nullptr, 0, 0);
        EXPECT_NE(f, nullptr);
        return f;
    }
    // The field's cells on screen, row by row.
    std::string shown(const TextField* f) const {
        // An empty cell of the field shows as '3', the number of its background colour, so
        // "abc3333333" is three letters and seven painted cells. Window cells outside the field
        // show as '1'.
        std::string s;
        for (int r = 0; r < f->visible_rows; ++r) {
            if (r) s += "|";
            s += m.row(kTop + 1 + r).substr(kLeft + 1, f->visible_columns);
        }
        return s;
    }
};

struct KeyCase {
    const char* what;
    const char* text;
    int columns;
    const char* keys;
    const char* result;
    int cursor;       // character index in the cursor paragraph
    int first_column; // characters scrolled off to the left
    const char* view; // the field's cells
};

// Two cases traced at 5 columns: after 7 typed characters the cursor sits in the last column, 4,
// so first_column is 7 - 4 = 3 and the view is "defg3". After End on 10 characters first_column is
// 6; the fourth Left brings the cursor to 6, and since one column must stay visible to its left,
// first_column becomes 5.
TEST_F(TextFieldTest, KeySequencesGiveBytesCursorAndScrolling) {
    // clang-format off
    const KeyCase cases[] = {
        {"typing", "", 10, "abc", "abc", 3, 0, "abc3333333"},
        {"typing in the middle", "ad", 10, "<Right>bc", "abcd", 3, 0, "abcd333333"},
        {"nothing before the start", "ab", 10, "<Left><Left>", "ab", 0, 0, "ab33333333"},
        {"nothing after the end", "ab", 10, "<End><Right><Right>", "ab", 2, 0, "ab33333333"},
        {"Home and End", "abc", 10, "<End>x<Home>y", "yabcx", 1, 0, "yabcx33333"},
        // In the last visible column the text moves left by one column.
        {"typing past the right edge", "", 5, "abcdefg", "abcdefg", 7, 3, "defg3"},
        {"Home scrolls back", "", 5, "abcdefg<Home>", "abcdefg", 0, 0, "abcde"},
        {"End scrolls to the last column", "abcdefghij", 5, "<End>", "abcdefghij", 10, 6,
         "ghij3"},
        {"Right in the last column scrolls", "abcdefghij", 5, "<Right><Right><Right><Right><Right>",
         "abcdefghij", 5, 1, "bcdef"},
        // One column stays visible left of the cursor.
        {"Left near the left edge scrolls back", "abcdefghij", 5, "<End><Left><Left><Left><Left>",
         "abcdefghij", 6, 5, "fghij"},
        {"Left near the left edge scrolls back again", "abcdefghij", 5,
         "<End><Left><Left><Left><Left><Left>", "abcdefghij", 5, 4, "efghi"},
        {"Backspace", "abc", 10, "<End><BS><BS>", "a", 1, 0, "a333333333"},
        {"Backspace at the start", "abc", 10, "<BS>", "abc", 0, 0, "abc3333333"},
        {"Backspace in a scrolled field", "", 5, "abcdefg<Left><Left><Left><BS>", "abcefg", 3, 2,
         "cefg3"},
        {"Delete", "abc", 10, "<Right><Del>", "ac", 1, 0, "ac33333333"},
        {"Ctrl+Backspace deletes under the cursor", "abc", 10, "<CtrlBS>", "bc", 0, 0,
         "bc33333333"},
        {"Delete at the end", "abc", 10, "<End><Del>", "abc", 3, 0, "abc3333333"},
        {"Ctrl+Right from the middle of a word", "one two  three", 20, "<Right><CtrlRight>",
         "one two  three", 4, 0, "one two  three333333"},
        {"Ctrl+Right over two blanks", "one two  three", 20, "<CtrlRight><CtrlRight>",
         "one two  three", 9, 0, "one two  three333333"},
        {"Ctrl+Left", "one two  three", 20, "<End><CtrlLeft><CtrlLeft>", "one two  three", 4, 0,
         "one two  three333333"},
        {"Ctrl+Left from a word's start", "one two", 20, "<End><Left><Left><Left><CtrlLeft>",
         "one two", 0, 0, "one two3333333333333"},
        {"NUL and Ctrl+Z are ignored", "", 10, "a<Nul><CtrlZ>b", "ab", 2, 0, "ab33333333"},
        {"Up and Down do nothing", "ab", 10, "<Right><Up><Down>", "ab", 1, 0, "ab33333333"},
        {"Enter splits the paragraph", "abcd", 10, "<Right><Right><Enter>", "ab\r\ncd", 0, 0,
         "cd33333333"},
        {"Backspace does not join paragraphs", "ab\r\ncd", 10, "<Right><Right><Enter><BS>",
         "ab\r\n\r\ncd", 0, 0, "3333333333"},
    };
    // clang-format on
    for (const KeyCase& c : cases) {
        TextField* f = field(c.columns, c.text);
        ASSERT_NE(f, nullptr) << c.what;
        ed_draw(f);
        ed_focus(f);
        type(f, c.keys);
        EXPECT_EQ(text_of(f), c.result) << c.what;
        // cursor_offset is in bytes, and columns[i] is the byte where character i starts. Counting
        // the characters that start before the cursor turns the offset into the index the table
        // expects.
        int index = 0;
        while (index < f->column_count && f->columns[index] < f->cursor_offset)
            ++index;
        EXPECT_EQ(index, c.cursor) << c.what;
        EXPECT_EQ(f->first_column, c.first_column) << c.what;
        EXPECT_EQ(f->cursor_column, c.cursor - c.first_column) << c.what;
        EXPECT_EQ(shown(f), c.view) << c.what;
        // What the edits drew matches a drawing from scratch.
        ed_unfocus(f);
        ed_draw(f);
        EXPECT_EQ(shown(f), c.view) << c.what << ", drawn again";
        ed_free(f);
    }
}

TEST_F(TextFieldTest, ParagraphsComeBackAsTheyWentIn) {
    TextField* f = field(10, "one\r\ntwo\r\n", 3);
    // A line break at the end of the text closes the second paragraph and doesn't open a third,
    // yet it is given back on reading. total_length counts the breaks as well: 3 + 2 + 3 + 2 = 10.
    EXPECT_EQ(f->first->next->next, nullptr);
    EXPECT_EQ(text_of(f), "one\r\ntwo\r\n");
    EXPECT_EQ(f->total_length, 10u);
    ed_draw(f);
    EXPECT_EQ(shown(f), "one3333333|two3333333|3333333333");
    ASSERT_TRUE(ed_set_text(f, "a\rb\r\n\r\nc"));
    EXPECT_EQ(text_of(f), "a\r\nb\r\n\r\nc"); // a lone CR ends a paragraph too
    ASSERT_TRUE(ed_set_text(f, ""));
    EXPECT_EQ(text_of(f), "");
    ed_focus(f);
    const int beeps = m.beeps;
    // Text can't be replaced while the field has the focus: the call beeps, sets 210 and leaves
    // the text alone. Tests that set a new text later on unfocus first.
    EXPECT_FALSE(ed_set_text(f, "x"));
    EXPECT_EQ(tk_error(), 210);
    EXPECT_EQ(m.beeps, beeps + 1);
    EXPECT_EQ(text_of(f), "");
    ed_free(f);
}

TEST_F(TextFieldTest, EnterOnTheLastRowMovesTheTopDown) {
    TextField* f = field(10, "one\r\ntwo", 2);
    ed_draw(f);
    ed_focus(f);
    ed_click(f, [] {
        Event e;
        e.kind = kEvLeftDown;
        // The field's first row starts at pixel 32 + 16 = 48, so 68 is in the second row, and x 40
        // is three cells right of the field's left edge at 16.
        e.word1 = 32 + 16 + 16 + 4; // second row
        e.word2 = 8 + 8 + 8 * 3;    // after "two"
        return e;
    }());
    EXPECT_EQ(f->cursor_par, f->first->next);
    EXPECT_EQ(f->cursor_offset, 3);
    // Enter makes a third paragraph in a field of two rows, so the top moves from "one" to "two"
    // to keep the cursor in view.
    type(f, "<Enter>x");
    EXPECT_EQ(text_of(f), "one\r\ntwo\r\nx");
    EXPECT_EQ(f->top, f->first->next);
    EXPECT_EQ(shown(f), "two3333333|x333333333");
    ed_free(f);
}

TEST_F(TextFieldTest, AMultiByteCharacterIsOneCharacter) {
    // The fake machine treats each of these byte pairs as one character, so bytes and columns
    // differ: "ke=t" has 4 bytes and 3 columns, and the cursor after "e=" is at offset 3.
    m.units = {{"e=", 'E'}, {"a\xB4", 'A'}};
    TextField* f = field(10, "ke=t");
    ed_draw(f);
    EXPECT_EQ(shown(f), "kEt3333333");
    ed_focus(f);
    type(f, "<Right><Right>");
    EXPECT_EQ(f->cursor_offset, 3); // over the two bytes of "e="
    type(f, "<BS>");
    EXPECT_EQ(text_of(f), "kt");
    type(f, "e=");
    EXPECT_EQ(text_of(f), "ke=t");
    EXPECT_EQ(f->column_count, 3); // the second byte joined the first
    EXPECT_EQ(f->cursor_offset, 3);
    EXPECT_EQ(shown(f), "kEt3333333");
    type(f, "<Left><Del>");
    EXPECT_EQ(text_of(f), "kt");
    // Typing the first half in front of a lone second half makes one character of them; the
    // cursor goes after it.
    ed_unfocus(f);
    ASSERT_TRUE(ed_set_text(f, "\xB4x"));
    ed_focus(f);
    type(f, "a");
    EXPECT_EQ(text_of(f), "a\xB4x");
    // An offset of 1 would be inside the new two-byte character. The three bytes now form 2
    // columns.
    EXPECT_EQ(f->cursor_offset, 2);
    EXPECT_EQ(f->column_count, 2);
    ed_free(f);
}

TEST_F(TextFieldTest, AClickLandsOnTheNearestBoundary) {
    TextField* f = field(10, "abcdef");
    ed_draw(f);
    auto click_at = [&](int local_x) {
        Event e;
        e.kind = kEvLeftDown;
        e.word1 = 32 + 16 + 3;
        e.word2 = static_cast<uint16_t>(8 + 8 + local_x);
        // ed_click reads the mouse until the button is up, so the held reports and the release are
        // queued before the call.
        m.queue_mouse(1, e.word1, e.word2, 3); // held a little, then let go
        m.queue_mouse(0, e.word1, e.word2);
        ed_click(f, e);
    };
    const int beeps = m.beeps;
    click_at(10);
    EXPECT_EQ(tk_error(), 208);
    EXPECT_EQ(m.beeps, beeps + 1);
    ed_focus(f);
    m.mouse_queue.clear();
    const struct {
        int x;
        int offset;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {11, 1}, {12, 2}, {47, 6}, {79, 6}};
    // With cells 8 pixels wide the expected offset is (x + 4) / 8, capped at the text's 6
    // characters: 11 gives 1, 12 gives 2, and 79 would give 9 or more but ends at 6.
    for (const auto& c : cases) {
        click_at(c.x);
        EXPECT_EQ(f->cursor_offset, c.offset) << c.x;
        EXPECT_TRUE(m.mouse_queue.empty()) << "waits for the release";
    }
    ed_free(f);
}

TEST_F(TextFieldTest, TheCursorBlinksByInversion) {
    TextField* f = field(10, "ab");
    ed_draw(f);
    m.now = 1000;
    m.inversions.clear();
    ed_focus(f);
    // 2 pixels wide at the cursor, from 2 pixels above to 2 below the row.
    ASSERT_EQ(m.inversions.size(), 1u);
    // The box is x, y, width, height. The row starts at y 48 and is 16 high, so 2 more pixels
    // above and below give 46 and 20.
    EXPECT_EQ(m.inversions[0], (FakeMachine::Box{16, 46, 2, 20}));
    ed_idle(f);
    EXPECT_EQ(m.inversions.size(), 1u); // not yet
    // The cursor changes after 6 ticks: at 1006 and 1012, but not at 1011. Hiding inverts the same
    // box again, so an even number of inversions means the picture is back as it was; ed_unfocus
    // adds the fourth because the cursor is shown at that point.
    m.now = 1006;
    ed_idle(f);
    EXPECT_EQ(m.inversions.size(), 2u); // hidden
    EXPECT_FALSE(f->cursor_shown);
    m.now = 1011;
    ed_idle(f);
    EXPECT_EQ(m.inversions.size(), 2u);
    m.now = 1012;
    ed_idle(f);
    EXPECT_TRUE(f->cursor_shown);
    ed_unfocus(f);
    EXPECT_FALSE(f->cursor_shown);
    EXPECT_EQ(m.inversions.size(), 4u);
    m.now = 2000;
    ed_idle(f);
    EXPECT_EQ(m.inversions.size(), 4u); // an unfocused field does not blink
    ed_free(f);
}

TEST_F(TextFieldTest, RefusalsAndLimits) {
    int beeps = m.beeps;
    EXPECT_EQ(
        ed_new(Rect{10, 16, 40, 20}, true, false, Rect{}, 0, 1, 0, 3, 0, false, "", nullptr, 0, 0),
        nullptr); // 4 pixels: no column
    EXPECT_EQ(tk_error(), 206);
    EXPECT_EQ(m.beeps, ++beeps);
    TextField* f = field(10, "ab");
    ed_key(f, key_event('x'));
    EXPECT_EQ(tk_error(), 209);
    EXPECT_EQ(m.beeps, ++beeps);
    ed_insert(f, "x");
    EXPECT_EQ(tk_error(), 211);
    EXPECT_EQ(m.beeps, ++beeps);
    EXPECT_EQ(text_of(f), "ab");
    // 65500 bytes can be read back; what would pass that is refused with a beep.
    std::string big(65498, 'q');
    ASSERT_TRUE(ed_set_text(f, big.c_str()));
    ed_focus(f);
    // 65498 + 2 = 65500 just fits. The z would need 1 byte more and Enter 2, so both are refused,
    // with one beep each.
    type(f, "<End>xy");
    EXPECT_EQ(f->total_length, 65500u);
    EXPECT_EQ(m.beeps, beeps);
    type(f, "z<Enter>");
    EXPECT_EQ(m.beeps, beeps + 2);
    EXPECT_EQ(text_of(f), big + "xy");
    ed_unfocus(f);
    // A longer text can be set, but not read back.
    ASSERT_TRUE(ed_set_text(f, (big + "xyz").c_str()));
    tk_set_error(0);
    EXPECT_EQ(ed_get_text(f), nullptr);
    EXPECT_EQ(tk_error(), 219);
    ed_free(f);
}

TEST_F(TextFieldTest, InsertTakesTextAsTyped) {
    TextField* f = field(10, "", 3);
    ed_focus(f);
    // The literal is split because 'd' is a hex digit and would be read as part of \x1A. The pair
    // CR LF makes one paragraph break, and the Ctrl+Z is dropped.
    ed_insert(f, "ab\r\nc\x1A"
                 "d");
    EXPECT_EQ(text_of(f), "ab\r\ncd");
    ed_free(f);
}

TEST_F(TextFieldTest, StaticTextWrapsAtBlanksAndStopsAtTheBottom) {
    port_set(&w.port);
    // The blank where a line breaks isn't drawn: the tenth cell after "The quick" shows the fill
    // '5', not a space. The rectangle has three rows, so the rest of the text, "Second." included,
    // is left out.
    ASSERT_TRUE(draw_static_text(Rect{1, 1, 4, 11}, -1, 0, 5, 0, true,
                                 "The quick brown fox jumps over the lazy dog.\r\nSecond."));
    EXPECT_EQ(m.row(kTop + 1).substr(kLeft + 1, 10), "The quick5");
    EXPECT_EQ(m.row(kTop + 2).substr(kLeft + 1, 10), "brown fox5");
    EXPECT_EQ(m.row(kTop + 3).substr(kLeft + 1, 10), "jumps over");
    EXPECT_EQ(m.row(kTop + 4).substr(kLeft + 1, 10), std::string(10, '1')); // not drawn
    // A word longer than the width is cut at the width.
    ASSERT_TRUE(draw_static_text(Rect{6, 1, 8, 6}, -1, 0, 5, 0, true, "abcdefgh ij"));
    EXPECT_EQ(m.row(kTop + 6).substr(kLeft + 1, 5), "abcde");
    // "fgh ij" would need 6 cells where there are 5, so "ij" would go to a third row, which this
    // rectangle doesn't have.
    EXPECT_EQ(m.row(kTop + 7).substr(kLeft + 1, 5), "fgh55");
}

TEST_F(TextFieldTest, FrameLabelAndDimming) {
    TextField* f =
        ed_new(Rect{2, 10, 3, 20}, false, true, Rect{}, 0, 1, 0, 3, 0, false, "hi", "%Name", 2, 2);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->hot_key, 49); // N
    ed_draw(f);
    EXPECT_EQ(m.row(kTop + 1).substr(kLeft + 9, 12), ";\"\"\"\"\"\"\"\"\"\";");
    // The label covers local columns 2 to 5, three window cells follow, and the frame at 9 and 20
    // lies outside the field's 10 columns.
    EXPECT_EQ(m.row(kTop + 2).substr(kLeft + 2, 19), "Name111;hi33333333;");
    EXPECT_EQ(m.row(kTop + 3).substr(kLeft + 9, 12), ";\"\"\"\"\"\"\"\"\"\";");
    EXPECT_EQ(m.attr_at(kTop + 2, kLeft + 2), 9u);
    ed_disable(f);
    // Dimming shows as 64. The hot key letter goes from 9 to 72 = 64 + 8 and so loses the 1, while
    // the plain letters of label and text show 64 alone.
    EXPECT_EQ(m.attr_at(kTop + 2, kLeft + 2), 72u);
    EXPECT_EQ(m.attr_at(kTop + 2, kLeft + 3), 64u);
    EXPECT_EQ(m.attr_at(kTop + 2, kLeft + 11), 64u);
    ed_free(f);
}

} // namespace
