// List boxes: the record, the lines, the selection and the page, drawing and the mark. Clicks
// and keys are in list_box_input.cpp.
#include "toolkit/list_box.h"

#include "toolkit/colours.h"
#include "toolkit/controls.h"
#include "toolkit/internal/labels.h"
#include "toolkit/internal/list_box_internal.h"
#include "toolkit/text_field.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace tk_internal {

namespace {

// A call the list cannot take now: the error code set and a beep.
bool refuse(int code) {
    tk_set_error(code);
    tk_beep();
    return false;
}

// Null text gives an empty string, so a null result can only mean that memory ran out. The caller
// owns the copy.
char* copy_text(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0;
    char* copy = static_cast<char*>(mem_alloc(length + 1, false));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Lines are built with placement new in a mem_alloc block, so the destructor is called by hand
// before the block goes back. insert_line also comes here with a null text after a failed copy.
void free_line(ListLine* line) {
    mem_free(line->text);
    line->~ListLine();
    mem_free(line);
}

// Leaves the list as empty as a new one, with numbers and pointers reset together. The editor and
// editing_line are not touched, so the mark must be off or the editor already freed.
void free_lines(ListBox* list) {
    for (ListLine* line = list->first; line;) {
        ListLine* next = line->next;
        free_line(line);
        line = next;
    }
    list->first = list->last = list->top_line = list->cached = nullptr;
    list->count = list->top_index = list->selected = list->cached_index = 0;
}

Rect line_rect(const ListBox* list, int row) {
    const int y = list->rect.top + row * list->line_height;
    return Rect{static_cast<int16_t>(y), list->rect.left,
                static_cast<int16_t>(y + list->line_height), list->rect.right};
}

// Bytes of the first `columns` characters of `text` in the current text mode.
std::size_t bytes_of_columns(const char* text, int columns) {
    // Columns and bytes differ when a character takes more than one byte, so cutting the text at a
    // byte count could split one. The minimum of 1 makes each pass move forward.
    std::size_t at = 0;
    for (int i = 0; i < columns && text[at]; ++i)
        at += static_cast<std::size_t>(std::max(char_length(text + at), 1));
    return at;
}

void draw_text_line(ListBox* list, int row, const ListLine* line) {
    const Rect r = line_rect(list, row);
    // The whole row is cleared first, so a shorter text leaves nothing of the old one behind and a
    // null line gives a blank row.
    rect_clear(r);
    if (!line) return;
    const std::size_t n = bytes_of_columns(line->text, list->visible_columns);
    std::string shown(line->text, n);
    pen_move_to(r.top, r.left);
    draw_text(shown.c_str());
}

void draw_frame(const ListBox* list) {
    const int cw = cell_width(), ch = cell_height();
    const Rect& r = list->rect;
    // Sizes in pixels are rounded up to whole cells: 100 pixels at 8 a cell make 13. The frame
    // lies one cell outside the list's rectangle, hence the 2 extra cells in each row.
    const int width = (r.right - r.left + cw - 1) / cw;
    const int height = (r.bottom - r.top + ch - 1) / ch;
    pen_move_to(r.top - ch, r.left - cw);
    glyph_row(width + 2, 57);
    text_mode_set(kTextSymbols);
    pen_move_to(r.top, r.left - cw);
    glyph_column(height, 60);
    pen_move_to(r.top + height * ch, r.left - cw);
    glyph_row(width + 2, 62);
}

void draw_label(const ListBox* list) {
    if (!list->label) return;
    // The label stands in the window's colours, not the list's. Colours, attribute and text mode
    // are left changed, which is why lb_draw calls list_state afterwards.
    win_set_content_colors(list->owner);
    attr_set(list->disabled ? 64 : 0);
    pen_move_to(list->label_y, list->label_x);
    label_draw(list->label, label_length(list->label), list->hot_key, list->hot_key_pos,
               list->disabled ? 72 : 9);
}

// Puts the list's own drawing state back after drawing in other colours or modes.
void list_state(const ListBox* list) {
    text_mode_set(list->text_mode);
    colors_set(list->fg, list->bg);
    attr_set(list->disabled ? (list->attr | 64) : list->attr);
}

// Lays a one-line text field exactly over the selected row, filled with the line's text. The line
// itself keeps its old text until mark_off takes the editor's over.
void open_editor(ListBox* list) {
    ListLine* line = line_at(list, list->selected);
    if (!line) return;
    const Rect r = line_rect(list, list->selected - list->top_index);
    TextField* f = ed_new(r, true, false, r, 0, list->text_mode, list->fg, list->bg,
                          list->attr ^ 16, false, line->text, nullptr, 0, 0);
    if (!f) return;
    // Set before ed_draw, so that the first drawing of the field already shows it disabled.
    if (list->disabled) f->disabled = 1;
    list->editor = f;
    // The number is kept apart from `selected` because mark_off has to find the line that the text
    // came from; insert_line keeps it up to date.
    list->editing_line = list->selected;
    ed_draw(f);
    ed_focus(f);
    list_state(list);
}

} // namespace

ListLine* line_at(ListBox* list, int n) {
    if (n < 1 || n > list->count) return nullptr;
    // Start from the nearest line whose number is known: the first, the last, the top or the
    // one looked up last.
    ListLine* from = list->first;
    int at = 1;
    auto consider = [&](ListLine* line, int index) {
        if (line && std::abs(index - n) < std::abs(at - n)) {
            from = line;
            at = index;
        }
    };
    consider(list->last, list->count);
    consider(list->top_line, list->top_index);
    consider(list->cached, list->cached_index);
    while (at < n) {
        from = from->next;
        ++at;
    }
    while (at > n) {
        from = from->prev;
        --at;
    }
    // Remembering the result keeps lookups of neighbouring lines short. Code that renumbers or
    // frees lines has to replace or drop this pair.
    list->cached = from;
    list->cached_index = n;
    return from;
}

bool on_page(const ListBox* list, int n) {
    return list->count > 0 && n >= list->top_index && n <= page_end(list) && n >= 1;
}

// With the top at 5, 10 visible lines and 12 lines in all, the page ends at 12, not 14. An empty
// list gives 0.
int page_end(const ListBox* list) {
    return std::min(list->top_index + list->visible_lines - 1, list->count);
}

void draw_line_row(ListBox* list, int row) {
    const int n = list->top_index + row;
    draw_text_line(list, row, n >= 1 && n <= list->count ? line_at(list, n) : nullptr);
}

void draw_lines(ListBox* list) {
    // Only the top line is looked up; the rest follow through `next`. Once the lines run out,
    // `line` stays null and the remaining rows are blanked.
    ListLine* line = list->count > 0 ? line_at(list, list->top_index) : nullptr;
    for (int row = 0; row < list->visible_lines; ++row) {
        draw_text_line(list, row, line);
        if (line) line = line->next;
    }
    // The part-line below the last row.
    const int below = list->rect.top + list->visible_lines * list->line_height;
    if (below < list->rect.bottom) {
        rect_clear(Rect{static_cast<int16_t>(below), list->rect.left, list->rect.bottom,
                        list->rect.right});
    }
}

void update_bar(ListBox* list, bool draw) {
    Control* bar = list->scroll_bar;
    if (!bar) return;
    // The second condition keeps the bar usable when all lines would fit but the list is scrolled,
    // so that the user can get back to the first line.
    const bool more = list->count > list->visible_lines || list->top_index > 1;
    if (more && !list->disabled) {
        // The maximum is the last top that still fills the page: 50 lines with 10 visible give 41.
        // A scrolled list shorter than its page would give less than 1 and is held at 1.
        bar->maximum = static_cast<int16_t>(
            std::clamp(list->count - list->visible_lines + 1, 1, static_cast<int>(kListMaxLines)));
        bar->active = 1;
    } else {
        bar->maximum = 0;
        bar->active = 0;
        bar->highlight = 0;
    }
    bar->value = static_cast<int16_t>(std::clamp(list->top_index, 0, 32767));
    if (draw) {
        ctl_draw(bar);
        // Callers go on drawing in the list's state, which drawing the bar may have replaced.
        list_state(list);
    }
}

// Out-of-range tops are clamped, and an unchanged top draws nothing. The mark is not put back
// here, although redrawn rows lose their inversion.
void set_top(ListBox* list, int top) {
    if (list->count == 0) return;
    top = std::clamp(top, 1, list->count);
    const int delta = top - list->top_index;
    if (delta == 0) return;
    // The new top has to be in place before drawing, since draw_line_row and draw_lines work out
    // their lines from it.
    list->top_line = line_at(list, top);
    list->top_index = top;
    if (delta == 1 || delta == -1) {
        // One line: the picture moves and the line that comes into view is drawn.
        const Rect page{
            list->rect.top, list->rect.left,
            static_cast<int16_t>(list->rect.top + list->visible_lines * list->line_height),
            list->rect.right};
        // Going from top 5 to 6 gives a delta of 1: the picture moves up by one line height and
        // the last row is drawn. Going back moves it down and draws row 0. The page leaves out the
        // part-line at the bottom, which stays blank.
        rect_scroll_v(page, -delta * list->line_height);
        draw_line_row(list, delta > 0 ? list->visible_lines - 1 : 0);
    } else {
        draw_lines(list);
    }
    update_bar(list, true);
}

int top_for(const ListBox* list, int n, int row) {
    const int visible = list->visible_lines;
    if (row >= 1 && row <= visible) return std::max(n - row + 1, 1);
    // Lines just above or just below the page move it by one line only, and a line already on it
    // leaves it where it is.
    if (n == 1 || n == list->top_index - 1) return n;
    if (n == list->top_index + visible) return list->top_index + 1;
    if (n >= list->top_index && n < list->top_index + visible) return list->top_index;
    const int last_top = std::max(list->count - visible + 1, 1);
    return std::clamp(n - visible / 2, 1, last_top);
}

void mark_on(ListBox* list) {
    if (list->editable && list->count == 0) {
        // An empty editable list gets a line to type into.
        if (!insert_line(list, 0, "")) return;
        update_bar(list, true);
    }
    // The flag is set even when the selected line is off the page. It stands for the list being in
    // its marked state, in which lb_insert, lb_delete, lb_clear and lb_select refuse.
    list->mark_shown = 1;
    if (!on_page(list, list->selected)) return;
    if (list->editable) {
        open_editor(list);
    } else {
        // Inverting is its own undo: mark_off inverts the same rectangle again to take the mark
        // away, so the two must come in pairs.
        rect_invert(line_rect(list, list->selected - list->top_index));
    }
}

// The row still shows the field's picture afterwards, and it is up to the caller to draw the line
// again.
void editor_discard(ListBox* list) {
    if (!list->editor) return;
    ed_unfocus(list->editor);
    ed_free(list->editor);
    list->editor = nullptr;
    list->editing_line = 0;
    list_state(list);
}

void mark_off(ListBox* list) {
    if (!list->mark_shown) return;
    list->mark_shown = 0;
    if (list->editor) {
        // Number and text are fetched first, because editor_discard frees the field and sets
        // editing_line to 0.
        const int n = list->editing_line;
        char* text = ed_get_text(list->editor);
        editor_discard(list);
        ListLine* line = line_at(list, n);
        if (text && line && text[0] != '\0') {
            mem_free(line->text);
            // The line takes over the editor's copy, so it is not freed here.
            line->text = text;
            if (on_page(list, n)) draw_line_row(list, n - list->top_index);
        } else if (text && line) {
            // An emptied line goes.
            mem_free(text);
            delete_line(list, n);
            // All rows are drawn, since the lines below the removed one have moved up.
            draw_lines(list);
            update_bar(list, true);
        } else {
            // Reached when the editor's text could not be fetched or the line is gone; the line
            // then keeps the text it had before editing.
            mem_free(text);
            if (line && on_page(list, n)) draw_line_row(list, n - list->top_index);
        }
        return;
    }
    if (on_page(list, list->selected))
        rect_invert(line_rect(list, list->selected - list->top_index));
}

// Position -1 inserts in sorted order, 1 to count goes before that line, and any other value
// appends. Nothing is drawn.
bool insert_line(ListBox* list, int position, const char* text) {
    if (list->count >= kListMaxLines) {
        // A beep only: a toolkit error code would end the application's loops, and a full list
        // can come from what the user does.
        tk_beep();
        return false;
    }
    void* block = mem_alloc(sizeof(ListLine), false);
    if (!block) return false;
    ListLine* line = new (block) ListLine{};
    line->text = copy_text(text);
    if (!line->text) {
        free_line(line);
        return false;
    }
    const char* t = line->text;
    // Where it goes: before `before` (null: at the end), as line number `index`.
    ListLine* before = nullptr;
    int index = list->count + 1;
    if (position == -1) {
        // Sorted, byte-wise, before the first greater line; appending in order is the common
        // case and costs one comparison.
        if (list->last && std::strcmp(list->last->text, t) > 0) {
            index = 1;
            for (ListLine* l = list->first; l; l = l->next, ++index) {
                if (std::strcmp(l->text, t) > 0) {
                    before = l;
                    break;
                }
            }
        }
    } else if (position >= 1 && position <= list->count) {
        before = line_at(list, position);
        index = position;
    }
    line->next = before;
    line->prev = before ? before->prev : list->last;
    if (line->prev) {
        line->prev->next = line;
    } else {
        list->first = line;
    }
    if (before) {
        before->prev = line;
    } else {
        list->last = line;
    }
    ++list->count;
    // The first line becomes top and selection at once, so a list with lines has both numbers at 1
    // or more.
    if (list->count == 1) {
        list->top_line = line;
        list->top_index = 1;
        list->selected = 1;
    } else {
        // Numbers at or after the new line move up by one, so they still name the same lines: with
        // the top at 5, inserting at 5 makes it 6 while top_line stays as it is. An editing_line
        // of 0 is never reached, as `index` is at least 1.
        if (list->top_index >= index) ++list->top_index;
        if (list->selected >= index) ++list->selected;
        if (list->editing_line >= index) ++list->editing_line;
    }
    // Replaces the old pair, whose number may now be off by one.
    list->cached = line;
    list->cached_index = index;
    return true;
}

// Unlinks and frees the line, then mends the top and the selection. Nothing is drawn, and a number
// outside the list is passed over.
void delete_line(ListBox* list, int n) {
    ListLine* line = line_at(list, n);
    if (!line) return;
    if (line->prev) {
        line->prev->next = line->next;
    } else {
        list->first = line->next;
    }
    if (line->next) {
        line->next->prev = line->prev;
    } else {
        list->last = line->prev;
    }
    if (list->top_line == line) list->top_line = line->next ? line->next : line->prev;
    // When the top line itself goes, its follower takes over the same number. Only if it was the
    // last line does the top fall back to the one before, with a number one lower.
    if (list->top_index > n || (list->top_index == n && !line->next)) --list->top_index;
    // Must be dropped before the line is freed, or line_at could start its walk from freed memory.
    list->cached = nullptr;
    free_line(line);
    --list->count;
    // `count` is already the new one here. With 5 lines and the fifth selected, deleting it leaves
    // 4 and moves the selection to 4; deleting a selected line in the middle selects its follower.
    if (list->selected > n || list->selected > list->count) --list->selected;
    if (list->count == 0) {
        list->top_line = nullptr;
        list->top_index = 0;
        list->selected = 0;
        return;
    }
    // A scrolled list keeps its page full.
    if (list->top_index > 1 && list->count - list->top_index + 1 < list->visible_lines) {
        --list->top_index;
        list->top_line = list->top_line->prev;
    }
}

} // namespace tk_internal

using namespace tk_internal;

// Takes `cells` and the label position in character cells and stores them in pixels. Each failure
// undoes what was built so far and returns null. The lines come later, through lb_insert.
ListBox* lb_new(Window* window, const Rect& cells, int text_mode, int attr, bool editable,
                const char* label, int label_y, int label_x) {
    if (!window) return nullptr;
    void* block = mem_alloc(sizeof(ListBox), false);
    if (!block) return nullptr;
    ListBox* list = new (block) ListBox{};
    const int cw = cell_width(), ch = cell_height();
    list->owner = window;
    list->text_mode = static_cast<int16_t>(text_mode);
    Colours c = colour_pair(kListBoxColours);
    list->fg = c.fg;
    list->bg = c.bg;
    list->attr = static_cast<int16_t>(attr);
    list->editable = editable;
    // A negative text mode is laid out in display cells, any other in the measures of the current
    // font, so the right font must be selected before the call.
    list->line_height = static_cast<int16_t>(text_mode < 0 ? ch : font_line_height());
    list->char_width = static_cast<int16_t>(text_mode < 0 ? cw : font_char_width());
    Rect r{static_cast<int16_t>(cells.top * ch), static_cast<int16_t>(cells.left * cw),
           static_cast<int16_t>(cells.bottom * ch), static_cast<int16_t>(cells.right * cw)};
    int rows = cells.bottom - cells.top;
    // The list has to hold at least one line. With 8-pixel cells and a line height of 14, one row
    // of cells grows to 16 pixels; `rows` grows along so that the scroll bar gets the same height.
    while (r.bottom - r.top < list->line_height) {
        r.bottom = static_cast<int16_t>(r.bottom + ch);
        ++rows;
    }
    list->rect = r;
    list->visible_lines = std::max((r.bottom - r.top) / list->line_height, 1);
    list->visible_columns = std::max((r.right - r.left) / std::max<int>(list->char_width, 1), 0);
    list->label_y = static_cast<int16_t>(label_y * ch);
    list->label_x = static_cast<int16_t>(label_x * cw);
    if (!label_parse(label, &list->label, &list->hot_key, &list->hot_key_pos)) {
        list->~ListBox();
        mem_free(block);
        return nullptr;
    }
    // The bar takes the column of cells just right of the list, outside its rectangle.
    list->scroll_bar = ctl_new(kCtlVScrollBar, window,
                               Rect{cells.top, cells.right, static_cast<int16_t>(cells.top + rows),
                                    static_cast<int16_t>(cells.right + 1)},
                               nullptr, 1, 32767, 1);
    if (!list->scroll_bar) {
        mem_free(list->label);
        list->~ListBox();
        mem_free(block);
        return nullptr;
    }
    return list;
}

void lb_free(ListBox* list) {
    if (!list) return;
    // Nothing is drawn: the window may be closed already, and the lines go anyway.
    ed_free(list->editor);
    list->editor = nullptr;
    list->mark_shown = 0;
    // The bar may have gone with its window already.
    for (Control* c = list->owner->controls; c; c = c->next) {
        if (c == list->scroll_bar) {
            ctl_free(c);
            break;
        }
    }
    free_lines(list);
    mem_free(list->label);
    list->~ListBox();
    mem_free(list);
}

bool lb_clear(ListBox* list) {
    if (!list) return false;
    // free_lines would leave an open editor with no line behind it, so the mark has to be taken
    // off first.
    if (list->mark_shown) {
        return refuse(218);
    }
    free_lines(list);
    // Otherwise an earlier double click would still turn the next selection negative in
    // lb_selection.
    list->double_click = list->click_pending = 0;
    return true;
}

bool lb_insert(ListBox* list, int position, const char* text) {
    if (!list) return false;
    if (list->mark_shown) {
        return refuse(215);
    }
    return insert_line(list, position, text);
}

bool lb_delete(ListBox* list, int n) {
    if (!list) return false;
    if (list->mark_shown) {
        return refuse(216);
    }
    // Checked here because delete_line ignores a bad number without telling the caller.
    if (n < 1 || n > list->count) {
        return refuse(207);
    }
    delete_line(list, n);
    return true;
}

bool lb_replace(ListBox* list, int n, const char* text) {
    if (!list) return false;
    ListLine* line = line_at(list, n);
    if (!line) {
        return refuse(207);
    }
    // The copy is made before the old text goes, so a failure leaves the line as it was.
    char* copy = copy_text(text);
    if (!copy) return false;
    mem_free(line->text);
    line->text = copy;
    return true;
}

char* lb_get_text(ListBox* list, int n) {
    if (!list) return nullptr;
    // While a line is being edited its current text is in the editor. Either way the result is a
    // fresh copy that the caller must free.
    if (list->editor && n == list->editing_line) return ed_get_text(list->editor);
    ListLine* line = line_at(list, n);
    if (!line) {
        tk_set_error(207);
        return nullptr;
    }
    return copy_text(line->text);
}

int lb_count(const ListBox* list) {
    return list ? list->count : 0;
}

int lb_selection(const ListBox* list) {
    if (!list) return 0;
    return list->double_click ? -list->selected : list->selected;
}

bool lb_select(ListBox* list, int n, int row) {
    if (!list) return false;
    if (list->mark_shown) {
        return refuse(212);
    }
    if (n < 1 || n > list->count) {
        return refuse(207);
    }
    // Selection and top are only recorded; neither the page nor the scroll bar changes on the
    // screen until lb_draw.
    list->selected = n;
    const int top = top_for(list, n, row);
    list->top_index = top;
    list->top_line = line_at(list, top);
    return true;
}

void lb_draw(ListBox* list) {
    if (!list) return;
    ListScope scope(list);
    draw_lines(list);
    draw_frame(list);
    draw_label(list);
    // The frame and the label leave their own text mode, colours and attribute behind.
    list_state(list);
    update_bar(list, true);
    // The mark comes last because draw_lines has wiped it from its row.
    if (list->mark_shown && on_page(list, list->selected)) {
        if (list->editor) {
            ed_draw(list->editor);
            list_state(list);
        } else if (!list->editable) {
            rect_invert(line_rect(list, list->selected - list->top_index));
        }
    }
}

void lb_focus(ListBox* list) {
    // A second mark_on would invert the row again and so remove the mark, or open another editor
    // over the first.
    if (!list || list->focused) return;
    ListScope scope(list);
    list->focused = 1;
    mark_on(list);
}

void lb_unfocus(ListBox* list) {
    if (!list) return;
    ListScope scope(list);
    mark_off(list);
    list->focused = 0;
}

void lb_disable(ListBox* list) {
    if (!list) return;
    // Set before lb_draw, whose ListScope and update_bar read it to grey the lines and switch off
    // the bar. The editor has a flag of its own, which must follow.
    list->disabled = 1;
    if (list->editor) list->editor->disabled = 1;
    lb_draw(list);
}

void lb_enable(ListBox* list) {
    if (!list) return;
    list->disabled = 0;
    if (list->editor) list->editor->disabled = 0;
    lb_draw(list);
}

void lb_idle(ListBox* list) {
    if (list && list->editor) ed_idle(list->editor);
}

// The field belongs to the list and is freed when the mark goes off, so the pointer should not be
// kept beyond that.
TextField* lb_editor(const ListBox* list) {
    return list ? list->editor : nullptr;
}
