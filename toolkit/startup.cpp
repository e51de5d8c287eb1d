/*
 * Brings the toolkit up and shuts it down. tk_init loads the colours, finds the charset file,
 * starts the display library, loads an optional font, opens the screen and builds the screen port
 * from the sizes the library reports. The order matters, since the port takes both its colours and
 * its sizes from earlier steps.
 */
#include "toolkit/startup.h"

#include "toolkit/colours.h"
#include "toolkit/events.h"
#include "toolkit/internal/machine.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"
#include "toolkit/windows.h"

#include "platform/dos/streams.h"
#include "screenfont/screenfont.h"

#include <cstdio>
#include <string>

namespace {

// 102 when the colour file cannot be found or opened, 103 when it is too short or holds a
// negative value.
int load_colours() {
    const char* name = str_get(2, true);
    if (!name) return 102;
    std::string path;
    bool found = find_on_path("PATH", name, &path);
    str_release(2);
    if (!found) return 102;
    dos::StreamPtr f(dos::fopen(path, "rb"));
    if (!f) return 102;
    // Forty lines of at most 100 bytes each.
    char data[4096];
    std::size_t size = dos::fread(data, 1, sizeof data, f.get());
    Colours table[kColourPairs];
    // Parsed into a local table, so a bad file leaves the colour table in use untouched.
    int result = colour_file_parse(data, size, table);
    if (result != 0) return result;
    colour_table_set(table);
    return 0;
}

} // namespace

Port* tk_init(const char* charset_file, int second_height, const char* font_file, int cell_w,
              int cell_h, int text_height) {
    tk_internal::use_platform();
    // Must come before screen_port_setup, which reads the desktop colour pair.
    int colours = load_colours();
    if (colours != 0) {
        tk_set_error(colours);
        return nullptr;
    }

    std::string charset_name;
    if (charset_file) {
        charset_name = charset_file;
    } else {
        const char* entry = str_get(3, true);
        if (entry) charset_name = entry;
        str_release(3);
    }
    std::string charset_path;
    // An empty name fails with 100 without a search.
    if (charset_name.empty() || !find_on_path("PATH", charset_name, &charset_path)) {
        tk_set_error(100);
        return nullptr;
    }
    if (!sf_init(0, charset_path.c_str())) return nullptr;

    if (font_file && *font_file) {
        const char* message = str_get(1, true);
        int loaded = sf_load_font(message ? message : "", font_file);
        if (message) str_release(1);
        // A font that is missing or unusable is tolerated; one that cannot be opened is not.
        if (!loaded && sf_error() == SF_ERR_OPEN) return nullptr;
    }

    if (!tk_internal::screen_open(cell_w, cell_h, text_height, second_height)) return nullptr;

    // The size arguments may be 0 for the library's defaults, so the real screen and cell sizes
    // are read back from it.
    SfInfo info;
    sf_info(&info);
    screen_port_setup(
        static_cast<int16_t>(info.screen_height), static_cast<int16_t>(info.screen_width),
        static_cast<int16_t>(info.cell_height), static_cast<int16_t>(info.cell_width));
    // Sends the new port's clip to the library, which screen_port_setup does not do.
    port_reset_screen();
    sf_viewport_set(0, 0, info.screen_width, info.screen_height);
    screen_clear();
    return screen_port();
}

void tk_close() {
    sf_close();
    tk_internal::screen_closed();
}
