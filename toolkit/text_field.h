// Text fields: the toolkit's text editor (dialog text fields, the inline editor of editable
// list boxes, the file dialog's path) and, read-only and word-wrapped, the renderer of static
// texts. The text is a chain of paragraphs (CR LF between them in the text set and got), shown
// one a row from the top of the field, or over several rows with word-wrap. One paragraph
// holds the cursor; the field scrolls sideways by whole characters. A character may take
// several bytes in a screen font; the cursor moves by the lengths the drawing layer reports.
#pragma once

#include "toolkit/events.h"
#include "toolkit/ports.h"

#include <cstdint>

// True when the character at `p` separates words. The default: a one-byte character with a
// code from 0 to 32.
using SeparatorTest = bool (*)(const char* p);

struct Paragraph {
    Paragraph* next = nullptr;
    Paragraph* prev = nullptr;
    int16_t rows = 1;     // rows taken: 1, or more when wrapped
    char* text = nullptr; // NUL-terminated
    int length = 0;       // bytes of text
    int room = 0;         // bytes the buffer holds besides the NUL
};

struct TextField {
    Port* port = nullptr; // the port current when the field was made; drawing happens there
    Rect field;           // pixels, local to the port
    Rect text_rect;       // layout rectangle: its left edge moves left as the field scrolls;
                          // right - left is the wrap width when right is not 0
    int16_t text_mode = 0;
    int16_t fg = 0;
    int16_t bg = 0;
    int16_t attr = 0;
    uint8_t framed = 0;    // a frame one cell outside the field rectangle
    uint8_t word_wrap = 0; // paragraphs wrap at word boundaries within the wrap width
    SeparatorTest separator = nullptr;
    Paragraph* top = nullptr;   // first paragraph shown
    Paragraph* first = nullptr; // first paragraph of the text
    uint32_t total_length = 0;  // bytes of text, 2 for each paragraph break
    uint8_t ends_with_break = 0;
    Paragraph* cursor_par = nullptr;
    int cursor_offset = 0; // byte offset of the cursor in its paragraph
    int cursor_column = 0; // visible column of the cursor (0 = the first visible column)
    uint8_t focused = 0;
    uint8_t cursor_shown = 0;
    uint32_t next_blink = 0; // tick at which the cursor toggles
    Rect cursor_rect;        // the caret, drawn by inversion
    char* label = nullptr;   // without its "%" mark
    int16_t label_y = 0;
    int16_t label_x = 0;
    uint8_t hot_key = 0;
    uint8_t hot_key_pos = 0;
    int visible_rows = 0;
    int cursor_row = 0;
    // Byte offset of each character of the cursor paragraph, plus one past the last
    // (columns + 1 entries), rebuilt from the start of the paragraph after each edit.
    int* columns = nullptr;
    int column_count = 0; // characters of the cursor paragraph
    int column_room = 0;
    int visible_columns = 0;
    int first_column = 0;        // characters scrolled off to the left
    int first_column_offset = 0; // byte offset of the first visible column
    int16_t line_height = 0;
    int16_t char_width = 0;
    int redraw_margin = 6;
    uint8_t disabled = 0;
};

// The largest text that ed_get_text hands out: 65500 bytes (error 219 above). Typing beyond it
// is refused with a beep, so that what is typed can always be read back.
constexpr uint32_t kTextFieldLimit = 65500;
// Ticks between two toggles of the cursor.
constexpr int kCursorBlinkTicks = 6;

// Makes a text field. Unless `in_pixels`, the rectangles and the label position are in
// character cells and the field grows downwards by cell heights until one row fits. `reserved`
// is not used. Null with error 206 (no visible column, beep) or 101.
TextField* ed_new(const Rect& field, bool in_pixels, bool framed, const Rect& text_rect,
                  int reserved, int text_mode, int fg, int bg, int attr, bool word_wrap,
                  const char* text, const char* label, int label_y, int label_x);
void ed_free(TextField* field);
void ed_draw(TextField* field);
// Show the cursor and start blinking, or hide it.
void ed_focus(TextField* field);
void ed_unfocus(TextField* field);
// Redraw dimmed (attribute 64) or normal.
void ed_disable(TextField* field);
void ed_enable(TextField* field);
// When focused and the blink time has come: toggles the cursor, next toggle 6 ticks ahead.
void ed_idle(TextField* field);
// A left button press at the event's point (screen coordinates): the cursor goes to the
// nearest character boundary once the button is released. Error 208 (beep) when unfocused.
void ed_click(TextField* field, const Event& event);
// A key event. Error 209 (beep) when unfocused.
void ed_key(TextField* field, const Event& event);
// Inserts bytes at the cursor as if typed (characters 0 and 26 are skipped). Error 211 (beep)
// when unfocused; a beep when the text would pass kTextFieldLimit.
void ed_insert(TextField* field, const char* text);

// A new copy of the whole text (mem_free it): paragraphs joined with CR LF, a final CR LF when
// the text set had one. Null with error 219 when it would be 65501 bytes or longer, 101.
char* ed_get_text(const TextField* field);
// Replaces the text; a CR, optionally followed by LF, ends a paragraph. Error 210 (beep) while
// focused; on 101 the old text stays. The view goes back to the start.
bool ed_set_text(TextField* field, const char* text);

void ed_get_rect(const TextField* field, Rect* rect);
// New field rectangle (pixels); false with error 206 when no column fits.
bool ed_set_rect(TextField* field, const Rect& rect);
const char* ed_get_label(const TextField* field);
bool ed_set_label(TextField* field, const char* label, int label_y, int label_x);
void ed_set_separator(TextField* field, SeparatorTest test);

// Draws `text` in a temporary field over `cells` and frees it (dialog static texts). False
// when it could not be made (101).
bool draw_static_text(const Rect& cells, int text_mode, int fg, int bg, int attr, bool word_wrap,
                      const char* text);
