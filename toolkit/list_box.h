// List boxes: a scrolling list of text lines with one selected line, a frame, a label and a
// vertical scroll bar. An editable list box edits its selected line in place through an inline
// text field, adds lines with Down at the end or Shift+Insert and removes them with
// Shift+Delete or by leaving a line empty. Lines are numbered from 1.
#pragma once

#include "toolkit/events.h"
#include "toolkit/ports.h"

#include <cstdint>

struct Control;
struct TextField;
struct Window;

struct ListLine {
    ListLine* next = nullptr;
    ListLine* prev = nullptr;
    char* text = nullptr; // private copy, NUL-terminated
};

struct ListBox {
    Window* owner = nullptr;
    Rect rect; // the lines, in pixels, local to the owner
    int16_t text_mode = 0;
    int16_t fg = 0;
    int16_t bg = 0;
    int16_t attr = 0;
    int16_t line_height = 0;
    int16_t char_width = 0;
    Control* scroll_bar = nullptr; // vertical, just right of the rectangle
    uint8_t editable = 0;
    ListLine* first = nullptr;
    ListLine* last = nullptr;
    ListLine* top_line = nullptr; // line shown first
    int top_index = 0;            // its number
    int count = 0;
    int visible_lines = 1;
    int visible_columns = 0;
    int selected = 0;     // 0 when the list is empty
    int editing_line = 0; // line shown in the inline editor, 0 for none
    TextField* editor = nullptr;
    uint8_t focused = 0;
    uint8_t mark_shown = 0;
    uint8_t disabled = 0;
    uint8_t double_click = 0;  // the last click was a double click
    uint8_t click_pending = 0; // a first click waits for a second
    int last_click_line = 0;
    uint32_t last_click_time = 0;
    char* label = nullptr; // without its "%" mark
    int16_t label_y = 0;
    int16_t label_x = 0;
    uint8_t hot_key = 0;
    uint8_t hot_key_pos = 0;
    // The line last looked up by number, so that walks start near where they are needed.
    ListLine* cached = nullptr;
    int cached_index = 0;
};

// The most lines a list holds: its count and lb_selection are 16-bit numbers. Inserting into
// a full list is refused with a beep; the error code is left as it was.
constexpr int kListMaxLines = 32767;

// Makes a list box in `window`: rectangle and label position in character cells; a rectangle
// less than one line high is made one line high. Creates its scroll bar one cell wide just
// right of the rectangle (minimum 1, maximum 32767). Null with error 101.
ListBox* lb_new(Window* window, const Rect& cells, int text_mode, int attr, bool editable,
                const char* label, int label_y, int label_x);
// Frees the inline editor, the scroll bar (unless it went with its window), every line, the
// label and the record; draws nothing.
void lb_free(ListBox* list);
// Removes every line (error 218 and a beep while the mark is shown).
bool lb_clear(ListBox* list);
// Inserts a copy of `text`: position 0 appends, -1 inserts in byte-wise sorted order, n inserts
// before line n (a missing line n appends). Errors 215 (mark shown), 101; false with a beep
// when the list is full.
bool lb_insert(ListBox* list, int position, const char* text);
// Removes line n. Errors 216 (mark shown), 207 (no line n).
bool lb_delete(ListBox* list, int n);
// New text for line n. Error 207 (beep) when there is no line n; 101.
bool lb_replace(ListBox* list, int n, const char* text);
// A new copy of line n's text (mem_free it); for the line being edited, the editor's text.
// Null with 207 (no line n) or 101.
char* lb_get_text(ListBox* list, int n);
int lb_count(const ListBox* list);
// The selected line, negated when the last click was a double click; 0 when empty.
int lb_selection(const ListBox* list);
// Selects line n (1..count) and chooses the top line: on visible row `row` when 1 <= row <=
// visible lines, else as little scrolling as the line needs. Draws nothing. Error 212 while
// the mark is shown, 207 when there is no line n.
bool lb_select(ListBox* list, int n, int row);
// Frame, label, lines, scroll bar, and the mark when focused.
void lb_draw(ListBox* list);
// Show or remove the mark (the dialog's focus mark).
void lb_focus(ListBox* list);
void lb_unfocus(ListBox* list);
void lb_disable(ListBox* list);
void lb_enable(ListBox* list);
// A left button press (screen coordinates in the event) routed to the list. Error 213 (beep)
// when not focused.
void lb_click(ListBox* list, const Event& event);
// A key routed to the list. False (with error 214 and a beep when not focused, a beep for a
// key the list has no use for) when not handled.
bool lb_key(ListBox* list, const Event& event);
// Lets the inline editor blink its cursor.
void lb_idle(ListBox* list);
// The text field that edits the selected line, or null.
TextField* lb_editor(const ListBox* list);
