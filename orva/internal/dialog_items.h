// What ORVA's windows and dialogs do with their items: open a dialog from its strings-file
// entries, read and set texts, radio buttons, check boxes and lists, enable and disable items.
// Changes are drawn once the window has been drawn; the focus mark is taken off an item while
// it changes, so that a focused text field or list can be filled.
#pragma once

#include <string>
#include <string_view>

#include "orva/document.h"
#include "toolkit/dialogs.h"

namespace orva_internal {

// Help on an item goes to one procedure, which the program sets to show the topic of ORVA.HLP
// (tests set a recording stand-in). Null: help is not shown.
using HelpProc = void (*)(const char* topic);
void set_help_proc(HelpProc proc);
void show_item_help(const char* topic);

// True for the event that a dialog gets when it first comes to the front.
bool is_activation(const Event& event);

// The text of text field n, or nothing when it cannot be read (memory).
bool field_text(Dialog* dialog, int n, std::string* text);
bool set_field_text(Dialog* dialog, int n, std::string_view text);
// The label of text field n, drawn at cell (row, column) of the dialog's content.
bool set_field_label(Dialog* dialog, int n, const char* label, int row, int column);

// The lines of list n (a line being edited as the editor holds it).
bool list_lines(Dialog* dialog, int n, WordList* lines);
// Replaces the lines of list n and selects line `select` when there is one.
bool set_list_lines(Dialog* dialog, int n, const WordList& lines, int select = 1);
// Selects line `line` of list n and puts it on visible row `row` (0: as little scrolling as
// the line needs).
void select_list_line(Dialog* dialog, int n, int line, int row = 0);

// The value of a check box or radio button.
bool item_on(Dialog* dialog, int n);
void set_item_on(Dialog* dialog, int n, bool on);
// Of radio buttons first..last: n on, the others off.
void select_radio(Dialog* dialog, int first, int last, int n);
// The title of control n.
void set_item_title(Dialog* dialog, int n, const char* title);

void enable_item(Dialog* dialog, int n, bool enabled);

} // namespace orva_internal

namespace orva_internal {

// Draws the text of entry `text_entry` word-wrapped in the rectangle of entry `rect_entry`
// (cells of the dialog's content), in the content colours, in place of what was there. False
// when an entry is missing.
bool draw_entry_text(Dialog* dialog, int rect_entry, int text_entry);

} // namespace orva_internal

namespace orva_internal {

// What a modal dialog does with its events.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // The first activation: fill the dialog from the document. False when that failed.
    virtual bool fill(Dialog* dialog) = 0;
    // Item n was chosen by the event; true when the dialog is done.
    virtual bool act(Dialog* dialog, int n, const Event& event) = 0;
    // The help topic of item n, or null for none.
    virtual const char* topic(int n) = 0;
    // The dialog was drawn again (after the first activation).
    virtual void redrawn(Dialog*) {}
};

// Opens a dialog of `kind` from its entries and runs it until the handler is done or ORVA
// fails: the item it ended with, or 0 (app_error `not_opened` when it could not be opened,
// `set_up_failed` when it could not be filled). The dialog is gone afterwards.
int run_dialog(int kind, int rect_entry, int template_entry, int not_opened, int set_up_failed,
               DialogHandler& handler);

} // namespace orva_internal

namespace orva_internal {

// A window event of another window that a dialog's loop takes (the program window behind it
// was drawn again, or became inactive) goes to this procedure. Null: none.
using WindowEventHook = void (*)(const Event& event);
void set_window_event_hook(WindowEventHook hook);
// Hands such an event to the procedure.
void pass_window_event(const Event& event);

} // namespace orva_internal
