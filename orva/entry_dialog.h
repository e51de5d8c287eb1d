// ORVA's dialogs as the strings file describes them: a rectangle entry in character cells and
// a template entry in the dialog template language.
#pragma once

#include "toolkit/dialogs.h"

// Opens a dialog of `kind` (modal by default; a document window shows `title`) over the
// rectangle of `rect_entry` with the items of `template_entry`, both fetched quietly. Null when
// an entry is missing or the dialog cannot be opened. The template entry is released in either
// case.
Dialog* open_entry_dialog(int rect_entry, int template_entry, int kind = kDialogModal,
                          const char* title = nullptr);

// Draws `text` as a static text over `cells` (relative to the content) of an open dialog, in
// its colours.
void draw_dialog_note(Dialog* dialog, const Rect& cells, const char* text);
