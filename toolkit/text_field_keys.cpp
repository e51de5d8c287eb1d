// The keys of a text field: cursor movement by characters and words, Home and End, typing,
// Backspace, Delete and Enter, with the sideways scrolling they need.
#include "toolkit/internal/text_field_internal.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstring>

using namespace tk_internal;

namespace {

// Scan codes of the extended keys a field knows.
enum : int {
    kScanHome = 71,
    kScanLeft = 75,
    kScanRight = 77,
    kScanEnd = 79,
    kScanDelete = 83,
    kScanCtrlLeft = 115,
    kScanCtrlRight = 116,
};

bool separator_at(const TextField* f, int index) {
    if (index < 0 || index >= f->column_count) return false;
    const char* p = f->cursor_par->text + f->columns[index];
    if (f->separator) return f->separator(p);
    return char_length(p) == 1 && static_cast<unsigned char>(*p) <= 32;
}

// After an edit the characters are counted again from the start of the paragraph (two bytes
// may now form one character); the cursor settles on a character boundary, after the
// character it is inside when `forward`, before it otherwise.
bool settle(TextField* f, bool forward) {
    if (!rebuild_columns(f)) return false;
    int index = cursor_char(f);
    if (index <= f->column_count && f->columns[index] != f->cursor_offset && !forward && index > 0)
        --index;
    set_cursor_char(f, index);
    return true;
}

void redraw_from(TextField* f, int column) {
    if (f->word_wrap) {
        draw_all(f);
        return;
    }
    draw_columns(f, f->cursor_par, std::max(column - f->redraw_margin, 0), f->visible_columns);
}

void insert_byte(TextField* f, char ch) {
    Paragraph* p = f->cursor_par;
    if (f->total_length + 1 > kTextFieldLimit || !paragraph_reserve(p, 1, cursor_spare(f))) {
        tk_beep();
        return;
    }
    const int at = f->cursor_offset;
    std::memmove(p->text + at + 1, p->text + at, static_cast<std::size_t>(p->length - at) + 1);
    p->text[at] = ch;
    ++p->length;
    ++f->total_length;
    const int column = cursor_char(f) - f->first_column;
    f->cursor_offset = at + 1;
    if (!settle(f, true)) return;
    if (f->word_wrap) {
        draw_all(f);
        return;
    }
    if (cursor_char(f) - f->first_column > f->visible_columns - 1) {
        // Typing in the last visible column moves the text left by one column.
        scroll_left(f, cursor_char(f) - f->first_column - (f->visible_columns - 1));
        redraw_from(f, column - 1);
    } else {
        redraw_from(f, column);
    }
}

void remove_chars(TextField* f, int from, int to) {
    Paragraph* p = f->cursor_par;
    const int start = f->columns[from], end = f->columns[to];
    std::memmove(p->text + start, p->text + end, static_cast<std::size_t>(p->length - end) + 1);
    p->length -= end - start;
    f->total_length -= static_cast<uint32_t>(end - start);
    f->cursor_offset = start;
}

void delete_forward(TextField* f) {
    const int index = cursor_char(f);
    if (index >= f->column_count) return;
    const int column = index - f->first_column;
    remove_chars(f, index, index + 1);
    if (!settle(f, false)) return;
    redraw_from(f, column);
}

void delete_back(TextField* f) {
    const int index = cursor_char(f);
    if (index == 0) return;
    remove_chars(f, index - 1, index);
    if (!settle(f, false)) return;
    if (!f->word_wrap && f->first_column > 0 && index - f->first_column <= 1) scroll_right(f, 1);
    redraw_from(f, cursor_char(f) - f->first_column);
}

void split_paragraph(TextField* f) {
    Paragraph* p = f->cursor_par;
    if (f->total_length + 2 > kTextFieldLimit) {
        tk_beep();
        return;
    }
    const int at = f->cursor_offset;
    Paragraph* rest = paragraph_new(p->text + at, p->length - at, cursor_spare(f));
    if (!rest) {
        tk_beep();
        return;
    }
    // The top moves down a paragraph when the cursor was on the last visible row.
    int row = 0, column = 0;
    const bool on_last_row = cursor_cell(f, &row, &column) && row == f->visible_rows - 1;
    p->length = at;
    p->text[at] = '\0';
    rest->prev = p;
    rest->next = p->next;
    if (p->next) p->next->prev = rest;
    p->next = rest;
    if (on_last_row && f->top) f->top = f->top->next;
    f->total_length += 2;
    f->cursor_par = rest;
    f->cursor_offset = 0;
    f->first_column = 0;
    rebuild_columns(f);
    set_cursor_char(f, 0);
    draw_all(f);
}

void move_to(TextField* f, int index) {
    set_cursor_char(f, index);
    keep_cursor_visible(f);
}

void extended_key(TextField* f, int scan) {
    const int index = cursor_char(f);
    const int n = f->column_count;
    switch (scan) {
    case kScanLeft:
        if (index == 0) return;
        // One column stays visible left of the cursor.
        if (!f->word_wrap && f->first_column > 0 && index - f->first_column <= 1)
            scroll_right(f, 1);
        set_cursor_char(f, index - 1);
        return;
    case kScanRight:
        if (index >= n) return;
        move_to(f, index + 1);
        return;
    case kScanHome:
        move_to(f, 0);
        return;
    case kScanEnd:
        move_to(f, n);
        return;
    case kScanCtrlLeft: {
        int i = index;
        while (i > 0 && separator_at(f, i - 1))
            --i;
        while (i > 0 && !separator_at(f, i - 1))
            --i;
        move_to(f, i);
        return;
    }
    case kScanCtrlRight: {
        int i = index;
        while (i < n && !separator_at(f, i))
            ++i;
        while (i < n && separator_at(f, i))
            ++i;
        move_to(f, i);
        return;
    }
    case kScanDelete:
        delete_forward(f);
        return;
    default:
        return; // Up, Down and the others do nothing
    }
}

void character_key(TextField* f, int ch) {
    switch (ch) {
    case 0:
    case 26:
        return;
    case 8:
        delete_back(f);
        return;
    case 127: // Ctrl+Backspace
        delete_forward(f);
        return;
    case 13:
        split_paragraph(f);
        return;
    default:
        insert_byte(f, static_cast<char>(ch));
        return;
    }
}

} // namespace

void ed_key(TextField* f, const Event& event) {
    if (!f) return;
    if (!f->focused) {
        tk_set_error(209);
        tk_beep();
        return;
    }
    FieldScope scope(f, true);
    cursor_hide(f);
    const int ch = event.word1 & 0xFF;
    const int scan = event.word1 >> 8;
    if (ch == 0) {
        extended_key(f, scan);
    } else {
        character_key(f, ch);
    }
    cursor_show(f);
}

void ed_insert(TextField* f, const char* text) {
    if (!f || !text) return;
    if (!f->focused) {
        tk_set_error(211);
        tk_beep();
        return;
    }
    FieldScope scope(f, true);
    cursor_hide(f);
    for (const char* p = text; *p; ++p) {
        const unsigned char ch = static_cast<unsigned char>(*p);
        if (ch == 26) continue;
        const uint32_t before = f->total_length;
        if (ch == '\r') {
            split_paragraph(f);
            if (p[1] == '\n') ++p;
        } else {
            insert_byte(f, static_cast<char>(ch));
        }
        if (f->total_length == before) break; // full or out of memory: the rest is not taken
    }
    cursor_show(f);
}
