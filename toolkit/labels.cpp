/*
 * Turns label text with a "%" marker into a plain copy plus hot-key data, and draws that copy with
 * the hot letter set off. The scan code and position found in parsing are what drawing needs
 * later, so the owner keeps them beside the copy. A hot key of 0 means no letter is set off.
 */
#include "toolkit/internal/labels.h"

#include "toolkit/events.h"
#include "toolkit/ports.h"
#include "toolkit/toolkit.h"

#include <cstring>

namespace tk_internal {

bool label_parse(const char* text, char** copy, uint8_t* hot_key, uint8_t* hot_pos) {
    if (!text) {
        *copy = nullptr;
        *hot_key = 0;
        *hot_pos = 0;
        return true;
    }
    std::size_t length = std::strlen(text);
    char* out = static_cast<char*>(mem_alloc(length + 1, false));
    if (!out) return false;
    uint8_t key = 0, pos = 0;
    std::size_t n = 0;
    bool marked = false;
    for (std::size_t i = 0; i < length && n < static_cast<std::size_t>(kLabelMax); ++i) {
        // Only the first "%" is taken out and later ones stay as text: "Save %As" gives "Save As"
        // with position 5. A "%" at the very end is dropped and sets no hot key.
        if (text[i] == '%' && !marked) {
            marked = true;
            if (i + 1 < length && n < static_cast<std::size_t>(kLabelMax)) {
                key =
                    static_cast<uint8_t>(hotkey_scan_code(static_cast<unsigned char>(text[i + 1])));
                pos = static_cast<uint8_t>(n < 255 ? n : 255);
            }
            continue;
        }
        out[n++] = text[i];
    }
    out[n] = '\0';
    *copy = out;
    *hot_key = key;
    *hot_pos = key ? pos : 0;
    return true;
}

void label_draw(const char* label, int count, uint8_t hot_key, uint8_t hot_pos, int hot_attr) {
    if (!label) return;
    const int attr = attr_get();
    // The text mode stays changed on return, so a caller that goes on drawing has to set its own
    // again.
    text_mode_set(kTextInterface);
    char one[2] = {0, 0};
    for (int i = 0; i < count && label[i]; ++i) {
        one[0] = label[i];
        const bool hot = hot_key != 0 && i == hot_pos;
        if (hot) attr_set(hot_attr);
        draw_char(one);
        if (hot) attr_set(attr);
    }
}

int label_length(const char* label) {
    return label ? static_cast<int>(std::strlen(label)) : 0;
}

} // namespace tk_internal
