// Dialogs: windows full of items built from a dialog template (dialog_template.h): push
// buttons, check boxes, radio buttons, scroll bars, static texts, text fields and list boxes.
// The dialog layer routes events to the items, moves the keyboard focus, presses the default
// and cancel buttons on Enter and Esc, finds items by their Alt hot keys and tells the
// application which item the user acted on. Alerts are modal dialogs of kind 7. A dialog
// without items (an item-less window) calls three procedures of its owner instead.
#pragma once

#include "toolkit/events.h"
#include "toolkit/ports.h"
#include "toolkit/windows.h"

#include <cstdint>

struct DialogItem {
    int16_t type = 0;      // the template's item type (kItemPushButton ... kItemEditableList)
    int16_t text_mode = 0; // of the item's text
    // The control (types 0-4), the private text (5), the TextField (6) or the ListBox (7, 8).
    void* object = nullptr;
    Rect rect;               // pixels, local to the dialog's content
    Rect cells;              // the same in character cells
    uint8_t hot_key = 0;     // scan code of the Alt hot key, 0 for none
    uint8_t hot_key_pos = 0; // position of the hot-key letter in the label
    uint8_t quiet = 0;       // handled but never reported to the application
    uint8_t disabled = 0;
    uint8_t enter_to_field = 0; // text fields: Enter goes to this field
};

using DialogProc = void (*)(Window* window);

struct Dialog {
    Window window; // first, so that a dialog can be used wherever a window is
    int16_t item_count = 0;
    DialogItem* items = nullptr; // item n is items[n - 1]
    int16_t focused = 0;         // 0 before the first activation
    int16_t default_button = 0;  // pressed by Enter; 0 for none
    int16_t cancel_button = 0;   // pressed by Esc; 0 for none
    int16_t template_default = 0;
    DialogProc deactivate = nullptr; // item-less windows only
    DialogProc redraw = nullptr;
    DialogProc activate = nullptr;
    uint8_t focus_in_field = 0;
    uint8_t focus_in_list = 0;
    uint8_t enter_to_field = 0; // the focused text field carries the '@' mark
    uint8_t focus_mark_shown = 0;
    bool owns_record = false;
};

// Dialog kinds.
enum : int {
    kDialogDocument = 5, // titled, modeless
    kDialogModal = 6,
    kDialogAlert = 7,
};

// Records the cell size, clears the substitution texts, forgets the last pointer shape, and
// makes the busy sign a window when there is no mouse.
void dlg_system_init();

// Opens a dialog of `kind` (5, 6 or 7) over the content rectangle `cells`, with the items of
// `template_text`; `title` is shown by kind 5 only; `memory` is caller storage or null. Null
// with error 205 (bad kind), 204 (the template breaks the grammar; nothing is opened), 101.
Dialog* dlg_open(int kind, const Rect& cells, const char* title, Dialog* memory,
                 const char* template_text);
// Frees the items' objects and closes the window (only the front window closes).
void dlg_close(Dialog* dialog);
// dlg_close, and frees the record when dlg_open made it.
void dlg_destroy(Dialog* dialog);
// Makes the dialog an item-less window whose owner draws it: each procedure gets the window.
void dlg_set_handlers(Dialog* dialog, DialogProc deactivate, DialogProc redraw,
                      DialogProc activate);
// The dialog of a window, or null when the window is none of the dialog layer's.
Dialog* dlg_of(Window* window);

// Waits for the front dialog to need the application: the item acted on (the event that did it
// in `event`), 0 after a window event (activation or update) was handled, minus the item when
// help was asked for on it (F1 or a right click).
int dlg_next(Event* event);

// A modal alert of kind 7: keyboard and mouse events are flushed (window events stay), a beep,
// and dlg_next until an item ends it; the item's number, or 0 when it could not be opened.
int dlg_alert(const Rect& cells, const char* template_text);
// An alert from the strings file: rectangle entry `rect_entry`, template `template_entry`, and
// the four substitution texts (null: empty). -1 when the entries cannot be read or the texts
// not set (the alert cannot be shown), else as dlg_alert.
int dlg_alert_entries(int rect_entry, int template_entry, const char* text0,
                      const char* text1 = nullptr, const char* text2 = nullptr,
                      const char* text3 = nullptr);

// Modeless windows: an event the application took is offered to the front-most document
// window (kind 5). True when it concerns that window; dlg_help_pending then tells whether it
// asked for help, and dlg_handle_event carries it out (true when the item is to be reported).
bool dlg_offer_event(const Event& event);
bool dlg_help_pending(Dialog** dialog, int* item);
bool dlg_handle_event(const Event& event, Dialog** dialog, int* item);

// Show or remove the focus (item-less windows: their procedure).
void dlg_activate(Dialog* dialog);
void dlg_deactivate(Dialog* dialog);
// Draws the contents again (item-less windows: their procedure). False when a static text
// could not be drawn (101).
bool dlg_redraw(Dialog* dialog);

void dlg_disable_item(Dialog* dialog, int n);
void dlg_enable_item(Dialog* dialog, int n);
// Replaces the substitution texts that are not null. False when out of memory.
bool dlg_set_params(const char* text0, const char* text1, const char* text2, const char* text3);
// An item's type, object and rectangle in cells (any of them may be null). False when there is
// no item n.
bool dlg_get_item(Dialog* dialog, int n, int* type, void** object, Rect* cells);
// Replaces an item's object (the old one is freed by the item's type when it differs) and its
// rectangle; the item takes the new object's hot key and, for text fields and lists, its text
// mode.
bool dlg_set_item(Dialog* dialog, int n, void* object, const Rect& cells);
// Move the focus of the front dialog to the next or previous focusable item.
void dlg_focus_next();
void dlg_focus_prev();
