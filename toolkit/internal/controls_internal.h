// What the files of the control kinds share: drawing by kind, the scroll bar's geometry and
// the loop that follows the held mouse button.
#pragma once

#include "toolkit/controls.h"

namespace tk_internal {

// Drawing of one kind, in the owner's port with the pointer hidden (ctl_draw sets that up).
void push_button_draw(const Control* c);
void check_box_draw(const Control* c); // check boxes and radio buttons
void scroll_bar_draw(const Control* c);

int scroll_bar_part_at(Point p, const Control* c);
// Follows the mouse on a scroll bar from a press at `press` on `part` (arrows, page areas,
// the thumb).
int scroll_bar_track(Control* c, int part, Point press, CtlAction action, void* context);

// Where the area of `part` of a control lies now (local pixels).
using PartArea = Rect (*)(const Control* c, int part);
// Follows the held button over one part: shown pressed with `pressed` as the highlight while
// the pointer is inside the part's area, the action repeated on every pass once the click
// interval has passed. Returns the part when released inside and not stopped, else 0.
int track_part(Control* c, int part, int16_t pressed, PartArea area, CtlAction action,
               void* context);

// Reads the mouse: true while the left button is down, with the pointer in the owner's local
// coordinates.
bool pointer_held(const Control* c, Point* local);
Point pointer_local(const Control* c);

} // namespace tk_internal
