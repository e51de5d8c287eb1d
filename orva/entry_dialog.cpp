/*
 * Opens dialogs from strings-file entries and draws notes into them. The template text is released
 * once dlg_open has returned, whether or not it gave a dialog; drawing switches to the dialog's
 * port and puts the caller's port back afterwards.
 */
#include "orva/entry_dialog.h"

#include "toolkit/events.h"
#include "toolkit/strings.h"
#include "toolkit/text_field.h"
#include "toolkit/windows.h"

Dialog* open_entry_dialog(int rect_entry, int template_entry, int kind, const char* title) {
    int16_t r[4];
    if (!str_get_numbers(rect_entry, r, true)) return nullptr;
    const char* items = str_get(template_entry, true);
    if (!items) return nullptr;
    Dialog* d = dlg_open(kind, Rect{r[0], r[1], r[2], r[3]}, title, nullptr, items);
    str_release(template_entry);
    return d;
}

void draw_dialog_note(Dialog* dialog, const Rect& cells, const char* text) {
    Port* caller = port_get();
    port_set(&dialog->window.port);
    ms_hide();
    win_set_content_colors(&dialog->window);
    int fg = 0, bg = 0;
    colors_get(&fg, &bg);
    draw_static_text(cells, kTextInterface, fg, bg, 0, true, text);
    ms_show();
    port_set(caller);
}
