/*
 * Shows a final box with both error codes and, where one can be found, an explanation, then waits
 * for the user. Texts come from the strings file, with built-in wording for when that file is what
 * failed. The box selects the screen port and the text style that the lines then use, so it has to
 * be drawn first.
 */
#include "orva/exit_report.h"

#include "orva/app_state.h"
#include "orva/exit_request.h"

#include "toolkit/events.h"
#include "toolkit/ports.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include <string>

namespace {

// The codes of the strings file itself: it may be the very thing that cannot be read.
const char* built_in_explanation(int code) {
    switch (code) {
    case 104:
        return "Could not set position in strings file.";
    case 105:
        return "Could not find strings file.";
    case 106:
        return "Error reading strings file.";
    case 107:
        return "Invalid strings file.";
    default:
        return nullptr;
    }
}

} // namespace

void draw_message_box(int top, int left, int bottom, int right) {
    port_set(screen_port());
    ms_hide();
    text_mode_set(kTextInterface);
    attr_set(1);
    Rect outer{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
               static_cast<int16_t>(right)};
    // Clearing, inverting and clearing the smaller inside leaves a 3-pixel frame: for 40, 60, 150,
    // 600 the inside is 43, 63, 147, 597. No ms_show follows the ms_hide here, so the caller makes
    // that call after its last line.
    rect_clear(outer);
    rect_invert(outer);
    Rect inner{static_cast<int16_t>(top + 3), static_cast<int16_t>(left + 3),
               static_cast<int16_t>(bottom - 3), static_cast<int16_t>(right - 3)};
    rect_clear(inner);
}

void draw_message_line(int y, int x, const char* text) {
    pen_move_to(y, x);
    draw_text(text);
}

void wait_key_or_button() {
    Event e;
    while (!ev_get(&e, kEvMaskKey | kEvMaskLeft | kEvMaskRight) && !exit_request_pending()) {
    }
}

void exit_report() {
    // Read before the fetches below, so the code reported is the one that stood on entry.
    const int toolkit_code = tk_error();
    const char* codes_text = str_get(111, true);
    const char* press_text = str_get(112, true);
    std::string codes = codes_text ? codes_text : "ORVA error codes are ";
    codes += std::to_string(app_error) + ", " + std::to_string(toolkit_code);

    draw_message_box(40, 60, 150, 600);
    draw_message_line(65, 75, codes.c_str());
    draw_message_line(81, 75, press_text ? press_text : "Press any key or mouse button to exit");
    const int explanation_entry = 16000 + toolkit_code;
    const char* explanation = built_in_explanation(toolkit_code);
    bool fetched = false;
    if (!explanation && toolkit_code != 0) {
        explanation = str_get(explanation_entry, true);
        fetched = explanation != nullptr;
    }
    if (explanation) draw_message_line(101, 75, explanation);
    ms_show();
    wait_key_or_button();
    // Only texts that were really fetched are released, and only after their last use; built-in
    // ones have no entry to give back.
    if (codes_text) str_release(111);
    if (press_text) str_release(112);
    if (fetched) str_release(explanation_entry);
}
