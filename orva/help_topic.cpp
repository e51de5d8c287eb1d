/*
 * Opens the help file on first need, with the shared help_available as its open flag.
 */
#include "orva/help_topic.h"

#include "orva/app_state.h"

#include "toolkit/help_viewer.h"

void show_help_topic(const char* topic) {
    if (!help_available) help_available = help_open("ORVA.HLP");
    if (help_available) help_show(topic);
}

void close_help() {
    if (help_available) help_close(true);
    help_available = false;
}
