// What the text field's files share: the drawing state of a field, its layout, the cursor,
// and the paragraph storage.
#pragma once

#include "toolkit/internal/ports_internal.h"
#include "toolkit/text_field.h"

#include <vector>

namespace tk_internal {

// Makes the field's port current with the field's text mode, colours and attribute (64 when
// disabled), optionally with the pointer hidden, until it ends.
class FieldScope : public DrawScope {
public:
    FieldScope(const TextField* f, bool hide_pointer)
        : DrawScope(f->port, f->text_mode, f->fg, f->bg, f->disabled ? (f->attr | 64) : f->attr,
                    hide_pointer) {}
};

// A row of the layout: the paragraph and the bytes of it that the row shows.
struct Row {
    Paragraph* par = nullptr;
    int start = 0; // byte offsets
    int end = 0;
};

// Appends the rows of paragraph `p` to `rows` (one row without word-wrap) and sets p->rows.
// Needs a FieldScope (characters are measured in the field's text mode).
void layout_rows(const TextField* f, Paragraph* p, std::vector<Row>& rows);
// The row of the field (0 = top) where `p` begins, or -1 when it is above the top paragraph
// or at or below the bottom.
int first_row_of(const TextField* f, const Paragraph* p);

// Where the cursor is on the screen: its row and visible column; false when not in view.
bool cursor_cell(const TextField* f, int* row, int* column);

// Bytes of `count` characters from `offset` in a paragraph (stops at its end).
int skip_chars(const Paragraph* p, int offset, int count);
// Rebuilds the column table of the cursor paragraph from its start (false on 101).
bool rebuild_columns(TextField* f);
// The character index of the cursor in the column table.
int cursor_char(const TextField* f);
// Places the cursor before character `index` of its paragraph and fixes the visible column.
void set_cursor_char(TextField* f, int index);

// Drawing (inside a FieldScope with the pointer hidden).
void draw_all(TextField* f);
// Visible columns [from, to) of the row of paragraph `p` (without word-wrap).
void draw_columns(TextField* f, Paragraph* p, int from, int to);
void cursor_hide(TextField* f);
void cursor_show(TextField* f);
// Scroll the field sideways by `n` columns: left shows later characters.
void scroll_left(TextField* f, int n);
void scroll_right(TextField* f, int n);
// Scrolls so that the cursor's column is visible, keeping one column left of it when it can.
void keep_cursor_visible(TextField* f);

// Paragraph storage.
Paragraph* paragraph_new(const char* text, int length, int spare);
void paragraph_free(Paragraph* p);
// Room for `extra` more bytes; false (101) when it cannot grow.
bool paragraph_reserve(Paragraph* p, int extra, int spare);
// The spare room the cursor paragraph keeps: 4 bytes a visible column.
int cursor_spare(const TextField* f);

} // namespace tk_internal
