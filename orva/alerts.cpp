/*
 * Sends alerts through one replaceable procedure, g_alert, and turns a negative answer into
 * app_error and -1 for the caller.
 */
#include "orva/alerts.h"

#include "orva/app_state.h"

#include "toolkit/dialogs.h"

namespace {

AlertProc g_alert = nullptr;

int toolkit_alert(int rect_entry, const AlertTexts& texts) {
    const int item = dlg_alert_entries(rect_entry, rect_entry + 1, texts[0].c_str(),
                                       texts[1].c_str(), texts[2].c_str(), texts[3].c_str());
    // Item 0 counts as not shown too, so callers get a positive item or -1.
    return item > 0 ? item : -1;
}

} // namespace

void set_alert_proc(AlertProc proc) {
    g_alert = proc;
}

int show_alert(int rect_entry, int error_code, std::string_view text0, std::string_view text1) {
    AlertTexts texts{std::string(text0), std::string(text1), std::string(), std::string()};
    // Without a procedure the alert fails.
    int item = g_alert ? g_alert(rect_entry, texts) : -1;
    if (item < 0) {
        app_error = error_code;
        return -1;
    }
    return item;
}

void use_toolkit_alerts() {
    g_alert = toolkit_alert;
}
