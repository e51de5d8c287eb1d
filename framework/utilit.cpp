/*
 * Moves messages, prompts and keys between a program and its user. While screen_output is set,
 * text and keys go through the installed screen hooks; otherwise they go through the fwcon
 * functions to the DOS layer. Graphics input is edited as a whole line into a buffer in
 * message_channel and then handed out by character. A Ctrl-Break sets a flag that break_pending
 * reads and clears, and the callers here answer it with exit_program, which closes the screen and
 * restores the break-checking state before ending.
 */
#include "framework/utilit.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/mshell.h"
#include "platform/dos/breaks.h"
#include "platform/dos/console.h"
#include "platform/dos/names.h"
#include "platform/dos/program.h"
#include "platform/dos/streams.h"

MessageChannel message_channel;

// Assigns into the existing object, so the references below, such as g_hooks, stay valid and see
// the cleared values. The break flags are separate and keep their state.
void reset_message_channel() {
    message_channel = MessageChannel{};
}

namespace fwcon {
// The DOS services the base uses: the error stream, console lines and keys, the break
// flag, the Ctrl-Break checking state, free space and the end of the program.

void write_error(const char* text, std::size_t n) {
    dos::fwrite(text, 1, n, dos::std_err());
}

bool read_line(std::string& line) {
    return dos::read_reply(line);
}

int read_key() {
    int key = dos::key_read();
    return key < 0 ? -1 : key;
}

int poll_key() {
    int key = dos::key_poll();
    return key < 0 ? -1 : key;
}

volatile int* g_flag = nullptr;
void on_break() {
    if (g_flag) *g_flag = 1;
}
void hook_break(volatile int* flag) {
    // The pointer is set before the handler is installed, and unhook_break removes the handler
    // before clearing it, so an installed handler finds its flag.
    g_flag = flag;
    dos::set_break_handler(on_break);
}
void unhook_break() {
    dos::set_break_handler(nullptr);
    g_flag = nullptr;
}
bool take_break() {
    return dos::take_break();
}
bool break_checking() {
    return dos::break_checking();
}
void set_break_checking(bool on) {
    dos::set_break_checking(on);
}
std::int64_t free_space(const char* name) {
    return dos::free_bytes(name);
}
[[noreturn]] void end_program(int status) {
    dos::exit(status);
}

} // namespace fwcon

namespace {

ScreenHooks& g_hooks = message_channel.hooks;

// The break flag: set by the hook's handler, read and cleared by break_pending.
volatile int g_break_flag = 0;
bool g_break_hook_installed = false;

bool g_break_state_kept = false;
// Has a meaning only while g_break_state_kept is true.
bool g_break_state = false;

// The graphics reply buffer: a whole edited line handed out character by character.
constexpr std::size_t kScreenReplyMax = MessageChannel::kScreenReplyMax;
char (&g_screen_reply)[kScreenReplyMax + 1] = message_channel.screen_reply;
std::size_t& g_screen_reply_len = message_channel.screen_reply_len;
std::size_t& g_screen_reply_pos = message_channel.screen_reply_pos;
// True once the line in the buffer has been handed out to its end, so that the next request edits
// a new line.
bool& g_screen_reply_full = message_channel.screen_reply_full;

// Calls of poll_keyboard between two looks at the console.
constexpr unsigned kPollEvery = 32;
unsigned& g_poll_count = message_channel.poll_count;

// A hook table without put_text counts as no screen, and the text then goes to the error stream.
bool drawing() {
    return screen_output && g_hooks.put_text != nullptr;
}

void draw_char(int c) {
    if (g_hooks.put_char) {
        g_hooks.put_char(c);
    } else if (g_hooks.put_text) {
        char s[2] = {static_cast<char>(c), 0};
        g_hooks.put_text(s);
    }
}

int screen_key() {
    if (g_hooks.read_key) return g_hooks.read_key();
    return fwcon::read_key();
}

// Steps back, overwrites the character with a blank and steps back again, so the next character
// lands in the freed place.
void erase_one() {
    if (g_hooks.cursor_back) g_hooks.cursor_back();
    draw_char(' ');
    if (g_hooks.cursor_back) g_hooks.cursor_back();
}

// Edits one line on the graphics screen into the reply buffer. False at the end of input.
bool edit_screen_line() {
    g_screen_reply_len = 0;
    g_screen_reply_pos = 0;
    std::size_t shown = 0; // characters drawn, kept or not
    for (;;) {
        if (break_pending()) exit_program(1, true);
        int key = screen_key();
        if (key < 0) return false;
        if ((key & 0xFF) == 0) continue; // an extended key: its scan code is in the high byte
        int c = key & 0xFF;
        switch (c) {
        case 13:
            draw_char('\n');
            g_screen_reply[g_screen_reply_len] = 0;
            return true;
        // exit_program does not return, so this case cannot run on into the next.
        case 3:
            exit_program(1, true);
        case 8:
        case 127:
            if (shown > 0) {
                erase_one();
                // Characters past the buffer's limit are drawn but not kept. With three such
                // characters, the first three Backspaces only lower `shown`; the fourth finds both
                // counts equal and shortens the reply too.
                if (shown == g_screen_reply_len) --g_screen_reply_len;
                --shown;
            }
            break;
        case 27:
            // Counts by `shown`, not by the reply's length, so that drawn but unkept characters
            // are wiped as well.
            while (shown > 0) {
                erase_one();
                --shown;
            }
            g_screen_reply_len = 0;
            break;
        default:
            if (c >= 32) {
                draw_char(c);
                // A character is kept only while all those drawn before it were kept, so the reply
                // is the beginning of what the screen shows.
                if (g_screen_reply_len < kScreenReplyMax && shown == g_screen_reply_len) {
                    g_screen_reply[g_screen_reply_len++] = static_cast<char>(c);
                }
                ++shown;
            }
            break;
        }
    }
}

// The next character of the graphics reply; -1 at the end of input.
int next_screen_reply_char() {
    // A reply "ab" is handed out as 'a', 'b' and '\n'; the newline marks the buffer as used up,
    // and only the call after it starts a new edit.
    if (g_screen_reply_full) {
        if (!edit_screen_line()) return -1;
        g_screen_reply_full = false;
    }
    if (g_screen_reply_pos < g_screen_reply_len) return g_screen_reply[g_screen_reply_pos++];
    g_screen_reply_full = true;
    return '\n';
}

bool read_screen_line(char* buffer, std::size_t size) {
    std::size_t n = 0;
    for (;;) {
        int c = next_screen_reply_char();
        if (c < 0) {
            buffer[n] = 0;
            return n > 0;
        }
        if (c == '\n') break;
        // Characters that do not fit are still read up to the newline and dropped, so the next
        // call starts on a fresh line. One place is kept for the terminator: a size of 5 holds 4
        // characters.
        if (n + 1 < size) buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = 0;
    return true;
}

} // namespace

void set_screen_hooks(const ScreenHooks& hooks) {
    // Writes through the reference into message_channel, so the caller's table need not outlive
    // the call.
    g_hooks = hooks;
}

void message_text(const char* text) {
    if (drawing()) {
        g_hooks.put_text(text);
        return;
    }
    fwcon::write_error(text, std::strlen(text));
}

void message_char(int c) {
    if (drawing()) {
        draw_char(c);
        return;
    }
    char ch = static_cast<char>(c);
    fwcon::write_error(&ch, 1);
}

void message(const char* format, ...) {
    char small[256];
    va_list args;
    va_start(args, format);
    va_list again;
    // The first vsnprintf uses up `args`, so the second pass for a long text needs its own copy.
    va_copy(again, args);
    int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    if (n < 0) {
        va_end(again);
        return;
    }
    // vsnprintf returns the length without the terminator: 255 characters still fit in `small`,
    // while 256 need a string of 257.
    if (static_cast<std::size_t>(n) < sizeof small) {
        va_end(again);
        message_text(small);
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, again);
    va_end(again);
    message_text(big.c_str());
}

bool read_line(char* buffer, std::size_t size) {
    if (size == 0) return false;
    if (screen_output) return read_screen_line(buffer, size);
    std::string line;
    if (!fwcon::read_line(line)) {
        buffer[0] = 0;
        return false;
    }
    // A longer line is cut to leave room for the terminator: with a size of 10, a line of 12
    // characters keeps its first 9.
    std::size_t n = line.size() < size - 1 ? line.size() : size - 1;
    std::memcpy(buffer, line.data(), n);
    buffer[n] = 0;
    return true;
}

bool ask_reply(char* buffer, const char* prompt, std::size_t size) {
    message_text(prompt);
    return read_line(buffer, size);
}

bool ask_yes_no(const char* prompt, bool default_yes) {
    char reply[kReplySize];
    for (;;) {
        // End of input has to return here, or the question would be repeated forever.
        if (!ask_reply(reply, prompt)) return default_yes;
        const char* p = reply;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == 0) return default_yes;
        std::string word(p);
        for (char& c : word)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Beginnings of the word count in either case, so "y", "Ye" and "YES" all mean yes. The
        // length test refuses longer replies: "yesterday" is asked again.
        if (word.size() <= 3 && std::strncmp(word.c_str(), "yes", word.size()) == 0) return true;
        if (word.size() <= 2 && std::strncmp(word.c_str(), "no", word.size()) == 0) return false;
        message_text("Must be yes or no\n");
    }
}

void wait_key() {
    if (screen_output && g_hooks.read_key) {
        g_hooks.read_key();
    } else {
        fwcon::read_key();
    }
}

void wait_enter(const char* text) {
    message("%s. Press <ENTER>", text);
    char reply[kReplySize];
    read_line(reply);
}

// Meant to be called often from a working loop: the break flag is looked at on each call while the
// screen shows output, the console only on every 32nd call.
void poll_keyboard() {
    if (screen_output && break_pending()) exit_program(1, true);
    if (++g_poll_count < kPollEvery) return;
    g_poll_count = 0;
    int key = (screen_output && g_hooks.poll_key) ? g_hooks.poll_key() : fwcon::poll_key();
    if (key < 0) return;
    int c = key & 0xFF;
    // Ctrl-S holds the program until another key comes. That key is then tested as well, so Ctrl-C
    // ends the program during the pause; a failed read becomes 0 and lets it go on.
    if (c == 19) {
        key = (screen_output && g_hooks.read_key) ? g_hooks.read_key() : fwcon::read_key();
        c = key < 0 ? 0 : (key & 0xFF);
    }
    if (c == 3) exit_program(1, true);
}

void break_hook_on() {
    if (!g_break_hook_installed) {
        fwcon::hook_break(&g_break_flag);
        g_break_hook_installed = true;
    }
    // Cleared even when the hook was already installed, so that an earlier break does not count
    // against the new stretch of work.
    g_break_flag = 0;
}

void break_hook_off() {
    // Makes a repeated call harmless, as program_end and exit_program both switch the hook off.
    if (!g_break_hook_installed) return;
    fwcon::unhook_break();
    g_break_hook_installed = false;
}

// Reports a break once, since reading clears the flag. The DOS layer is asked as well, but only
// while the hook is installed.
bool break_pending() {
    bool set = g_break_flag != 0 || (g_break_hook_installed && fwcon::take_break());
    g_break_flag = 0;
    return set;
}

void keep_break_checking() {
    // The state must be read before checking is switched on, because exit_program puts back what
    // is stored here.
    g_break_state = fwcon::break_checking();
    g_break_state_kept = true;
    fwcon::set_break_checking(true);
}

// An interrupted run leaves the screen at once, while a normal end waits for Enter so that the
// output can be read. The screen is closed after the last message and the break-checking state is
// restored just before the end.
void exit_program(int status, bool interrupted) {
    if (screen_output) {
        if (interrupted) {
            message_text("^C\n");
        } else {
            message_text("Press <ENTER> to clear screen and exit: ");
            char reply[kReplySize];
            // Ctrl-C at this prompt enters exit_program again as an interruption, and the program
            // then ends with status 1.
            read_line(reply);
        }
        if (g_hooks.close) g_hooks.close();
        break_hook_off();
        screen_output = false;
    }
    if (g_break_state_kept) fwcon::set_break_checking(g_break_state);
    fwcon::end_program(status);
}

// Never returns, and callers rely on it: the element buffer in sqelfind.cpp uses its new block
// without a further test.
void out_of_memory(const char* text) {
    message_text(text);
    exit_program(1, false);
}

std::int64_t free_space(const char* name) {
    return fwcon::free_space(name);
}

const char* printer_font_error_text(int code) {
    switch (code) {
    case 0:
        return "No error\n";
    case 1:
        return "Font file was not found\n";
    case 2:
        return "Unable to open printer font file\n";
    case 3:
        return "Incorrect validity code on printer font file\n";
    case 4:
        return "Not enough memory to load printer font file\n";
    default:
        return "Unknown error in print font system\n";
    }
}

void print_printer_font_error(int code) {
    message_text(printer_font_error_text(code));
}

// Statuses without a case print nothing, unlike the two font error functions, which have a text
// for unknown codes.
void print_printer_description_error(int status) {
    switch (status) {
    case 2:
        message_text("Incorrect validity code on printer description file\n");
        break;
    case 3:
        message_text("Not enough memory to load printer description file\n");
        break;
    case 4:
        message_text("Unable to open the printer of the printer description file\n");
        break;
    case 7:
        message_text("Unable to open printer description file\n");
        break;
    default:
        break;
    }
}

// program_start passes the result of sf_error here when the library cannot be set up, just before
// it ends the program.
void print_screen_font_error(int code) {
    switch (code) {
    case 0:
        message_text("No error\n");
        break;
    case 1:
        message_text("Unable to open screen font file\n");
        break;
    case 2:
        message_text("Not enough memory to load screen font file\n");
        break;
    case 3:
        message_text("Sorry, this version does not support screen output to\n");
        message_text("the Sharp PC-5000 LCD\n");
        break;
    case 4:
        message_text("Sorry, this version does not support screen output to\n");
        message_text("the Sharp external CRT\n");
        break;
    case 5:
        message_text("Sorry, this version runs ONLY on a Sharp PC-5000 LCD\n");
        break;
    case 6:
        message_text("Screen font file was not found\n");
        break;
    case 7:
        message_text("File given was not a valid screen font file\n");
        break;
    default:
        message_text("Unknown error in screen font system\n");
        break;
    }
}
