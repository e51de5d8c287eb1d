// What the dialog layer's files share: the focus and its mark, the default button, the
// pointer shape last set over a dialog, and the work done while a dialog waits for input.
#pragma once

#include "toolkit/dialogs.h"

#include <string>

struct Control;

namespace tk_internal {

// The substitution texts set by dlg_set_params.
const std::string (&dialog_params())[4];

DialogItem* dialog_item(Dialog* dialog, int n); // null when there is no item n
bool dialog_focusable(const Dialog* dialog, int n);
// Moves the focus to item n: the marks, the default button and the focus flags follow.
void dialog_set_focus(Dialog* dialog, int n);
// The next (step 1) or previous (step -1) focusable item after `from`, wrapping; 0 for none.
int dialog_step_focus(const Dialog* dialog, int from, int step);
// Shows or removes the focus mark of the focused item.
void dialog_mark(Dialog* dialog, bool show);
// The item's control, or null for items that are not controls.
Control* dialog_control(Dialog* dialog, int n);
// Changes a control's highlight, drawing it only once its window has been drawn.
void dialog_set_highlight(Dialog* dialog, Control* control, int highlight);

// The front-most window of `kind` that is a dialog, or null.
Dialog* dialog_front_of_kind(int kind);

// Blinks the focused text field's or list's cursor and sets the pointer shape over the dialog.
void dialog_idle(Dialog* dialog);
// The pointer shape last set over a dialog is forgotten (set anew at the next idle).
void dialog_forget_pointer();

// Hands every pending window event to the dialog layer without taking any other input.
void dialog_drain_window_events();
// Carries out one window event (activation or update) for the dialog layer.
void dialog_window_event(const Event& event);

// Makes the busy sign a dialog window when there is no mouse.
void busy_window_install();

} // namespace tk_internal
