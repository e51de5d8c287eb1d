// Text fields: the record, its text as paragraphs, the layout and drawing, the blinking
// cursor, clicks, and static texts. The keys are in text_field_keys.cpp.
#include "toolkit/text_field.h"

#include "toolkit/internal/labels.h"
#include "toolkit/internal/ports_internal.h"
#include "toolkit/internal/text_field_internal.h"
#include "toolkit/toolkit.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace tk_internal {

namespace {

// The cast matters where char is signed: without it a byte of 128 or more would be negative and
// count as a separator.
bool default_separator(const char* p) {
    return *p != '\0' && char_length(p) == 1 && static_cast<unsigned char>(*p) <= 32;
}

// The NUL is ruled out first, so a separator test supplied by the application is not asked about
// the end of the text.
bool is_separator(const TextField* f, const char* p) {
    return *p != '\0' && (f->separator ? f->separator(p) : default_separator(p));
}

int row_top(const TextField* f, int row) {
    return f->field.top + row * f->line_height;
}

int column_x(const TextField* f, int column) {
    return f->field.left + column * f->char_width;
}

// Columns a wrapped row may hold.
int wrap_columns(const TextField* f) {
    // A text_rect.right of 0 means that no layout width was given, and the field's own width is
    // used. The result is at least 1, which layout_rows needs in order to advance.
    int width = f->text_rect.right != 0 ? f->text_rect.right - f->text_rect.left
                                        : f->field.right - f->field.left;
    if (width <= 0) width = f->field.right - f->field.left;
    return std::max(width / std::max<int>(f->char_width, 1), 1);
}

void clear_rect(int top, int left, int bottom, int right) {
    if (bottom > top && right > left) {
        rect_clear(Rect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                        static_cast<int16_t>(bottom), static_cast<int16_t>(right)});
    }
}

// Draws bytes [start, end) of `p` at the pen.
void draw_bytes(const Paragraph* p, int start, int end) {
    if (end <= start) return;
    // draw_text takes a NUL-terminated string, and a piece of a paragraph has no NUL at its end,
    // so it is copied.
    std::string piece(p->text + start, static_cast<std::size_t>(end - start));
    draw_text(piece.c_str());
}

// Characters between two byte offsets of a paragraph.
int chars_between(const Paragraph* p, int start, int end) {
    // Counts characters, not bytes. The step is at least 1, so the loop ends even if char_length
    // gives 0.
    int n = 0;
    for (int at = start; at < end; ++n)
        at += std::max(char_length(p->text + at), 1);
    return n;
}

void draw_frame(const TextField* f) {
    const int cw = cell_width(), ch = cell_height();
    const Rect& r = f->field;
    // Rounded up to whole cells, so that the frame stays outside a field that ends inside a cell:
    // 100 pixels at 8 a cell make 13 cells. The rows above and below are two cells longer, to
    // cover the corners.
    const int width = (r.right - r.left + cw - 1) / cw;
    const int height = (r.bottom - r.top + ch - 1) / ch;
    attr_set(f->disabled ? 64 : 0);
    pen_move_to(r.top - ch, r.left - cw);
    glyph_row(width + 2, 57);
    text_mode_set(kTextSymbols);
    pen_move_to(r.top, r.left - cw);
    glyph_column(height, 60);
    pen_move_to(r.top, r.left + width * cw);
    glyph_column(height, 61);
    pen_move_to(r.top + height * ch, r.left - cw);
    glyph_row(width + 2, 62);
}

void draw_label(const TextField* f) {
    if (!f->label) return;
    pen_move_to(f->label_y, f->label_x);
    attr_set(f->disabled ? 64 : 0);
    label_draw(f->label, label_length(f->label), f->hot_key, f->hot_key_pos, f->disabled ? 72 : 9);
}

void free_paragraphs(Paragraph* p) {
    while (p) {
        // Read before the paragraph is freed, since the link lives inside it.
        Paragraph* next = p->next;
        paragraph_free(p);
        p = next;
    }
}

// Builds the paragraphs of `text` (the first with the cursor's spare room); null on 101.
Paragraph* parse_text(const char* text, int spare, uint32_t* total, bool* ends_with_break) {
    // Splits at CR and swallows an LF that follows; an LF without a CR stays in the paragraph. The
    // total counts every break as two characters, as ed_get_text writes it: "ab", CR, "cd", CR
    // gives two paragraphs and a total of 8. Null or empty text still gives one empty paragraph,
    // so a field has a place for its cursor.
    Paragraph* first = nullptr;
    Paragraph* last = nullptr;
    *total = 0;
    *ends_with_break = false;
    const char* at = text ? text : "";
    for (;;) {
        const char* end = std::strchr(at, '\r');
        const std::size_t length = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
        Paragraph* p = paragraph_new(at, static_cast<int>(std::min<std::size_t>(length, 1u << 30)),
                                     first ? 0 : spare);
        if (!p) {
            free_paragraphs(first);
            return nullptr;
        }
        if (last) {
            last->next = p;
            p->prev = last;
            *total += 2;
        } else {
            first = p;
        }
        last = p;
        *total += static_cast<uint32_t>(p->length);
        if (!end) break;
        at = end + 1;
        if (*at == '\n') ++at;
        if (*at == '\0') {
            // A break at the very end ends the last paragraph; it starts no empty one.
            *ends_with_break = true;
            *total += 2;
            break;
        }
    }
    return first;
}

} // namespace

Paragraph* paragraph_new(const char* text, int length, int spare) {
    void* block = mem_alloc(sizeof(Paragraph), false);
    if (!block) return nullptr;
    // The block is raw memory, so the paragraph is constructed in place; every way of freeing it
    // must run the destructor before mem_free.
    Paragraph* p = new (block) Paragraph{};
    // The room leaves out the NUL, hence one more byte in the allocation. Spare room lets typing
    // go on without a reallocation for each character.
    p->room = length + std::max(spare, 0);
    p->text = static_cast<char*>(mem_alloc(static_cast<std::size_t>(p->room) + 1, false));
    if (!p->text) {
        p->~Paragraph();
        mem_free(block);
        return nullptr;
    }
    if (length > 0) std::memcpy(p->text, text, static_cast<std::size_t>(length));
    p->text[length] = '\0';
    p->length = length;
    return p;
}

void paragraph_free(Paragraph* p) {
    if (!p) return;
    mem_free(p->text);
    p->~Paragraph();
    mem_free(p);
}

// Makes sure that `extra` more bytes fit. With length 10, room 12, extra 5 and spare 0 the new
// room is 10 + 5 + 16 = 31, in a block of 32 bytes. The text may move, so pointers into it must be
// taken again; offsets stay valid. On failure the paragraph keeps its text and room.
bool paragraph_reserve(Paragraph* p, int extra, int spare) {
    if (p->length + extra <= p->room) return true;
    const int room = p->length + extra + std::max(spare, 16);
    char* grown =
        static_cast<char*>(mem_realloc(p->text, static_cast<std::size_t>(room) + 1, false));
    if (!grown) return false;
    p->text = grown;
    p->room = room;
    return true;
}

// Depends on visible_columns, so measure has to run before the first text is set. A field of 80
// columns gets 320 bytes.
int cursor_spare(const TextField* f) {
    return 4 * std::max(f->visible_columns, 1);
}

// Appends the rows of one paragraph to `rows`, as byte ranges. With a width of 10, "hello brave
// world" gives bytes 0 to 5, 6 to 11 and 12 to 17, the ends not included; the spaces at 5 and 11
// belong to no row. Without wrapping the paragraph is one row, and drawing does the clipping.
void layout_rows(const TextField* f, Paragraph* p, std::vector<Row>& rows) {
    if (!f->word_wrap || p->length == 0) {
        rows.push_back(Row{p, 0, p->length});
        p->rows = 1;
        return;
    }
    // Offsets of the characters.
    std::vector<int> at;
    // Wrapping counts characters while rows hold bytes; this table turns the one into the other.
    // The paragraph's length is added as a last entry, so that at[n] is valid as an end.
    for (int o = 0; o < p->length; o += std::max(char_length(p->text + o), 1))
        at.push_back(o);
    const int n = static_cast<int>(at.size());
    at.push_back(p->length);
    const int width = wrap_columns(f);
    const std::size_t before = rows.size();
    int s = 0;
    while (s < n) {
        if (n - s <= width) {
            rows.push_back(Row{p, at[s], at[n]});
            break;
        }
        // The row ends before the last run of separators that starts within the width.
        int cut = -1;
        // The limit s + width is included, so a word that fills the row exactly is kept whole when
        // a separator follows it. Here n - s is above width, so the index stays inside the text.
        for (int i = s + 1; i <= s + width; ++i) {
            if (is_separator(f, p->text + at[i]) && !is_separator(f, p->text + at[i - 1])) cut = i;
        }
        // A word longer than the row has no cut and is split at the width. Either way the row
        // holds at least one character, so the loop advances.
        const int end = cut > s ? cut : s + width;
        rows.push_back(Row{p, at[s], at[end]});
        s = end;
        // Only spaces are dropped at a wrap; another separator, such as a tab, begins the next
        // row.
        while (s < n && p->text[at[s]] == ' ')
            ++s;
    }
    if (rows.size() == before) rows.push_back(Row{p, 0, 0});
    p->rows = static_cast<int16_t>(std::min<std::size_t>(rows.size() - before, 32767));
}

// Screen row on which paragraph `p` starts, or -1 when it lies above f->top or starts below the
// visible rows. With wrapping each paragraph in between is laid out again, as its number of rows
// depends on its text.
int first_row_of(const TextField* f, const Paragraph* p) {
    int row = 0;
    for (Paragraph* q = f->top; q && row < f->visible_rows; q = q->next) {
        if (q == p) return row;
        if (!f->word_wrap) {
            ++row;
        } else {
            std::vector<Row> rows;
            layout_rows(f, q, rows);
            row += static_cast<int>(rows.size());
        }
    }
    return -1;
}

bool cursor_cell(const TextField* f, int* row, int* column) {
    const int first = first_row_of(f, f->cursor_par);
    if (first < 0) return false;
    if (!f->word_wrap) {
        *row = first;
        *column = cursor_char(f) - f->first_column;
    } else {
        std::vector<Row> rows;
        layout_rows(f, f->cursor_par, rows);
        std::size_t r = 0;
        // Takes the last row that starts at or before the cursor. With "hello brave world" at
        // width 10, offset 5 is row 0, column 5, and offset 6 is row 1, column 0.
        while (r + 1 < rows.size() && rows[r + 1].start <= f->cursor_offset)
            ++r;
        *row = first + static_cast<int>(r);
        // The cursor may stand among spaces dropped at a wrap; it is then shown at the end of the
        // row before them.
        const int end = std::min(f->cursor_offset, rows[r].end);
        *column = chars_between(f->cursor_par, rows[r].start, end);
    }
    // A column equal to visible_columns is accepted: it is the place after the last character of a
    // full row.
    return *row >= 0 && *row < f->visible_rows && *column >= 0 && *column <= f->visible_columns;
}

int skip_chars(const Paragraph* p, int offset, int count) {
    int at = offset;
    for (int i = 0; i < count && at < p->length; ++i)
        at += std::max(char_length(p->text + at), 1);
    // A last character that claims more bytes than are left would carry the offset past the end.
    return std::min(at, p->length);
}

// Fills f->columns with the byte offset of each character of the cursor paragraph, and the length
// as a closing entry. Characters of 1, 2 and 1 bytes give 0, 1, 3, 4 and a count of 3. It must run
// again whenever cursor_par or its text changes, as cursor_char, set_cursor_char and the scrolling
// read the table. When memory fails, the old table is left as it was.
bool rebuild_columns(TextField* f) {
    Paragraph* p = f->cursor_par;
    if (!p) return false;
    if (p->length + 1 > f->column_room) {
        const int room = p->length + 1 + cursor_spare(f);
        int* grown = static_cast<int*>(
            mem_realloc(f->columns, static_cast<std::size_t>(room) * sizeof(int), false));
        if (!grown) return false;
        f->columns = grown;
        f->column_room = room;
    }
    int n = 0;
    for (int at = 0; at < p->length; at += std::max(char_length(p->text + at), 1))
        f->columns[n++] = at;
    f->columns[n] = p->length;
    f->column_count = n;
    // The paragraph may be shorter than the scrolled-off part; the first visible offset is then
    // its end, and nothing of it is drawn.
    const int first = std::min(f->first_column, n);
    f->first_column_offset = f->columns[first];
    return true;
}

// Turns the cursor's byte offset into a character index by binary search in f->columns. An offset
// inside a character gives the next one.
int cursor_char(const TextField* f) {
    if (!f->columns) return 0;
    int lo = 0, hi = f->column_count;
    // The first column at or after the cursor's offset.
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (f->columns[mid] < f->cursor_offset) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

void set_cursor_char(TextField* f, int index) {
    // The index column_count is allowed: it is the place after the last character, and its table
    // entry is the paragraph's length.
    index = std::clamp(index, 0, f->column_count);
    f->cursor_offset = f->columns ? f->columns[index] : 0;
    f->cursor_column = f->word_wrap ? index : index - f->first_column;
}

void cursor_hide(TextField* f) {
    if (f->cursor_shown) {
        // Inverting the same rectangle twice brings the pixels back. The stored rectangle is used,
        // because the offset or the scrolling may have changed since the cursor was drawn.
        // Whatever draws or moves pixels under the cursor must call this first.
        rect_invert(f->cursor_rect);
        f->cursor_shown = 0;
    }
    f->next_blink = clock_ticks() + kCursorBlinkTicks;
}

void cursor_show(TextField* f) {
    // Set before the early returns, so that ed_idle waits a full interval even when there is
    // nothing to show.
    f->next_blink = clock_ticks() + kCursorBlinkTicks;
    if (f->cursor_shown || !f->focused) return;
    int row = 0, column = 0;
    if (!cursor_cell(f, &row, &column)) return;
    f->cursor_row = row;
    f->cursor_column = column;
    // In graphics a caret 2 pixels wide reaching 2 pixels above and below the row; in a text
    // mode, where a pixel is a whole cell, the cell itself.
    const int wide = f->char_width >= 4 ? 2 : 1;
    const int margin = f->line_height >= 8 ? 2 : 0;
    const int x = column_x(f, column);
    const int y = row_top(f, row);
    f->cursor_rect =
        Rect{static_cast<int16_t>(y - margin), static_cast<int16_t>(x),
             static_cast<int16_t>(y + f->line_height + margin), static_cast<int16_t>(x + wide)};
    rect_invert(f->cursor_rect);
    f->cursor_shown = 1;
}

// Redraws the columns from `from` up to but not including `to` of an unwrapped paragraph, counted
// from the left edge of the field. The area is cleared first, so a text that has become shorter
// leaves nothing behind.
void draw_columns(TextField* f, Paragraph* p, int from, int to) {
    const int row = first_row_of(f, p);
    if (row < 0) return;
    from = std::max(from, 0);
    to = std::min(to, f->visible_columns);
    if (from >= to) return;
    const int y = row_top(f, row);
    // The last column is cleared up to the field's edge: a field 100 pixels wide holds 12 columns
    // of 8, and the 4 pixels left over go with it.
    const int right = to == f->visible_columns ? f->field.right : column_x(f, to);
    clear_rect(y, column_x(f, from), y + f->line_height, right);
    int start = 0;
    // The column table describes the cursor paragraph alone; any other paragraph is walked from
    // its start.
    if (p == f->cursor_par && f->columns) {
        start = f->columns[std::min(f->first_column + from, f->column_count)];
    } else {
        start = skip_chars(p, 0, f->first_column + from);
    }
    const int end = skip_chars(p, start, to - from);
    pen_move_to(y, column_x(f, from));
    draw_bytes(p, start, end);
}

void draw_all(TextField* f) {
    // Must come before the clear: inverting the old rectangle afterwards would draw a caret
    // instead of removing one.
    cursor_hide(f);
    rect_clear(f->field);
    int row = 0;
    std::vector<Row> rows;
    for (Paragraph* p = f->top; p && row < f->visible_rows; p = p->next) {
        rows.clear();
        layout_rows(f, p, rows);
        for (const Row& r : rows) {
            if (row >= f->visible_rows) break;
            int start = r.start;
            if (!f->word_wrap) {
                start = p == f->cursor_par && f->columns ? f->first_column_offset
                                                         : skip_chars(p, 0, f->first_column);
            }
            const int end = skip_chars(p, start, f->visible_columns);
            pen_move_to(row_top(f, row), f->field.left);
            // Two limits apply: the field's width and the end of the row, since a layout rectangle
            // may be wider or narrower than the field.
            draw_bytes(p, start, std::min(end, r.end));
            ++row;
        }
    }
    if (f->focused) cursor_show(f);
}

// Moves the text `n` columns to the left, so that later columns come into view. Pixels that stay
// visible are shifted, and only the `n` columns uncovered at the right are drawn, in each visible
// paragraph.
void scroll_left(TextField* f, int n) {
    if (n <= 0 || f->word_wrap) return;
    const bool shown = f->cursor_shown;
    cursor_hide(f);
    // first_column and its offset change before any drawing, because draw_columns and draw_all
    // work out their text from them.
    f->first_column += n;
    f->text_rect.left = static_cast<int16_t>(f->text_rect.left - n * f->char_width);
    // The layout rectangle moves with the text and keeps its width. A right edge of 0 is left
    // alone, as it marks a missing width.
    if (f->text_rect.right != 0)
        f->text_rect.right = static_cast<int16_t>(f->text_rect.right - n * f->char_width);
    f->first_column_offset = f->columns[std::min(f->first_column, f->column_count)];
    // Nothing now on screen would remain visible, so shifting pixels gains nothing.
    if (n >= f->visible_columns) {
        draw_all(f);
    } else {
        rect_scroll_h(f->field, -n * f->char_width);
        int row = 0;
        for (Paragraph* p = f->top; p && row < f->visible_rows; p = p->next, ++row)
            draw_columns(f, p, f->visible_columns - n, f->visible_columns);
    }
    if (shown) cursor_show(f);
}

void scroll_right(TextField* f, int n) {
    // Limits the move to what is scrolled off, so first_column cannot fall below 0.
    n = std::min(n, f->first_column);
    if (n <= 0 || f->word_wrap) return;
    const bool shown = f->cursor_shown;
    cursor_hide(f);
    f->first_column -= n;
    f->text_rect.left = static_cast<int16_t>(f->text_rect.left + n * f->char_width);
    if (f->text_rect.right != 0)
        f->text_rect.right = static_cast<int16_t>(f->text_rect.right + n * f->char_width);
    f->first_column_offset = f->columns[std::min(f->first_column, f->column_count)];
    if (n >= f->visible_columns) {
        draw_all(f);
    } else {
        rect_scroll_h(f->field, n * f->char_width);
        // What was moved into the part-column at the right edge is not text of that column.
        const int edge = column_x(f, f->visible_columns);
        int row = 0;
        for (Paragraph* p = f->top; p && row < f->visible_rows; p = p->next, ++row) {
            draw_columns(f, p, 0, n);
            clear_rect(row_top(f, row), edge, row_top(f, row) + f->line_height, f->field.right);
        }
    }
    if (shown) cursor_show(f);
}

// Scrolls an unwrapped field just far enough to show the cursor. With 20 visible columns, none
// scrolled off and the cursor at 25, it scrolls by 25 - 19 = 6, and the cursor lands in column 19.
void keep_cursor_visible(TextField* f) {
    if (f->word_wrap) return;
    const int index = cursor_char(f);
    const int column = index - f->first_column;
    if (column > f->visible_columns - 1) {
        scroll_left(f, column - (f->visible_columns - 1));
    } else if (f->first_column > 0 && column < 1) {
        // Going back, one character before the cursor is kept in view: with 10 columns scrolled
        // off and the cursor at 10, the field scrolls to 9 and the cursor stands in column 1. A
        // field one column wide has no room for that.
        const int want = f->visible_columns > 1 ? std::max(index - 1, 0) : index;
        scroll_right(f, f->first_column - want);
    }
    f->cursor_column = cursor_char(f) - f->first_column;
}

} // namespace tk_internal

using namespace tk_internal;

namespace {

int16_t to16(int v) {
    // Large values stop at the limit instead of wrapping round: cell column 5000 at 8 pixels would
    // be 40000 and becomes 32767.
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

Rect cells_to_pixels(const Rect& r) {
    const int cw = cell_width(), ch = cell_height();
    return Rect{to16(r.top * ch), to16(r.left * cw), to16(r.bottom * ch), to16(r.right * cw)};
}

// Rows and columns that fit; false when no column does.
bool measure(TextField* f) {
    const int width = f->field.right - f->field.left;
    const int height = f->field.bottom - f->field.top;
    // Rounded down, as a part of a column holds no character. On false the field's counts are left
    // as they were.
    const int columns = width / std::max<int>(f->char_width, 1);
    if (columns <= 0) return false;
    f->visible_columns = columns;
    f->visible_rows = std::max(height / std::max<int>(f->line_height, 1), 1);
    return true;
}

} // namespace

// Builds a field without drawing it; ed_draw does that. The order matters: the character size is
// needed by measure, and the visible columns from measure decide the spare room that ed_set_text
// asks for. Rectangles and the label position are in cells unless in_pixels is true.
TextField* ed_new(const Rect& field, bool in_pixels, bool framed, const Rect& text_rect, int,
                  int text_mode, int fg, int bg, int attr, bool word_wrap, const char* text,
                  const char* label, int label_y, int label_x) {
    void* block = mem_alloc(sizeof(TextField), false);
    if (!block) return nullptr;
    TextField* f = new (block) TextField{};
    f->port = port_get();
    f->field = in_pixels ? field : cells_to_pixels(field);
    f->text_rect = in_pixels ? text_rect : cells_to_pixels(text_rect);
    f->text_mode = static_cast<int16_t>(text_mode);
    f->fg = static_cast<int16_t>(fg);
    f->bg = static_cast<int16_t>(bg);
    f->attr = static_cast<int16_t>(attr);
    f->framed = framed;
    f->word_wrap = word_wrap;
    f->label_y = in_pixels ? to16(label_y) : to16(label_y * cell_height());
    f->label_x = in_pixels ? to16(label_x) : to16(label_x * cell_width());
    if (text_mode < 0) {
        f->line_height = static_cast<int16_t>(cell_height());
        f->char_width = static_cast<int16_t>(cell_width());
    } else {
        f->line_height = static_cast<int16_t>(font_line_height());
        f->char_width = static_cast<int16_t>(font_char_width());
    }
    if (!in_pixels) {
        // A field given in cells grows by whole cells until one line fits: with cells 14 high and
        // a font line of 16, a field of one row becomes 28 pixels high.
        while (f->field.bottom - f->field.top < f->line_height)
            f->field.bottom = static_cast<int16_t>(f->field.bottom + cell_height());
    }
    if (!measure(f)) {
        // The field owns no other memory yet, so the block alone is undone. From the next step on
        // ed_free has to do it, because the label may already be allocated.
        f->~TextField();
        mem_free(block);
        tk_set_error(206);
        tk_beep();
        return nullptr;
    }
    if (!label_parse(label, &f->label, &f->hot_key, &f->hot_key_pos) || !ed_set_text(f, text)) {
        ed_free(f);
        return nullptr;
    }
    return f;
}

void ed_free(TextField* f) {
    if (!f) return;
    free_paragraphs(f->first);
    mem_free(f->columns);
    mem_free(f->label);
    f->~TextField();
    mem_free(f);
}

void ed_draw(TextField* f) {
    if (!f) return;
    FieldScope scope(f, true);
    // The caret reaches into the frame, so the frame goes first.
    cursor_hide(f);
    if (f->framed) draw_frame(f);
    draw_label(f);
    // Set after the frame and the label, which choose attributes of their own.
    attr_set(f->disabled ? (f->attr | 64) : f->attr);
    text_mode_set(f->text_mode);
    draw_all(f);
}

void ed_focus(TextField* f) {
    if (!f) return;
    FieldScope scope(f, true);
    // Must come first, as cursor_show does nothing for a field without the focus.
    f->focused = 1;
    cursor_show(f);
}

void ed_unfocus(TextField* f) {
    if (!f) return;
    FieldScope scope(f, true);
    cursor_hide(f);
    f->focused = 0;
}

void ed_disable(TextField* f) {
    if (!f) return;
    f->disabled = 1;
    ed_draw(f);
}

void ed_enable(TextField* f) {
    if (!f) return;
    f->disabled = 0;
    ed_draw(f);
}

void ed_idle(TextField* f) {
    if (!f || !f->focused) return;
    const uint32_t now = clock_ticks();
    // The signed difference keeps working when the tick counter wraps: with next_blink 0xFFFFFFFB
    // and now 5 it is 10, so the blink is due.
    if (static_cast<int32_t>(now - f->next_blink) < 0) return;
    FieldScope scope(f, true);
    if (f->cursor_shown) {
        cursor_hide(f);
    } else {
        cursor_show(f);
    }
}

// Moves the cursor to the character under the pointer. The event's position is made relative to
// the field, the row is looked up in the layout, and the column is turned into a character index
// of that row's paragraph.
void ed_click(TextField* f, const Event& event) {
    if (!f) return;
    if (!f->focused) {
        tk_set_error(208);
        tk_beep();
        return;
    }
    // The cursor moves once the button is up.
    while (ms_left_down()) {
    }
    FieldScope scope(f, true);
    const Rect& b = f->port ? f->port->bounds : port_get()->bounds;
    const int y = static_cast<int16_t>(event.word1) - b.top - f->field.top;
    const int x = static_cast<int16_t>(event.word2) - b.left - f->field.left;
    // A pointer above or below the field counts as being on the first or last visible row.
    const int wanted = std::clamp(y / std::max<int>(f->line_height, 1), 0, f->visible_rows - 1);
    // The row under the pointer, or the last row of the text.
    Row hit;
    int row = 0;
    std::vector<Row> rows;
    for (Paragraph* p = f->top; p && row <= wanted; p = p->next) {
        rows.clear();
        layout_rows(f, p, rows);
        for (const Row& r : rows) {
            if (row > wanted) break;
            hit = r;
            ++row;
        }
    }
    if (!hit.par) return;
    cursor_hide(f);
    if (hit.par != f->cursor_par) {
        // The new cursor paragraph gets the room to grow in.
        if (!paragraph_reserve(hit.par, cursor_spare(f), 0)) {
            cursor_show(f);
            return;
        }
        Paragraph* old = f->cursor_par;
        f->cursor_par = hit.par;
        // cursor_par and the column table must describe the same paragraph, so if the table cannot
        // be built the old paragraph is put back.
        if (!rebuild_columns(f)) {
            f->cursor_par = old;
            rebuild_columns(f);
            cursor_show(f);
            return;
        }
    }
    // The character boundary nearest to the pointer: the right half of a character lands
    // after it.
    const int boundary = std::max((x + f->char_width / 2) / std::max<int>(f->char_width, 1), 0);
    int index = 0;
    if (f->word_wrap) {
        const int in_row = chars_between(hit.par, hit.start, hit.end);
        const int first = chars_between(hit.par, 0, hit.start);
        // The index counts from the start of the paragraph, so the characters of its earlier rows
        // are added. A click beyond the row's text goes to the end of the row.
        index = first + std::min(boundary, in_row);
    } else {
        index = std::min(f->first_column + boundary, f->column_count);
    }
    set_cursor_char(f, index);
    keep_cursor_visible(f);
    cursor_show(f);
}

// Returns a new block that the caller has to free with mem_free, or null.
char* ed_get_text(const TextField* f) {
    if (!f) return nullptr;
    if (f->total_length > kTextFieldLimit) {
        tk_set_error(219);
        return nullptr;
    }
    // Sized from total_length alone, so code that edits a paragraph or its breaks must keep that
    // total exact, or the copying below would run past the block. "ab" and "cd" with a final break
    // take 8 characters and the NUL.
    char* out = static_cast<char*>(mem_alloc(f->total_length + 1, false));
    if (!out) return nullptr;
    std::size_t at = 0;
    for (const Paragraph* p = f->first; p; p = p->next) {
        std::memcpy(out + at, p->text, static_cast<std::size_t>(p->length));
        at += static_cast<std::size_t>(p->length);
        if (p->next || f->ends_with_break) {
            out[at++] = '\r';
            out[at++] = '\n';
        }
    }
    out[at] = '\0';
    return out;
}

bool ed_set_text(TextField* f, const char* text) {
    if (!f) return false;
    if (f->focused) {
        tk_set_error(210);
        tk_beep();
        return false;
    }
    uint32_t total = 0;
    bool ends = false;
    // The new paragraphs are complete before the old ones are touched, so a failure leaves the
    // field with its former text.
    Paragraph* first = parse_text(text, cursor_spare(f), &total, &ends);
    if (!first) return false;
    Paragraph* old = f->first;
    Paragraph* old_cursor = f->cursor_par;
    // Set for the moment because rebuild_columns reads it. If that fails, the table still
    // describes the old cursor paragraph, and putting the pointer back is enough.
    f->cursor_par = first;
    {
        FieldScope scope(f, false);
        if (!rebuild_columns(f)) {
            f->cursor_par = old_cursor;
            free_paragraphs(first);
            return false;
        }
    }
    free_paragraphs(old);
    f->first = f->top = first;
    f->total_length = total;
    f->ends_with_break = ends;
    f->cursor_offset = 0;
    f->cursor_column = 0;
    f->cursor_row = 0;
    f->cursor_shown = 0;
    // Back to no scrolling: the layout rectangle returns to where it was made.
    const int shift = f->first_column * f->char_width;
    f->text_rect.left = static_cast<int16_t>(f->text_rect.left + shift);
    if (f->text_rect.right != 0)
        f->text_rect.right = static_cast<int16_t>(f->text_rect.right + shift);
    f->first_column = 0;
    f->first_column_offset = 0;
    return true;
}

void ed_get_rect(const TextField* f, Rect* rect) {
    if (f && rect) *rect = f->field;
}

bool ed_set_rect(TextField* f, const Rect& rect) {
    if (!f) return false;
    const Rect old = f->field;
    // Taken as pixels, with no conversion from cells. text_rect stays as it is, so a wrapped field
    // that has one keeps its wrapping width.
    f->field = rect;
    if (!measure(f)) {
        f->field = old;
        measure(f);
        tk_set_error(206);
        tk_beep();
        return false;
    }
    FieldScope scope(f, false);
    // A narrower field may have lost the cursor's column. Apart from this scrolling nothing is
    // redrawn here.
    keep_cursor_visible(f);
    return true;
}

const char* ed_get_label(const TextField* f) {
    // The field keeps ownership; the pointer ends with the next successful ed_set_label or with
    // ed_free.
    return f ? f->label : nullptr;
}

bool ed_set_label(TextField* f, const char* label, int label_y, int label_x) {
    if (!f) return false;
    char* copy = nullptr;
    uint8_t key = 0, pos = 0;
    // Parsed into locals, so a failure keeps the old label and its hot key. The position is in
    // pixels, and the new label appears at the next ed_draw.
    if (!label_parse(label, &copy, &key, &pos)) return false;
    mem_free(f->label);
    f->label = copy;
    f->hot_key = key;
    f->hot_key_pos = pos;
    f->label_y = to16(label_y);
    f->label_x = to16(label_x);
    return true;
}

void ed_set_separator(TextField* f, SeparatorTest test) {
    // Null brings back default_separator. Rows are worked out anew at each drawing, so the next
    // one uses the new test.
    if (f) f->separator = test;
}

bool draw_static_text(const Rect& cells, int text_mode, int fg, int bg, int attr, bool word_wrap,
                      const char* text) {
    // A temporary field does the layout and the clipping. It never gets the focus, so no cursor is
    // drawn, and it is freed once the text is on the screen.
    TextField* f = ed_new(cells, false, false, cells, 0, text_mode, fg, bg, attr, word_wrap, text,
                          nullptr, 0, 0);
    if (!f) return false;
    ed_draw(f);
    ed_free(f);
    return true;
}
