#include "framework/output.h"

#include "framework/ask.h"
#include "framework/internal/output_state.h"
#include "framework/utilit.h"
#include "platform/dos/console.h"
#include "platform/dos/streams.h"
#include "platform/pc/bios.h"
#include "printfont/prt.h"
#include "screenfont/screenfont.h"

#include <algorithm>
#include <cstring>
#include <string>

using outputs::slots;

namespace outputs {

void install_screen_hooks() {
    ScreenHooks hooks;
    hooks.put_text = [](const char* text) { sf_puts(text); };
    hooks.put_char = [](int c) { sf_putc(c); };
    hooks.cursor_back = [] { sf_move(-1, 0); };
    // While the screen is shown, keys come from the BIOS keyboard that the presenter feeds.
    hooks.read_key = [] { return static_cast<int>(bios::key_read()); };
    hooks.poll_key = [] { return bios::key_ready() ? static_cast<int>(bios::key_read()) : -1; };
    hooks.close = [] { sf_close(); };
    set_screen_hooks(hooks);
}

} // namespace outputs

namespace {

int count_newlines(std::string_view text) {
    int n = 0;
    for (const char *p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)))) != nullptr; ++p)
        ++n;
    return n;
}

// A write that did not reach the output ends the run: the file being written is dropped (an
// old file of that name stays as it was) and the program ends with status 1.
[[noreturn]] void write_failed(const OutputSlot& slot) {
    message("Error writing output file %s\n", slot.name.c_str());
    exit_program(1, false);
}

void close_slot(int i) {
    OutputSlot& slot = slots[i];
    if (slot.to_stdout) {
        if (dos::fflush(slot.stream) != 0) write_failed(slot);
        return;
    }
    if (i == 1) {
        if (slot.file && slot.file->commit() != 0) write_failed(slot);
        slot.file.reset();
        slot.stream = nullptr;
        return;
    }
    if (slot.printer) {
        if (!prt_close()) write_failed(slot);
        slot.printer = false;
    }
}

// Ends the writing of a full output without putting its file in place yet.
void hold_slot(int i) {
    OutputSlot& slot = slots[i];
    slot.held_name = slot.name;
    if (i == 1) {
        if (slot.file && dos::fflush(slot.stream) != 0) write_failed(slot);
        slot.held = std::move(slot.file);
        slot.stream = nullptr;
        return;
    }
    if (slot.printer) {
        if (!prt_hold()) write_failed(slot);
        slot.printer = false;
    }
}

// Puts the file held by hold_slot in place, now that another output has taken over.
void put_held_in_place(int i) {
    OutputSlot& slot = slots[i];
    bool ok = i == 1 ? !slot.held || slot.held->commit() == 0 : prt_put_held();
    slot.held.reset();
    if (!ok) {
        message("Error writing output file %s\n", slot.held_name.c_str());
        exit_program(1, false);
    }
}

} // namespace

bool screen_output_active() {
    return slots[0].screen && screen_output;
}

namespace {

// Sends text to output i as it is.
void put_text(std::string_view text, int i) {
    OutputSlot& slot = slots[i];
    if (i == 0 && !slot.to_stdout) {
        if (slot.screen) {
            std::string piece(text);
            sf_put_text(piece.c_str());
        } else {
            prt_write(text);
            if (prt_write_failed()) write_failed(slot);
        }
    } else {
        if (dos::fwrite(text.data(), 1, text.size(), slot.stream) != text.size())
            write_failed(slot);
    }
}

// Joined records held back for files: written together once enough of them are there, and
// before anything else reaches an output. Their disk space and lines are counted when they
// are held.
std::string g_held;
constexpr std::size_t kHeldRoom = 64 * 1024;

void write_held() {
    if (g_held.empty()) return;
    for (int i = 0; i < 2; ++i)
        if (has_output(i)) put_text(g_held, i);
    g_held.clear();
}

// out_write with the newlines of text already counted.
int write_counted(std::string_view text, int i, int newlines) {
    write_held();
    OutputSlot& slot = slots[i];
    if (slot.remaining >= 0) {
        slot.remaining -= static_cast<std::int64_t>(text.size()) + newlines;
        while (slot.remaining < 0) {
            // The full file is put in place only once the next one is open: a run that ends
            // without one (no name given) keeps an old file of that name whole.
            hold_slot(i);
            message_text("Output file full! Need another to continue.\n");
            output(i).name = ask_until_given("Output file? ");
            out_open(i);
            put_held_in_place(i);
            slot.remaining -= static_cast<std::int64_t>(text.size()) + newlines;
            if (slot.remaining < 0 && slot.device) break;
        }
    }
    put_text(text, i);
    poll_keyboard();
    return newlines;
}

} // namespace

int out_write(std::string_view text, int i) {
    return write_counted(text, i, count_newlines(text));
}

void out_page_write(std::string_view text, int i) {
    write_held();
    OutputSlot& slot = slots[i];
    const OutputDescriptor& d = *slot.descriptor;
    std::size_t start = 0;
    for (;;) {
        std::size_t ff = text.find('\f', start);
        std::string_view part = text.substr(start, ff == std::string_view::npos ? ff : ff - start);
        std::int32_t& L = slot.line_count;
        if (d.kind == 0) {
            if (L == 0 || (d.page_length != 0 && d.page_length < L + d.spacing)) {
                if (L != 0) out_write("\f", i);
                if (d.pause != 0) {
                    // The page before must have reached the printer before the form is
                    // changed.
                    if (slot.stream != nullptr) dos::fflush(slot.stream);
                    if (slot.printer && !prt_flush()) write_failed(slot);
                    wait_enter("Mount next form");
                }
                if (d.header) {
                    out_write(*d.header, i);
                    L = count_newlines(*d.header) + 1;
                } else {
                    L = 1;
                }
            }
        } else if (L == 0 && d.header) {
            out_write("\\id ", i);
            out_write(*d.header, i);
            L = count_newlines(*d.header);
        }
        int n = part.empty() ? 0 : out_write(part, i);
        if (n > 0) {
            L += n;
            for (int s = 0; s < d.spacing; ++s)
                out_write("\n", i);
            L += std::max<int>(d.spacing, 0);
        }
        if (ff == std::string_view::npos) break;
        if (L > 1) L = d.page_length + 1;
        start = ff + 1;
    }
}

void out_write_all(std::string_view text) {
    for (int i = 0; i < 2; ++i)
        if (has_output(i)) out_page_write(text, i);
}

namespace {

// True when writing text to output i in one piece gives what writing it in any parts would:
// no form feed, no page to begin or header to write, no line spacing, no disk exchange within
// it. The graphics screen always takes its pieces one by one.
bool takes_joined(std::string_view text, int newlines, int i) {
    const OutputSlot& slot = slots[i];
    const OutputDescriptor& d = *slot.descriptor;
    if ((i == 0 && slot.screen) || d.spacing > 0) return false;
    if (d.kind == 0 ? d.page_length != 0 || slot.line_count == 0
                    : slot.line_count == 0 && d.header.has_value())
        return false;
    if (text.find('\f') != std::string_view::npos) return false;
    return slot.remaining < 0 ||
           slot.remaining >= static_cast<std::int64_t>(text.size()) + newlines;
}

// An output whose bytes could meet another output's on the way out.
bool shares_the_way_out(int i) {
    return slots[i].to_stdout || slots[i].device;
}

// An output whose bytes may wait: a file (standard output, devices and the screen are
// written at once).
bool may_wait(int i) {
    const OutputSlot& slot = slots[i];
    return !slot.to_stdout && !slot.device && !(i == 0 && slot.screen);
}

std::string g_joined;

} // namespace

void out_write_pieces(const std::vector<std::string_view>& pieces) {
    // One piece needs no joining.
    std::string_view text;
    if (pieces.size() == 1) {
        text = pieces[0];
    } else {
        g_joined.clear();
        for (std::string_view piece : pieces)
            g_joined.append(piece);
        text = g_joined;
    }
    const int newlines = count_newlines(text);
    const bool has[2] = {has_output(0), has_output(1)};
    const bool both = has[0] && has[1];
    bool joined = !(both && (shares_the_way_out(0) || shares_the_way_out(1)));
    for (int i = 0; i < 2 && joined; ++i)
        if (has[i] && !takes_joined(text, newlines, i)) joined = false;
    if (!joined) {
        for (std::string_view piece : pieces)
            out_write_all(piece);
        return;
    }
    // What out_page_write does when no page begins and no spacing follows.
    if (text.empty()) return;
    if ((!has[0] || may_wait(0)) && (!has[1] || may_wait(1))) {
        // takes_joined made sure that the record fits on the disk.
        for (int i = 0; i < 2; ++i) {
            if (!has[i]) continue;
            OutputSlot& slot = slots[i];
            if (slot.remaining >= 0)
                slot.remaining -= static_cast<std::int64_t>(text.size()) + newlines;
            slot.line_count += newlines;
        }
        g_held.append(text);
        if (g_held.size() >= kHeldRoom) write_held();
        poll_keyboard();
        return;
    }
    for (int i = 0; i < 2; ++i)
        if (has[i]) slots[i].line_count += write_counted(text, i, newlines);
}

void out_report(const char* text) {
    if (!silent) message_text(text);
}

void out_close_all() {
    write_held();
    for (int i = 0; i < 2; ++i) {
        if (!has_output(i)) continue;
        OutputSlot& slot = slots[i];
        const OutputDescriptor& d = *slot.descriptor;
        if (d.name != "-" && !slot.to_stdout && d.kind == 0 && d.page_length != 0)
            out_write("\f", i);
        if (i == 1) {
            close_slot(1);
            continue;
        }
        if (slot.screen && screen_output) {
            std::string reply;
            ask_line(reply, "Press <ENTER> to clear screen and exit: ");
            break_hook_off();
            sf_close();
            screen_output = false;
            slot.screen = false;
        } else if (slot.to_stdout) {
            close_slot(0);
        } else if (slot.printer) {
            if (!prt_finish()) write_failed(slot);
            slot.printer = false;
        }
    }
}
