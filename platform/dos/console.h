// Console input: reply lines, single keys, the key poll, and the terminal's raw mode.
//
// Reply lines come from standard input, or from the controlling terminal when the data input is
// standard input. Single keys come from the display's key source while a screen is open; with
// no screen, from the controlling terminal in raw mode; with no terminal, from standard input
// when it is not the data input; otherwise they are at the end of input. This module is the
// one owner of the terminal's raw mode and restores the terminal on every exit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dos {

// Results of the key functions besides a key.
constexpr int kNoKey = -1;      // nothing waiting (polls only)
constexpr int kEndOfInput = -2; // no key will ever come

// Tells the console that the data input is standard input (KIVO's input `-`): replies and keys
// then come from the controlling terminal only.
void set_data_on_stdin(bool on);
bool data_on_stdin();

// Reads one reply line without its line end (CR LF or LF). Returns false at the end of input.
// Standard output is flushed first; a terminal is in its normal (cooked) mode meanwhile.
bool read_reply(std::string& line);

// True once a reply read met the end of input.
bool replies_ended();

// Waits for a single key: a BIOS key word (scan code << 8 | character), or kEndOfInput.
int key_read();

// Takes a key if one is waiting, without blocking: a key word, kNoKey or kEndOfInput. Never
// consumes standard input that holds data or answers (only the terminal or the key source).
int key_poll();

// DOS console reads: a character without echo (an extended key gives 0, then its scan code on
// the next call), with echo, and the non-blocking test. At the end of input getch gives 0x1A.
int con_getch();
// After a key that answers a question: when keys come from standard input (no terminal, no
// screen), a line end right after it is taken with it, so that "f" and its line end are one
// answer and the line end is not taken for the reply to the next question.
void key_answer_done();
int con_getche();
bool con_kbhit();

// The display layer supplies keys while a screen is open: `source(wait)` returns a key word,
// kNoKey (only when wait is false) or kEndOfInput. An empty function removes the source.
using KeySource = std::function<int(bool wait)>;
void set_key_source(KeySource source);

// The controlling terminal: its descriptor (-1 when there is none).
int terminal_fd();

// Raw mode of the controlling terminal (no echo, no line editing, no signals from keys). Calls
// nest; the terminal is restored on the last leave and on every exit. Returns false without a
// terminal.
bool raw_mode_enter();
void raw_mode_leave();

// Puts the terminal back as it was at start (exit paths, before starting a child).
void terminal_restore();

} // namespace dos
