// The terminal presenter: the text modes of the emulated display drawn in the terminal the
// program runs in (code page 437 as UTF-8, attributes as ANSI colours, the hardware cursor as
// the terminal's cursor), keys read raw from it and decoded to BIOS key words. Graphics modes
// cannot be shown in a terminal: setting one ends the program with a message.
//
// The screen takes the terminal's alternate screen while shown (see ShowRule) and gives the
// terminal back, in its normal mode, when hidden, at exit and on a fatal signal.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/dos/console.h"
#include "platform/dos/program.h"
#include "platform/host/internal/keys.h"
#include "platform/host/internal/presenters.h"
#include "platform/host/internal/showrule.h"
#include "platform/host/screen.h"
#include "platform/pc/frame.h"
#include "platform/pc/presenter.h"

namespace host {
namespace {

// The alternate screen, cleared; mouse reports (buttons and drags, SGR form), asked for only
// while the program uses the mouse, so that text in the terminal can be selected as usual
// otherwise; and back (mouse reports off in any case).
constexpr const char kEnter[] = "\x1b[?1049h\x1b[H\x1b[2J";
constexpr const char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr const char kLeave[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int64_t kEscWaitNs = 40'000'000; // a lone ESC is the Esc key after this long
constexpr int64_t kFrameNs = 16'000'000;   // at most about 60 pictures a second while polling
constexpr int kPollsBeforeSleep = 200;     // empty polls in a row before the idle sleep

int64_t now_ns() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Set while the alternate screen is ours, so that a fatal signal gives it back.
volatile sig_atomic_t g_screen_taken = 0;
volatile sig_atomic_t g_resized = 0;
int g_signal_fd = -1;
struct sigaction g_previous[NSIG];
termios g_normal{}; // the terminal's normal mode, as found at start
volatile sig_atomic_t g_normal_known = 0;

extern "C" void on_fatal(int sig) {
    if (g_screen_taken && g_signal_fd >= 0) {
        ssize_t ignored = ::write(g_signal_fd, kLeave, sizeof kLeave - 1);
        (void)ignored;
        if (g_normal_known) tcsetattr(g_signal_fd, TCSANOW, &g_normal);
    }
    // Then whatever handled the signal before (the DOS services, a sanitizer, the default).
    sigaction(sig, &g_previous[sig], nullptr);
    raise(sig);
}

extern "C" void on_winch(int) {
    g_resized = 1;
}

void install_signals(int fd) {
    static bool done = false;
    if (done) return;
    done = true;
    g_signal_fd = fd;
    struct sigaction sa {};
    sa.sa_handler = on_fatal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        sigaction(sig, &sa, &g_previous[sig]);
    struct sigaction wa {};
    wa.sa_handler = on_winch;
    wa.sa_flags = SA_RESTART; // the program's own reads and writes go on (poll still wakes)
    sigemptyset(&wa.sa_mask);
    sigaction(SIGWINCH, &wa, nullptr);
}

// ANSI colour number of a PC colour (blue is 1 on the PC, 4 in ANSI).
int ansi_colour(int pc) {
    static const int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kMap[pc & 7];
}

std::string sgr_of(uint8_t attr, bool monochrome, bool blink) {
    if (monochrome) {
        uint8_t low = attr & 0x77;
        if (low == 0x00) return "\x1b[0;8m"; // invisible
        if (low == 0x70) return "\x1b[0;7m"; // reverse video
        std::string s = "\x1b[0";
        if (attr & 0x08) s += ";1";
        if ((attr & 0x07) == 0x01) s += ";4";
        return s + "m";
    }
    int fg = attr & 0x0F;
    int bg = blink ? (attr >> 4) & 0x07 : attr >> 4;
    char buf[32];
    std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", (fg & 8 ? 90 : 30) + ansi_colour(fg),
                  (bg & 8 ? 100 : 40) + ansi_colour(bg));
    return buf;
}

// The first of `total` lines (or columns) to show in `shown` so that `focus` is in view,
// moving as little as possible from `first`.
int keep_in_view(int first, int focus, int shown, int total) {
    if (shown >= total) return 0;
    if (focus < first)
        first = focus;
    else if (focus >= first + shown)
        first = focus - shown + 1;
    return std::clamp(first, 0, total - shown);
}

// The lowest row holding a character other than a blank (0 for a blank screen): where a
// program that writes line after line with the hardware cursor hidden has got to.
int last_written_row(const pc::TextScreen& s) {
    for (int r = s.rows - 1; r > 0; --r)
        for (int c = 0; c < s.columns; ++c) {
            const uint8_t ch = s.cells[static_cast<size_t>(r * s.columns + c)] & 0xFF;
            if (ch != ' ' && ch != 0) return r;
        }
    return 0;
}

class Tty : public pc::Presenter {
public:
    explicit Tty(int fd) : fd_(fd), rule_(pc::start_mode()) {}

    void mode_changed() override {
        bool show = rule_.mode_set(pc::display_mode());
        if (show && !shown_) enter();
        if (!show && shown_) leave();
        if (!shown_) return;
        pc::TextScreen t;
        if (!pc::decode_text(t)) refuse();
        full_ = true;
        draw(true);
    }

    void idle(pc::Idle how) override {
        if (!shown_) {
            idle_hidden(how);
            return;
        }
        bool wait = how == pc::Idle::wait;
        if (taken_shift_ && pc::queued_keys() == 0) {
            taken_shift_ = false;
            pc::set_shift(0);
        }
        draw(wait);
        for (;;) {
            bool got = read_keys(wait);
            if (got) {
                empty_polls_ = 0;
                return;
            }
            if (!wait) {
                if (++empty_polls_ > kPollsBeforeSleep) ::usleep(1000);
                return;
            }
            draw(true);
        }
    }

    void beep() override {
        if (shown_) put("\a");
    }

    void shutdown() override {
        if (shown_) leave();
    }

private:
    void put(const std::string& s) {
        size_t at = 0;
        while (at < s.size()) {
            ssize_t n = ::write(fd_, s.data() + at, s.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return; // the terminal is gone; nothing more to show
            at += static_cast<size_t>(n);
        }
    }

    void enter() {
        install_signals(fd_);
        dos::raw_mode_enter();
        put(kEnter);
        g_screen_taken = 1;
        shown_ = true;
        full_ = true;
        console_keys(true);
    }

    void leave() {
        g_screen_taken = 0;
        mouse_on_ = false;
        put(kLeave);
        dos::raw_mode_leave();
        shown_ = false;
        console_keys(false);
    }

    [[noreturn]] void refuse() {
        leave();
        std::fprintf(stderr,
                     "The terminal shows only text modes; video mode %02Xh needs a window "
                     "(YX_DISPLAY=sdl) or a text-only machine (YX_MACHINE=mda).\n",
                     static_cast<unsigned>(pc::display_mode()));
        dos::exit(2);
    }

    // With the screen hidden the terminal belongs to the console: keys come through it.
    void idle_hidden(pc::Idle how) {
        int k = how == pc::Idle::wait ? dos::key_read() : dos::key_poll();
        if (k >= 0) {
            pc::push_key(static_cast<uint16_t>(k));
        } else if (k == dos::kEndOfInput && how == pc::Idle::wait) {
            input_ended();
        }
    }

    // The terminal hung up: the exit request, and the end if the program waits on.
    void input_ended() {
        if (!screen::exit_requested()) {
            screen::request_exit();
            if (pc::queued_keys() > 0) return;
        }
        dos::exit(3);
    }

    // Reads what the terminal sent and queues the keys; blocks while `wait` until a key came.
    bool read_keys(bool wait) {
        bool queued = false;
        for (;;) {
            int timeout = 0;
            if (wait && !queued) timeout = pending_.empty() ? -1 : 10;
            pollfd p{fd_, POLLIN, 0};
            int r = ::poll(&p, 1, timeout);
            if (r < 0 && errno == EINTR) {
                if (g_resized) return queued;
                continue;
            }
            if (r > 0) {
                char buf[256];
                ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n > 0) {
                    if (pending_.empty()) pending_since_ = now_ns();
                    pending_.append(buf, static_cast<size_t>(n));
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    input_ended();
                    return true;
                }
            }
            queued |= decode(now_ns() - pending_since_ > kEscWaitNs);
            // A mouse report ends a wait's turn too, so that the pointer is drawn again.
            if (queued || !wait || moved_) {
                moved_ = false;
                return queued;
            }
        }
    }

    // Turns the bytes read into key words; `flush` takes a cut sequence as what it is.
    bool decode(bool flush) {
        bool queued = false;
        while (!pending_.empty()) {
            NamedKey key;
            bool got = false;
            TermMouse mouse;
            size_t used = decode_terminal_key(pending_, !flush, key, got, &mouse);
            if (used == 0) break;
            pending_.erase(0, used);
            pending_since_ = now_ns();
            if (mouse.valid) mouse_report(mouse);
            if (!got) continue;
            if (key.ctrl_break) {
                pc::ctrl_break();
            } else {
                // The shift bits stay until the program took the key (it reads them first).
                pc::set_shift(key.shift);
                taken_shift_ = key.shift != 0;
                pc::push_key(key.word);
            }
            queued = true;
        }
        return queued;
    }

    // A mouse report: its cell (in the part of the screen shown) becomes the driver's position
    // (cells of the driver's range divided by the text screen's size), its button the
    // driver's button.
    void mouse_report(const TermMouse& m) {
        int w = 0, h = 0;
        pc::mouse_range(w, h);
        if (w == 0 || screen_cols_ == 0 || screen_rows_ == 0) return;
        pc::mouse_move((m.column + left_) * w / screen_cols_, (m.row + top_) * h / screen_rows_);
        if (m.button >= 0) pc::mouse_button(m.button, m.down);
        empty_polls_ = 0;
        moved_ = true;
    }

    void draw(bool now) {
        if (g_resized) {
            g_resized = 0;
            full_ = true;
        }
        uint64_t gen = pc::video_generation();
        if (!full_ && gen == drawn_gen_) return;
        int64_t t = now_ns();
        if (!now && !full_ && t - drawn_at_ < kFrameNs) return;
        pc::TextScreen s;
        if (!pc::decode_text(s)) return;
        drawn_gen_ = gen;
        drawn_at_ = t;
        winsize ws{};
        int term_cols = 80, term_rows = 25;
        if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            term_cols = ws.ws_col;
            term_rows = ws.ws_row;
        }
        int cols = std::min(s.columns, term_cols), rows = std::min(s.rows, term_rows);
        screen_cols_ = s.columns;
        screen_rows_ = s.rows;
        mouse_reports(pc::mouse_in_use());
        // A terminal smaller than the screen shows the part around the cursor, or around the
        // last row written when the cursor is hidden.
        const bool cursor = s.cursor_row >= 0;
        const int top =
            keep_in_view(top_, cursor ? s.cursor_row : last_written_row(s), rows, s.rows);
        const int left = keep_in_view(left_, cursor ? s.cursor_column : 0, cols, s.columns);
        if (top != top_ || left != left_) {
            top_ = top;
            left_ = left;
            full_ = true;
        }
        // The mouse pointer: its cell in inverted colours (never in video memory).
        size_t pointer = s.cells.size();
        int px = 0, py = 0, mw = 0, mh = 0;
        pc::mouse_range(mw, mh);
        if (pc::mouse_pointer(px, py) && mw > 0 && mh > 0)
            pointer = static_cast<size_t>(py * s.rows / mh * s.columns + px * s.columns / mw);
        std::string out;
        if (full_ || cols != cols_ || rows != rows_ || drawn_.size() != s.cells.size() ||
            s.blink != blink_ || s.monochrome != mono_) {
            out += "\x1b[0m\x1b[2J";
            drawn_.assign(s.cells.size(), kUnknown);
            cols_ = cols;
            rows_ = rows;
            blink_ = s.blink;
            mono_ = s.monochrome;
            full_ = false;
        }
        int attr_now = -1, at_row = -1, at_col = -1;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                size_t i = static_cast<size_t>((r + top_) * s.columns + c + left_);
                uint32_t cell = s.cells[i];
                if (i == pointer) cell ^= 0x7700;
                if (drawn_[i] == cell) continue;
                drawn_[i] = cell;
                if (r != at_row || c != at_col) {
                    char go[24];
                    std::snprintf(go, sizeof go, "\x1b[%d;%dH", r + 1, c + 1);
                    out += go;
                }
                int attr = static_cast<int>(cell >> 8);
                if (attr != attr_now) {
                    out += sgr_of(static_cast<uint8_t>(attr), s.monochrome, s.blink);
                    attr_now = attr;
                }
                out += pc::cp437_to_utf8(static_cast<uint8_t>(cell & 0xFF));
                at_row = r;
                at_col = c + 1;
            }
        }
        out += "\x1b[0m";
        const int cursor_row = s.cursor_row - top_, cursor_column = s.cursor_column - left_;
        if (cursor && cursor_row >= 0 && cursor_row < rows && cursor_column >= 0 &&
            cursor_column < cols) {
            char go[32];
            std::snprintf(go, sizeof go, "\x1b[%d;%dH\x1b[?25h", cursor_row + 1, cursor_column + 1);
            out += go;
        } else {
            out += "\x1b[?25l";
        }
        put(out);
    }

    // Mouse reports from the terminal on or off.
    void mouse_reports(bool on) {
        if (on == mouse_on_) return;
        mouse_on_ = on;
        put(on ? kMouseOn : kMouseOff);
    }

    int fd_;
    ShowRule rule_;
    bool shown_ = false;
    bool full_ = true;
    static constexpr uint32_t kUnknown = 0xFFFFFFFFu;
    std::vector<uint32_t> drawn_;           // what the terminal shows, per cell
    int cols_ = 0, rows_ = 0;               // what the terminal shows of the screen
    int screen_cols_ = 0, screen_rows_ = 0; // the text screen's own size
    int top_ = 0, left_ = 0;                // the first row and column shown
    bool mouse_on_ = false;                 // mouse reports asked for
    bool blink_ = true, mono_ = false;
    uint64_t drawn_gen_ = 0;
    int64_t drawn_at_ = 0;
    std::string pending_; // bytes read but not yet a whole key
    int64_t pending_since_ = 0;
    bool taken_shift_ = false;
    int empty_polls_ = 0;
    bool moved_ = false; // a mouse report came since the last turn
};

} // namespace

std::unique_ptr<pc::Presenter> make_tty() {
    int fd = dos::terminal_fd();
    if (fd < 0) return nullptr;
    // The terminal's normal mode, for the fatal-signal path (only when it is in it now).
    if (tcgetattr(fd, &g_normal) == 0 && (g_normal.c_lflag & ICANON)) g_normal_known = 1;
    return std::make_unique<Tty>(fd);
}

} // namespace host
