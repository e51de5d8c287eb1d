#include "orva/alerts.h"

#include "orva/app_state.h"

namespace {

AlertProc g_alert = nullptr;

} // namespace

void set_alert_proc(AlertProc proc) {
    g_alert = proc;
}

int show_alert(int rect_entry, int error_code, std::string_view text0, std::string_view text1) {
    AlertTexts texts{std::string(text0), std::string(text1), std::string(), std::string()};
    int item = g_alert ? g_alert(rect_entry, texts) : -1;
    if (item < 0) {
        app_error = error_code;
        return -1;
    }
    return item;
}
