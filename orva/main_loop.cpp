#include "orva/main_loop.h"

#include "orva/about.h"
#include "orva/app_state.h"
#include "orva/character_dialogs.h"
#include "orva/document.h"
#include "orva/exit_request.h"
#include "orva/file_commands.h"
#include "orva/format_dialog.h"
#include "orva/help_topic.h"
#include "orva/input_dialogs.h"
#include "orva/menus.h"
#include "orva/output_dialogs.h"
#include "orva/program_window.h"
#include "orva/run.h"
#include "orva/selection_dialogs.h"

#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/ports.h"

namespace {

constexpr uint8_t kAltDown = 0x08; // shift-state bit of Alt
constexpr int kScanF10 = 0x44;

// The help menu's topics, by item (items 3 and 10 are separators, 11 is About).
const char* help_menu_topic(int item) {
    static const char* const kTopics[] = {nullptr, "A096", "A095", nullptr, "A094", "A001",
                                          "A002",  "A003", "A004", "A005",  nullptr};
    return item >= 1 && item <= 10 ? kTopics[item] : nullptr;
}

void file_command(int item) {
    switch (item) {
    case kItemNew:
        cmd_new();
        break;
    case kItemSaveTemplate:
        cmd_save_template();
        break;
    case kItemOpen:
        cmd_open();
        break;
    case kItemSave:
        cmd_save();
        break;
    case kItemSaveAs:
        cmd_save_as();
        break;
    case kItemRun:
        cmd_run();
        break;
    case kItemShell:
        cmd_shell();
        break;
    case kItemExit:
        cmd_exit();
        break;
    default:
        break;
    }
}

// The program window shows what a dialog changed: it is opened again.
void reopen_program_window() {
    close_program_window();
    open_program_window();
}

void character_command(int item) {
    switch (item) {
    case 1:
        edit_font_file();
        break;
    case 2:
        edit_collating_sequence();
        break;
    case 3:
        if (edit_match_characters()) reopen_program_window();
        break;
    case 4:
        edit_classes();
        break;
    default:
        break;
    }
}

void selection_command(int item) {
    switch (item) {
    case 1:
        if (edit_record_selection()) reopen_program_window();
        break;
    case 2:
        edit_field_selection();
        break;
    case 3:
        edit_word_selection();
        break;
    default:
        break;
    }
}

bool is_f10(const Event& e) {
    return e.kind == kEvKey && (e.word1 & 0xFF) == 0 && (e.word1 >> 8) == kScanF10;
}

// Whether an event that reached the main loop opens the menus.
bool wants_menus(const Event& e) {
    if (e.kind == kEvKey) return (e.word2 & kAltDown) != 0;
    // A click on the menu bar's row.
    if (e.kind == kEvLeftDown || e.kind == kEvRightDown) return e.word1 < cell_height();
    return false;
}

} // namespace

void dispatch_command(int menu, int item) {
    switch (menu) {
    case kMenuFile:
        file_command(item);
        break;
    case kMenuProgram:
        if (item >= 1 && item <= 5) open_program_window_for(item);
        break;
    case kMenuInput:
        if (item == 1) {
            // The windows show the new markers.
            input_markers_dialog();
            open_program_window();
        } else if (item == 2) {
            input_files_dialog();
        }
        break;
    case kMenuOutput:
        if (item == 1 || item == 2) output_dialog(item - 1);
        if (item == 3) field_order_dialog();
        if (item == 4) temp_files_dialog();
        break;
    case kMenuCharacters:
        character_command(item);
        break;
    case kMenuSelection:
        selection_command(item);
        break;
    case kMenuFormat:
        if (item == 1) edit_field_formatting();
        break;
    case kMenuHelp:
        if (item == 11) {
            about_box();
        } else if (const char* topic = help_menu_topic(item)) {
            show_help_topic(topic);
        }
        break;
    default:
        // The settings dialogs of the other menus come with their own modules.
        break;
    }
    menu_hilite(0);
}

void main_loop() {
    // A tap of Alt alone opens the menus: Alt going down after it was seen up.
    bool alt_armed = false;
    while (!quit_requested && !app_failed()) {
        if (exit_request_pending()) {
            // The window was closed: that is the Exit command.
            cmd_exit();
            if (!quit_requested) exit_request_done();
            continue;
        }
        if (the_doc.doc_changed) {
            menu_enable_item(kMenuFile, kItemSave);
        } else {
            menu_disable_item(kMenuFile, kItemSave);
        }
        if (the_doc.field_order_changed && the_doc.program_type == 5) {
            refresh_kivo_fields();
            the_doc.field_order_changed = false;
        }

        Event e;
        bool to_menus = false;
        if (ev_get(&e, kEvMaskAll)) {
            if (is_f10(e)) {
                to_menus = true;
            } else if (program_window_open && program_window_event(e)) {
                // The window took it: an item, help on an item, or an event of its own.
                continue;
            } else {
                to_menus = wants_menus(e);
            }
        } else {
            if (program_window_open) program_window_event(e);
            const bool alt = (kb_shift_state() & kAltDown) != 0;
            if (!alt && !program_window_open) {
                alt_armed = true;
            } else if (alt && alt_armed) {
                e = Event{};
                to_menus = true;
            }
        }
        if (!to_menus) continue;
        int menu = 0, item = 0;
        if (menu_select(e, &menu, &item)) dispatch_command(menu, item);
        alt_armed = false;
    }
}
