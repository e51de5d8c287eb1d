// The program window: opening the window of a program type with its menu items, the question
// whether to switch the input markers, the events of the open window, its help, and closing it
// with what it holds copied into the document. Each type's items are in its own module.
#include "orva/program_window.h"

#include "orva/alerts.h"
#include "orva/app_state.h"
#include "orva/document.h"
#include "orva/entry_dialog.h"
#include "orva/input_settings.h"
#include "orva/internal/dialog_items.h"
#include "orva/internal/program_windows.h"
#include "orva/menus.h"
#include "orva/run.h"

#include "toolkit/dialogs.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/ports.h"
#include "toolkit/strings.h"
#include "toolkit/windows.h"

#include <algorithm>
#include <string>

using namespace orva_internal;

namespace {

// Rectangle, title and template entries of each type's window, and the application error
// when it cannot be opened.
struct WindowEntries {
    int rect, title, templ, error;
};
constexpr WindowEntries kEntries[6] = {
    {0, 0, 0, 0},          {145, 146, 147, 1026}, {150, 151, 152, 1028},
    {153, 154, 155, 1030}, {156, 157, 158, 1032}, {159, 160, 161, 1034},
};
constexpr int kNameLabel = 162;

// The switch-markers question and the markers it names.
constexpr int kSwitchMarkersAlert = 108;
constexpr int kScriptureMarkers = 260;
constexpr int kDictionaryMarkers = 261;

struct Open {
    Dialog* window = nullptr;
    int type = 0;
    bool first_activation = false;
    std::unique_ptr<ProgramWindow> items;
};
Open g_open;

std::unique_ptr<ProgramWindow> make_window(int type) {
    switch (type) {
    case 1:
        return make_qel_window();
    case 2:
        return make_uv_window();
    case 3:
        return make_zam_window();
    case 4:
        return make_jo_window();
    default:
        return make_kivo_window();
    }
}

// The label and the name in `room` characters: a name too long keeps its end, where the file's
// own name is, after "..." and from a directory separator when the end holds one.
std::string name_in(const std::string& label, const std::string& name, int room) {
    std::string text = label + name;
    if (static_cast<int>(text.size()) <= room) return text;
    const std::string cut = "...";
    const int keep = room - static_cast<int>(label.size() + cut.size());
    if (keep <= 0) return text.substr(0, static_cast<std::size_t>(std::max(room, 0)));
    std::string end = name.substr(name.size() - static_cast<std::size_t>(keep));
    const std::size_t separator = end.find_first_of("\\/");
    if (separator != std::string::npos && separator + 1 < end.size()) end.erase(0, separator);
    return label + cut + end;
}

// The label and the document's name on the frame row above the content, inverse, in the
// content colours, left of the window's title with a frame cell between them; the window's
// own text settings stay as they were.
void draw_name() {
    Dialog* d = g_open.window;
    if (!d || d->window.needs_redraw) return;
    const char* label = str_get(kNameLabel, false);
    if (!label) return;
    const std::string text =
        name_in(label, the_doc.doc_name, win_title_left(&d->window) / cell_width() - 1);
    str_release(kNameLabel);
    Port* saved = port_get();
    port_set(&d->window.port);
    Rect clip;
    port_get_clip(&clip);
    const int mode = text_mode_get(), attr = attr_get();
    int fg = 0, bg = 0;
    colors_get(&fg, &bg);
    const Rect& b = d->window.port.bounds;
    ms_hide();
    port_set_clip(Rect{static_cast<int16_t>(b.top - cell_height()), b.left, b.bottom, b.right});
    win_set_content_colors(&d->window);
    text_mode_set(kTextInterface);
    attr_set(16);
    pen_move_to(-cell_height(), 0);
    draw_text(text.c_str());
    ms_show();
    port_set_clip(clip);
    text_mode_set(mode);
    attr_set(attr);
    colors_set(fg, bg);
    port_set(saved);
}

// A window event of the program window seen by another dialog's loop: the frame was drawn
// again, and with it goes the name.
void other_window_event(const Event& e) {
    if (g_open.window && e.window == &g_open.window->window) {
        if (e.kind == kEvUpdate && g_open.items) g_open.items->redrawn(g_open.window);
        draw_name();
    }
}

// Whether the whole Selection menu stays enabled after one of its items was switched off:
// while one of the other two selections is still in use.
bool selection_in_use(int disabled_item) {
    const Document& doc = the_doc;
    const int type = doc.program_type;
    const bool records = !doc.rsel_all && type != 2 && type != 3 && type != 4;
    const bool fields = !doc.fsel_all && (type != 1 || !doc.ffrm_on);
    const bool words = !doc.wsel_all && type != 1 && type != 4 && type != 5;
    switch (disabled_item) {
    case 1:
        return fields || words;
    case 2:
        return records || words;
    default:
        return (!doc.fsel_all && type != 1 && type != 5) || records;
    }
}

void switch_item(int menu, int item, bool on) {
    if (on) {
        menu_enable_item(menu, item);
    } else {
        menu_disable_item(menu, item);
    }
}

void switch_selection(int item, bool on) {
    switch_item(kMenuSelection, item, on);
    if (on) {
        menu_enable_item(kMenuSelection, 0);
    } else if (!selection_in_use(item)) {
        menu_disable_item(kMenuSelection, 0);
    }
    menu_bar_draw();
}

// The menu items of a program type, before its window's set-up adjusts them to the document.
void set_menus_for(int type) {
    switch (type) {
    case 1:
        switch_fonts_extra(false);
        switch_field_order_item(true);
        switch_record_selection(true);
        switch_field_selection(true);
        switch_word_selection(false);
        switch_temp_files_item(true);
        break;
    case 2:
        switch_fonts_extra(true);
        switch_field_order_item(false);
        the_doc.field_order_set = false;
        switch_record_selection(false);
        switch_word_selection(true);
        switch_field_selection(true);
        switch_formatting(false);
        switch_temp_files_item(false);
        break;
    case 3:
        switch_fonts_extra(false);
        switch_field_order_item(false);
        the_doc.field_order_set = false;
        switch_formatting(false);
        switch_record_selection(false);
        switch_field_selection(true);
        switch_word_selection(true);
        switch_temp_files_item(true);
        break;
    case 4:
        switch_fonts_extra(true);
        switch_field_order_item(false);
        the_doc.field_order_set = false;
        switch_word_selection(false);
        switch_record_selection(false);
        switch_field_selection(true);
        switch_formatting(false);
        switch_temp_files_item(false);
        break;
    default:
        switch_fonts_extra(false);
        switch_field_order_item(the_doc.field_order_set);
        switch_record_selection(true);
        switch_field_selection(false);
        switch_word_selection(false);
        switch_formatting(false);
        switch_temp_files_item(false);
        break;
    }
}

// Asks whether the input markers go with the new type; true for yes.
bool markers_switched(int type) {
    const char* markers =
        str_get(type == 1 || type == 5 ? kDictionaryMarkers : kScriptureMarkers, false);
    if (!markers) return false;
    std::string text = markers;
    str_release(type == 1 || type == 5 ? kDictionaryMarkers : kScriptureMarkers);
    int answer = show_alert(kSwitchMarkersAlert, 1009, program_name(type), text);
    if (answer == 0) app_error = 1115;
    return answer == 1;
}

// What the window holds for the document: the KIVO lists and the UV and JO segments, when
// they are newer than the document's.
bool copy_window_lists(Document& doc) {
    if (!g_open.window || !g_open.items || &doc != &the_doc) return true;
    return g_open.items->copy_back(g_open.window);
}

} // namespace

namespace orva_internal {

void switch_fonts_extra(bool on) {
    switch_item(kMenuCharacters, 3, on);
    switch_item(kMenuCharacters, 4, on);
}

void switch_field_order_item(bool on) {
    switch_item(kMenuOutput, 3, on);
}

void switch_temp_files_item(bool on) {
    switch_item(kMenuOutput, 4, on);
}

void switch_formatting(bool on) {
    switch_item(kMenuFormat, 0, on);
    menu_bar_draw();
}

void switch_record_selection(bool on) {
    switch_selection(1, on);
}

void switch_field_selection(bool on) {
    switch_selection(2, on);
}

void switch_word_selection(bool on) {
    switch_selection(3, on);
}

void show_pair(Dialog* d, int first, bool first_on) {
    select_radio(d, first, first + 1, first_on ? first : first + 1);
}

void show_fields(Dialog* d, int all_item) {
    show_pair(d, all_item, the_doc.fsel_all);
    switch_field_selection(!the_doc.fsel_all);
    enable_item(d, all_item, the_doc.input_kind != 3);
    enable_item(d, all_item + 1, the_doc.input_kind != 3);
}

void choose_fields(Dialog* d, int all_item, int n) {
    the_doc.fsel_all = n == all_item;
    show_pair(d, all_item, the_doc.fsel_all);
    switch_field_selection(!the_doc.fsel_all);
}

void show_words(Dialog* d, int all_item) {
    show_pair(d, all_item, the_doc.wsel_all);
    switch_word_selection(!the_doc.wsel_all);
}

void choose_words(Dialog* d, int all_item, int n) {
    the_doc.wsel_all = n == all_item;
    show_words(d, all_item);
}

void show_segments(Dialog* d, int off_item) {
    show_pair(d, off_item, !the_doc.segments_on);
    the_doc.segments_newer = false;
    set_list_lines(d, 1, the_doc.word_segments);
    enable_item(d, 1, the_doc.segments_on);
}

void choose_segments(Dialog* d, int off_item, int n) {
    the_doc.segments_on = n != off_item;
    show_pair(d, off_item, !the_doc.segments_on);
    enable_item(d, 1, the_doc.segments_on);
}

bool copy_segments(Dialog* d) {
    if (!the_doc.segments_newer) return true;
    WordList lines;
    if (!list_lines(d, 1, &lines)) return false;
    WordList segments;
    for (std::string& line : lines)
        if (!line.empty()) segments.push_back(std::move(line));
    the_doc.word_segments = segments;
    the_doc.segments_newer = false;
    the_doc.doc_changed = true;
    return true;
}

} // namespace orva_internal

void open_program_window_for(int type) {
    if (type < 1 || type > 5) return;
    if (!close_program_window()) return;
    const int previous = the_doc.program_type;
    // An untitled document that was not changed stays unchanged.
    if (type != previous && (the_doc.doc_changed || the_doc.doc_name != "Untitled"))
        the_doc.doc_changed = true;
    // The menus go by the new type (the Selection menu's title with them).
    the_doc.program_type = static_cast<int16_t>(type);
    set_menus_for(type);
    if (marker_switch_asked(previous, type) && markers_switched(type))
        set_type_markers(the_doc, type);

    const WindowEntries& e = kEntries[type];
    const char* title = str_get(e.title, false);
    Dialog* d = title ? open_entry_dialog(e.rect, e.templ, kDialogDocument, title) : nullptr;
    if (title) str_release(e.title);
    if (!d) {
        app_error = e.error;
        return;
    }
    g_open.window = d;
    g_open.type = type;
    g_open.first_activation = true;
    g_open.items = make_window(type);
    program_window_open = true;
    set_window_copies({copy_window_lists, copy_window_lists});
    set_window_event_hook(other_window_event);
}

void open_program_window() {
    if (the_doc.program_type >= 1 && the_doc.program_type <= 5)
        open_program_window_for(the_doc.program_type);
}

bool close_program_window() {
    if (!g_open.window) return true;
    if (g_open.items && !g_open.items->copy_back(g_open.window)) return false;
    dlg_destroy(g_open.window);
    g_open = Open{};
    program_window_open = false;
    set_window_copies({});
    set_window_event_hook(nullptr);
    return true;
}

bool program_window_event(const Event& e) {
    if (!g_open.window || !dlg_offer_event(e)) return false;
    Dialog* window = nullptr;
    int item = 0;
    if (dlg_help_pending(&window, &item)) {
        program_window_help(item);
        return true;
    }
    // Events of the window itself come with item 0.
    if (dlg_handle_event(e, &window, &item) || item == 0) program_window_item(e, item);
    return true;
}

void program_window_item(const Event& e, int item) {
    Dialog* d = g_open.window;
    if (!d || !g_open.items) return;
    if (item == 0) {
        if (e.window != &d->window) return;
        if (e.kind == kEvUpdate) g_open.items->redrawn(d);
        if (is_activation(e) && g_open.first_activation) {
            g_open.first_activation = false;
            g_open.items->set_up(d);
        }
        if (e.kind == kEvUpdate || e.kind == kEvActivate) draw_name();
        return;
    }
    g_open.items->item(d, item, e);
}

void program_window_help(int item) {
    if (g_open.items) show_item_help(g_open.items->topic(item));
}

void refresh_kivo_fields() {
    if (g_open.window && g_open.type == 5) g_open.items->refresh_fields(g_open.window);
}

void refresh_qel_formatting() {
    if (g_open.window && g_open.type == 1) g_open.items->refresh_formatting(g_open.window);
}
