// Ctrl-C and Ctrl-Break (INT 23h, INT 1Bh) and DOS's Ctrl-Break checking state.
// SIGINT only sets a flag; the flag is acted on at the next check point.
#pragma once

namespace dos {

// DOS Ctrl-Break checking (AX=3300h reads, AX=3301h sets); off at start.
bool break_checking();
void set_break_checking(bool on);

// Marks a Ctrl-C / Ctrl-Break as pending (the keyboard source calls this for Ctrl-Break).
void raise_break();

// True when a Ctrl-C / Ctrl-Break is pending; take_break also clears it.
bool break_pending();
bool take_break();

// The program's Ctrl-C handler (INT 23h): called at a check point with a break pending; it
// returns and the program goes on. nullptr restores the default, which writes "^C" and ends
// the program with status 1.
void set_break_handler(void (*handler)());

// A check point: acts on a pending break (console I/O always; other DOS calls when checking is on).
void break_check();

// Installs the SIGINT handler (done by dos::run).
void install_break_signal();

} // namespace dos
