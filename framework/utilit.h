// Small services every module of an analysis program uses: the message channel, replies
// from the keyboard, yes/no questions, the keyboard poll, the break hook, the exit routine
// and the error texts of the two font libraries.
//
// Messages and replies go to the error stream and come from the console in text mode. While
// the graphics screen is shown (screen_output set) they go through the screen hooks that the
// screen-output code installs with set_screen_hooks.
#pragma once

#include <cstddef>
#include <cstdint>

// Room of a reply buffer: 80 characters and the NUL.
constexpr std::size_t kReplySize = 81;

// What the message channel and the reply editor need of the graphics screen. Unset members
// fall back to the text path (keys from the console).
struct ScreenHooks {
    void (*put_text)(const char* text) = nullptr; // draw text at the text cursor
    void (*put_char)(int c) = nullptr;            // draw one character at the text cursor
    void (*cursor_back)() = nullptr;              // move the text cursor one column back
    int (*read_key)() = nullptr;                  // wait for a key: a BIOS key word, -1 at end
    int (*poll_key)() = nullptr;                  // a waiting key word, or -1 when none waits
    void (*close)() = nullptr;                    // leave the graphics screen
};
void set_screen_hooks(const ScreenHooks& hooks);

// The message channel's run state: whether the graphics screen is shown, its hooks, the line
// being handed out from the screen's reply editor, and the keyboard poll's count.
// reset_message_channel() puts it back to its start.
struct MessageChannel {
    // Set while the graphics screen is shown: messages and replies are drawn there.
    bool screen_output = false;
    ScreenHooks hooks;
    static constexpr std::size_t kScreenReplyMax = 100;
    char screen_reply[kScreenReplyMax + 1] = {};
    std::size_t screen_reply_len = 0;
    std::size_t screen_reply_pos = 0;
    bool screen_reply_full = true; // true: used up, edit a new line on the next read
    unsigned poll_count = 0;       // calls of poll_keyboard since the console was looked at
};
extern MessageChannel message_channel;
void reset_message_channel();
// The name the modules use.
inline bool& screen_output = message_channel.screen_output;

// The message channel.
void message(const char* format, ...) __attribute__((format(printf, 1, 2)));
void message_text(const char* text);
void message_char(int c);

// Reads one line (without its newline) into buffer, at most size - 1 characters; the rest of
// a longer line is passed over. False at the end of input, with an empty buffer.
bool read_line(char* buffer, std::size_t size = kReplySize);
// message_text(prompt), then read_line(buffer).
bool ask_reply(char* buffer, const char* prompt, std::size_t size = kReplySize);
// Asks until the reply is a prefix of "yes" or "no" (any case); an empty reply, and the end of
// input, give default_yes.
bool ask_yes_no(const char* prompt, bool default_yes);
// Waits for one key press (the console's, or the screen's while it is shown).
void wait_key();
// "<text>. Press <ENTER>", then waits for a line.
void wait_enter(const char* text);

// Called after every write to an output: Ctrl-S waits for the next key, Ctrl-C ends the
// program with status 1; while the graphics screen is shown a caught break ends it too.
// Cheap: the console is looked at only every few calls.
void poll_keyboard();

// The Ctrl-C / Ctrl-Break hook used while the graphics screen is shown: the handler only
// sets a flag, which break_pending() reads and clears.
void break_hook_on();
void break_hook_off();
bool break_pending();

// Keeps the Ctrl-Break checking state for the exit routine and switches checking on.
void keep_break_checking();

// The exit routine: leaves the graphics screen (drawing "^C" when interrupted, otherwise
// waiting for Enter), removes the break hook, restores the Ctrl-Break checking state kept at
// start and ends the program with status.
[[noreturn]] void exit_program(int status, bool interrupted);

// Prints text through the message channel and ends the program with status 1: the way every
// memory failure ends, the text naming what was being created.
[[noreturn]] void out_of_memory(const char* text);

// Free bytes of the drive named by the "d:" prefix of name (the current drive without one).
std::int64_t free_space(const char* name);

// Error texts of the printer-font and screen-font libraries, through message_text.
const char* printer_font_error_text(int code);
void print_printer_font_error(int code);
// Why a printer description that exists cannot be used, by the status of prt_status; nothing
// for the other statuses.
void print_printer_description_error(int status);
void print_screen_font_error(int code);
