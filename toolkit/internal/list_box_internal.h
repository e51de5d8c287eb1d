// What the list box's files share: lines by number, the page, the mark, and scrolling.
#pragma once

#include "toolkit/internal/ports_internal.h"
#include "toolkit/list_box.h"
#include "toolkit/windows.h"

namespace tk_internal {

// Makes the owner's port current with the list's text mode, colours and attribute (64 when
// disabled) and the pointer hidden, until it ends.
class ListScope : public DrawScope {
public:
    explicit ListScope(const ListBox* list)
        : DrawScope(&list->owner->port, list->text_mode, list->fg, list->bg,
                    list->disabled ? (list->attr | 64) : list->attr, true) {}
};

// Line n (1..count) or null, walked to from the nearest line whose number is known.
ListLine* line_at(ListBox* list, int n);
// True when line n is on the page.
bool on_page(const ListBox* list, int n);
// The number of the last line on the page.
int page_end(const ListBox* list);

// The mark of the selected line (needs a ListScope): inverted, or the inline editor over it.
// Taking it off an editable list puts the editor's text into the line, or removes the line
// when the text is empty (then the lines are drawn again).
void mark_on(ListBox* list);
void mark_off(ListBox* list);
// Closes the inline editor without keeping its text.
void editor_discard(ListBox* list);

// Drawing (inside a ListScope).
void draw_lines(ListBox* list);
void draw_line_row(ListBox* list, int row);
// The scroll bar shows the lines and the top (drawn when `draw`).
void update_bar(ListBox* list, bool draw);
// New top line: by one line the picture moves and one line is drawn, else the page is drawn.
void set_top(ListBox* list, int top);
// The top that shows line n when it is off the page (centred), as lb_select chooses it.
int top_for(const ListBox* list, int n, int row);

// Inserts a line (position as lb_insert) without the checks of the mark; false when the list is
// full (a beep) or on 101.
bool insert_line(ListBox* list, int position, const char* text);
// Removes line n without the checks of the mark.
void delete_line(ListBox* list, int n);

} // namespace tk_internal
