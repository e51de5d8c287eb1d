#include "orva/shutdown.h"

#include "orva/app_state.h"
#include "orva/exit_report.h"
#include "orva/help_topic.h"
#include "orva/menus.h"

#include "toolkit/events.h"
#include "toolkit/startup.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include "platform/dos/streams.h"

#include <string>

Session session;

int shut_down() {
    close_help();
    free_menus();
    // A run that ends on a failure says so, in the report and in its exit status. The report
    // comes while the input layer still takes mouse buttons; before the screen is up its codes
    // go to standard output.
    const bool failed = app_failed();
    if (failed && session.graphics) {
        exit_report();
    } else if (failed) {
        std::string codes = "\nORVA error codes are " + std::to_string(app_error) + ", " +
                            std::to_string(tk_error()) + "\n";
        dos::fputs(codes, dos::std_out());
    }
    if (session.input) ev_close();
    session.input = false;
    if (session.graphics) tk_close();
    session.graphics = false;
    if (session.strings_open) str_close();
    session.strings_open = false;
    return failed ? -1 : 0;
}
