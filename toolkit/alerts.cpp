// Alerts: modal dialogs of kind 7 that say something and wait for one of their buttons.
#include "toolkit/dialogs.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

int dlg_alert(const Rect& cells, const char* template_text) {
    // Keys and clicks made before the alert are not answers to it; window events stay pending
    // so that the windows behind are still repainted.
    ev_flush(kEvMaskKey | kEvMaskLeft | kEvMaskRight);
    Dialog* d = dlg_open(kDialogAlert, cells, nullptr, nullptr, template_text);
    if (!d) return 0;
    tk_beep();
    int item = 0;
    Event e;
    // A help request (F1, a right click) has no answer in an alert: the alert stays.
    while (item <= 0)
        item = dlg_next(&e);
    dlg_destroy(d);
    return item;
}

int dlg_alert_entries(int rect_entry, int template_entry, const char* text0, const char* text1,
                      const char* text2, const char* text3) {
    int16_t r[4];
    if (!str_get_numbers(rect_entry, r, true)) return -1;
    const char* t = str_get(template_entry, true);
    if (!t) return -1;
    if (!dlg_set_params(text0 ? text0 : "", text1 ? text1 : "", text2 ? text2 : "",
                        text3 ? text3 : "")) {
        str_release(template_entry);
        return -1;
    }
    const int item = dlg_alert(Rect{r[0], r[1], r[2], r[3]}, t);
    str_release(template_entry);
    return item;
}
