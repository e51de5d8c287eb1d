/*
 * Asks on the screen how to answer a critical error and returns the choice as a number: 0 ignore,
 * 1 retry, 2 abort, 3 fail. The texts and the buffer for the screen under the box are obtained
 * beforehand by critical_prompt_prepare, so critical_prompt has them at hand when the error comes.
 * The functions share g_prompt, whose ready flag is set only once everything in it has been
 * obtained.
 */
#include "toolkit/internal/critical_prompt.h"

#include "toolkit/colours.h"
#include "toolkit/events.h"
#include "toolkit/internal/machine.h"
#include "toolkit/ports.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include <cctype>
#include <cstring>

using tk_internal::display;
using tk_internal::hardware;

namespace {

// Text numbers: the disk message, the four choices in the order of Prompt::choice, then the
// letters that answer them.
constexpr int kTexts[] = {7, 51, 52, 53, 54, 55};

struct Prompt {
    bool ready = false;
    Rect box; // pixels
    // The pixels under the box while the prompt is up; allocated by prepare and freed by release.
    uint8_t* saved = nullptr;
    const char* disk_message = nullptr;
    const char* choice[4] = {}; // retry, fail, ignore, abort
    const char* letters = nullptr;
};

Prompt g_prompt;

void draw(const char* text) {
    if (text) draw_text(text);
}

} // namespace

namespace tk_internal {

// Drops any earlier preparation first. Each failing path gives back the texts taken so far by
// itself, because critical_prompt_release does nothing until ready is set.
bool critical_prompt_prepare() {
    critical_prompt_release();
    int16_t cells[4];
    if (!str_get_numbers(5, cells, true)) return false;
    // The four numbers are top, left, bottom and right in character cells; with cells 16 pixels
    // high, a top of 10 becomes pixel 160.
    Rect box{static_cast<int16_t>(cells[0] * cell_height()),
             static_cast<int16_t>(cells[1] * cell_width()),
             static_cast<int16_t>(cells[2] * cell_height()),
             static_cast<int16_t>(cells[3] * cell_width())};
    uint32_t size = display().save_size(box.right - box.left, box.bottom - box.top);
    if (size > 65536) {
        tk_set_error(101);
        return false;
    }
    const char* texts[6];
    for (int i = 0; i < 6; ++i) {
        texts[i] = str_get(kTexts[i], true);
        if (!texts[i]) {
            for (int j = 0; j < i; ++j)
                str_release(kTexts[j]);
            return false;
        }
    }
    // critical_prompt reads letters[0] to letters[3], so a shorter text is refused here.
    if (std::strlen(texts[5]) < 4) {
        for (int n : kTexts)
            str_release(n);
        tk_set_error(107);
        return false;
    }
    g_prompt.saved = static_cast<uint8_t*>(mem_alloc(size, true));
    if (!g_prompt.saved) {
        for (int n : kTexts)
            str_release(n);
        return false;
    }
    g_prompt.box = box;
    g_prompt.disk_message = texts[0];
    for (int i = 0; i < 4; ++i)
        g_prompt.choice[i] = texts[1 + i];
    g_prompt.letters = texts[5];
    g_prompt.ready = true;
    return true;
}

void critical_prompt_release() {
    if (!g_prompt.ready) return;
    for (int n : kTexts)
        str_release(n);
    mem_free(g_prompt.saved);
    g_prompt = Prompt{};
}

// Bit 15 of ax clear means a disk error, with the drive number in the low byte; three other bits
// permit retry, fail and ignore. For example 0x3802 shows "C:" and offers all four choices, while
// 0x1000 shows "A:" and offers retry and abort.
int critical_prompt(uint16_t ax) {
    if (!g_prompt.ready) return 3;
    const bool disk = !(ax & 0x8000);
    const bool retry = ax & 0x1000;
    const bool fail = ax & 0x0800;
    const bool ignore = ax & 0x2000;
    char drive[3] = {0, 0, 0};
    if (disk) {
        drive[0] = static_cast<char>('A' + (ax & 0xFF));
        drive[1] = ':';
    }
    // The prompt may interrupt any drawing: it keeps the port and its state as they were.
    Port* interrupted = port_get();
    Port* screen = screen_port();
    Port saved_screen = *screen;
    const Rect& b = g_prompt.box;
    // The mouse pointer is hidden before the save, so that it does not become part of the pixels
    // put back at the end.
    ms_hide();
    display().save_rect(b.left, b.top, b.right - b.left, b.bottom - b.top, g_prompt.saved);
    int result = -1;
    // Each pass draws the whole prompt again, so a key that is not an offered answer simply brings
    // it up once more.
    while (result < 0) {
        port_reset_screen();
        // Only the box was saved, so nothing may be drawn outside it.
        port_set_clip(b);
        Colours c = colour_pair(kAlertColours);
        colors_set(c.fg, c.bg);
        attr_set(0);
        rect_clear(b);
        pen_move_to(b.top, b.left);
        text_mode_set(kTextInterface);
        if (disk) {
            draw(g_prompt.disk_message);
            draw(drive);
        }
        bool first = true;
        auto choice = [&first](const char* text) {
            if (!first) draw(",");
            draw(text);
            first = false;
        };
        if (retry) choice(g_prompt.choice[0]);
        if (fail) choice(g_prompt.choice[1]);
        if (ignore) choice(g_prompt.choice[2]);
        // Abort depends on no bit of ax, so there is always one choice to take.
        choice(g_prompt.choice[3]);

        int key = hardware().console_key();
        if (key == 0) { // an extended key: its scan code follows
            hardware().console_key();
            continue;
        }
        // The key is raised to upper case but the letters are not, so the letters text must hold
        // capitals.
        int upper = std::toupper(key & 0xFF);
        const char* l = g_prompt.letters;
        if (upper == static_cast<unsigned char>(l[0]) && retry)
            result = 1;
        else if (upper == static_cast<unsigned char>(l[1]) && fail)
            result = 3;
        else if ((upper == static_cast<unsigned char>(l[2]) || key == 27) && ignore)
            result = 0;
        else if (upper == static_cast<unsigned char>(l[3]))
            result = 2;
        else if (key == 0x1A)
            result = fail ? 3 : 2; // the end of console input
    }
    display().restore_rect(g_prompt.saved, b.left, b.top);
    *screen = saved_screen;
    port_set(interrupted);
    ms_show();
    return result;
}

} // namespace tk_internal
