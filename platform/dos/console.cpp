/*
 * Turns terminal bytes, a registered key source or standard input into BIOS key words and reply
 * lines, and switches the controlling terminal between raw and cooked mode. Key requests look in
 * g_pending_keys first, then ask the key source, then the terminal; a blocking read may finally
 * fall back to standard input. Reading or polling a terminal key leaves raw mode on between calls,
 * and the next read_reply gives it up. The terminal's settings are saved once, before the first
 * switch to raw, and later switches start from or return to that copy.
 */
#include "platform/dos/console.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/dos/breaks.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/streams.h"

namespace dos {
namespace {

bool g_data_on_stdin = false;
bool g_replies_ended = false;
KeySource g_source;
std::deque<int> g_pending_keys; // key words read ahead from the terminal
int g_pending_scan = -1;        // second byte of an extended key for con_getch

// The controlling terminal.
int g_tty = -2; // -2 = not looked for yet
struct termios g_saved;
// Set only after tcgetattr has filled g_saved, so the restore that may run in a signal handler
// never applies an unfilled structure.
volatile bool g_saved_valid = false;
// The depth counts open raw_mode_enter calls, while g_raw_applied tells whether the terminal is
// raw right now. They differ after terminal_restore, and terminal_retake relies on the depth to
// know that raw mode is still wanted.
int g_raw_depth = 0;
bool g_raw_applied = false;
bool g_keys_raw = false; // key reads and polls keep raw mode on until a reply is read
Stream* g_tty_stream = nullptr;

int tty() {
    if (g_tty == -2) {
        // A failed open stores -1, so the search runs once. O_CLOEXEC keeps the descriptor out of
        // programs started later.
        g_tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (g_tty >= 0 && !::isatty(g_tty)) {
            ::close(g_tty);
            g_tty = -1;
        }
    }
    return g_tty;
}

void apply_raw() {
    int fd = tty();
    if (fd < 0 || g_raw_applied) return;
    if (!g_saved_valid) {
        if (::tcgetattr(fd, &g_saved) != 0) return;
        g_saved_valid = true;
        std::atexit([] { internal::terminal_restore_signal_safe(); });
    }
    struct termios t = g_saved;
    // Without ICRNL, Enter arrives as CR; without ISIG, Ctrl+C arrives as byte 3 instead of
    // raising a signal.
    t.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    t.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
    t.c_cflag |= CS8;
    // A read blocks for one byte and has no timer of its own; tty_byte does the timing with poll.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &t) == 0) g_raw_applied = true;
}

void apply_cooked() {
    if (g_raw_applied && g_saved_valid) ::tcsetattr(tty(), TCSANOW, &g_saved);
    g_raw_applied = false;
}

// US keyboard scan codes for the printable ASCII characters.
uint8_t scan_of(unsigned char c) {
    // Rows 4 to 7 are the shifted forms of rows 0 to 3, so r % 4 finds the shared starting code.
    // For '+', row 4 and offset 11 give 0x02 + 11 = 0x0D, the same as '='.
    static const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",  "\\zxcvbnm,./",
                                 "!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    static const uint8_t first[] = {0x02, 0x10, 0x1E, 0x2B};
    if (c == ' ') return 0x39;
    for (int r = 0; r < 8; ++r) {
        const char* p = std::strchr(rows[r], c);
        // strchr also finds the terminator, so the test of c keeps a zero byte from being given a
        // scan code.
        if (p && c) return uint8_t(first[r % 4] + (p - rows[r]));
    }
    return 0;
}

// The key word of one byte typed on a terminal or read from standard input.
int word_of_byte(unsigned char c) {
    switch (c) {
    case '\r':
    case '\n':
        return 0x1C0D;
    case '\t':
        return 0x0F09;
    case 0x08:
    case 0x7F:
        return 0x0E08;
    case 0x1B:
        return 0x011B;
    default:
        break;
    }
    // Control bytes borrow the scan code of their letter: Ctrl+C is 3, 'c' has 0x2E, so the word
    // is 0x2E03. Tab, Enter and Backspace share bytes with control letters and were settled by the
    // switch above.
    if (c >= 1 && c <= 26) return (scan_of(uint8_t('a' + c - 1)) << 8) | c;
    return (scan_of(c) << 8) | c;
}

// Reads one byte from the terminal; timeout_ms < 0 waits. -1 = nothing, -2 = error / end.
int tty_byte(int timeout_ms) {
    int fd = tty();
    for (;;) {
        struct pollfd p {
            fd, POLLIN, 0
        };
        int r = ::poll(&p, 1, timeout_ms);
        // A signal cuts the poll short, so the break check runs at once; the wait then starts over
        // with the full timeout.
        if (r < 0 && errno == EINTR) {
            break_check();
            continue;
        }
        if (r <= 0) return r == 0 ? -1 : -2;
        unsigned char c;
        ssize_t n = ::read(fd, &c, 1);
        if (n == 1) return c;
        if (n < 0 && errno == EINTR) continue;
        return -2;
    }
}

// Turns a terminal escape sequence into a key word.
int escape_key() {
    // The Esc key and the start of a sequence are the same byte. Only a further byte within 30 ms
    // makes it a sequence.
    int c = tty_byte(30);
    if (c < 0) return 0x011B; // a lone Esc
    // Esc followed by some other byte is two keys: Esc is returned now and the second one is
    // queued.
    if (c != '[' && c != 'O') {
        g_pending_keys.push_back(word_of_byte(uint8_t(c)));
        return 0x011B;
    }
    bool ss3 = c == 'O';
    int num = 0;
    for (;;) {
        int d = tty_byte(30);
        if (d < 0) return 0x011B;
        // The number matters only when the sequence ends in '~'. In Esc [ 1 ; 5 C the digits have
        // no effect and the result is the plain Right arrow.
        if (d >= '0' && d <= '9') {
            num = num * 10 + (d - '0');
            continue;
        }
        if (d == ';') continue;
        switch (d) {
        case 'A':
            return 0x4800;
        case 'B':
            return 0x5000;
        case 'C':
            return 0x4D00;
        case 'D':
            return 0x4B00;
        case 'H':
            return 0x4700;
        case 'F':
            return 0x4F00;
        case 'P':
            return 0x3B00;
        case 'Q':
            return 0x3C00;
        case 'R':
            return 0x3D00;
        case 'S':
            return 0x3E00;
        case '~':
            // The numbers 11 to 15 and 17 to 21 skip 16, hence two ranges. For 15 the result is
            // (0x3B + 4) << 8 = 0x3F00, and 17 continues with 0x4000.
            switch (num) {
            case 1:
            case 7:
                return 0x4700;
            case 2:
                return 0x5200;
            case 3:
                return 0x5300;
            case 4:
            case 8:
                return 0x4F00;
            case 5:
                return 0x4900;
            case 6:
                return 0x5100;
            case 11:
            case 12:
            case 13:
            case 14:
            case 15:
                return (0x3B + num - 11) << 8;
            case 17:
            case 18:
            case 19:
            case 20:
            case 21:
                return (0x40 + num - 17) << 8;
            default:
                return kNoKey;
            }
        default:
            (void)ss3;
            return kNoKey; // a sequence we do not know: ignored
        }
    }
}

// One key from the terminal (raw mode must be on): a key word, kNoKey or kEndOfInput.
int tty_key(int timeout_ms) {
    if (!g_pending_keys.empty()) {
        int k = g_pending_keys.front();
        g_pending_keys.pop_front();
        return k;
    }
    for (;;) {
        int c = tty_byte(timeout_ms);
        if (c == -1) return kNoKey;
        if (c == -2) return kEndOfInput;
        int k = c == 0x1B ? escape_key() : word_of_byte(uint8_t(c));
        if (k != kNoKey) return k;
        // An ignored sequence ends a poll, whereas a blocking call goes on to wait for the next
        // key.
        if (timeout_ms >= 0) return kNoKey;
    }
}

Stream* reply_stream() {
    if (!g_data_on_stdin) return std_in();
    if (!g_tty_stream && tty() >= 0) {
        // The stream gets its own duplicate, so g_tty stays a separate descriptor for polling and
        // mode changes.
        int fd = ::dup(tty());
        int h = fd >= 0 ? internal::adopt_fd(fd, "", false) : -1;
        if (h >= 0) g_tty_stream = fdopen(h, "r");
    }
    return g_tty_stream;
}

} // namespace

void set_data_on_stdin(bool on) {
    g_data_on_stdin = on;
}
bool data_on_stdin() {
    return g_data_on_stdin;
}

bool read_reply(std::string& line) {
    line.clear();
    fflush(std_out());
    fflush(std_err());
    break_check();
    Stream* s = reply_stream();
    // This releases only the hold taken by key_read or key_poll. If another caller still holds raw
    // mode, raw_now below is true and the mode is suspended just for this line.
    if (g_keys_raw) { // the poll's raw mode ends with the next reply
        g_keys_raw = false;
        raw_mode_leave();
    }
    bool raw_now = g_raw_applied;
    if (raw_now) apply_cooked(); // the terminal edits and echoes the line
    bool ok = s && read_line(s, line);
    if (raw_now) apply_raw();
    break_check();
    if (!ok) g_replies_ended = true;
    return ok;
}

bool replies_ended() {
    return g_replies_ended;
}

static int take_pending() {
    int k = g_pending_keys.front();
    g_pending_keys.pop_front();
    return k;
}

int key_read() {
    break_check();
    if (!g_pending_keys.empty()) return take_pending();
    if (g_source) return g_source(true);
    if (tty() >= 0) {
        // One hold is taken however many keys are read, and it is kept so that keys typed between
        // calls are neither echoed nor held back until Enter.
        if (!g_keys_raw) {
            raw_mode_enter();
            g_keys_raw = true;
        }
        return tty_key(-1);
    }
    if (g_data_on_stdin) return kEndOfInput;
    int c = fgetc(std_in());
    if (c == kEof) return kEndOfInput;
    return word_of_byte(uint8_t(c));
}

int key_poll() {
    if (!g_pending_keys.empty()) return take_pending();
    if (g_source) return g_source(false);
    if (tty() < 0) return kNoKey; // standard input holds data or answers: never taken here
    if (!g_keys_raw) {
        raw_mode_enter();
        g_keys_raw = true;
    }
    // No wait for a key to begin, but after an Esc byte escape_key can still wait 30 ms for each
    // following byte.
    return tty_key(0);
}

int con_getch() {
    if (g_pending_scan >= 0) {
        int s = g_pending_scan;
        g_pending_scan = -1;
        return s;
    }
    int k = key_read();
    // The negative results must be caught before masking, since -1 & 0xFF would look like
    // character 0xFF.
    if (k == kEndOfInput || k == kNoKey) return 0x1A;
    int c = k & 0xFF;
    // An extended key takes two calls: Up is 0x4800, so this call gives 0 and the next gives 0x48.
    if (c == 0 || c == 0xE0) {
        g_pending_scan = (k >> 8) & 0xFF;
        return 0;
    }
    return c;
}

void key_answer_done() {
    // Leaves at once unless con_getch would have read standard input. After "f\r\n" both CR and LF
    // are dropped; a byte that belongs to the next answer is pushed back.
    if (!g_pending_keys.empty() || g_source || tty() >= 0 || g_data_on_stdin) return;
    int c = fgetc(std_in());
    if (c == '\r') c = fgetc(std_in());
    if (c != '\n' && c != kEof) ungetc(c, std_in());
}

int con_getche() {
    int c = con_getch();
    if (c != 0 && c != 0x1A) {
        fputc(c == '\r' ? '\n' : c, std_out());
        fflush(std_out());
    }
    return c;
}

bool con_kbhit() {
    if (g_pending_scan >= 0) return true;
    if (!g_pending_keys.empty()) return true;
    int k = key_poll();
    // Covers both kNoKey and kEndOfInput, so the end of input reads as no key waiting.
    if (k < 0) return false;
    g_pending_keys.push_back(k); // kept for the next read
    return true;
}

void set_key_source(KeySource source) {
    g_source = std::move(source);
}

int terminal_fd() {
    return tty();
}

bool raw_mode_enter() {
    if (tty() < 0) return false;
    if (g_raw_depth++ == 0) apply_raw();
    return true;
}

void raw_mode_leave() {
    if (g_raw_depth == 0) return;
    if (--g_raw_depth == 0) apply_cooked();
}

void terminal_restore() {
    // The depth is left alone, so terminal_retake can bring raw mode back.
    apply_cooked();
}

namespace internal {

void terminal_retake() {
    if (g_raw_depth > 0) apply_raw();
}

void terminal_restore_signal_safe() {
    // Reads g_tty directly because tty() might open the device; tcsetattr is among the calls POSIX
    // allows in a signal handler.
    if (g_saved_valid && g_tty >= 0) ::tcsetattr(g_tty, TCSANOW, &g_saved);
}

void reset_console() {
    // The terminal descriptor, its saved settings and the raw depth outlive a reset.
    g_data_on_stdin = false;
    g_replies_ended = false;
    g_source = nullptr;
    g_pending_keys.clear();
    g_pending_scan = -1;
}

} // namespace internal
} // namespace dos
