// The terminal presenter: what terminals send decoded to BIOS key words, when the screen is
// shown, and whole runs of the demo program inside tmux (keys sent, the pane read back, the
// terminal given back in its normal mode).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_test_util.h"
#include "platform/host/internal/keys.h"
#include "platform/host/internal/showrule.h"
#include "x_display.h"

namespace {

using yxtest::lines_of;
using yxtest::read_file;

TEST(TerminalKeys, SequencesBecomeBiosKeyWords) {
    struct {
        const char* bytes;
        uint16_t word;
        uint8_t shift;
        size_t used;
    } cases[] = {
        {"a", 0x1E61, 0, 1},
        {"A", 0x1E41, 0x02, 1},
        {"\r", 0x1C0D, 0, 1},
        {"\x7F", 0x0E08, 0, 1},
        {"\x08", 0x0E7F, 0x04, 1},
        {"\x03", 0x2E03, 0x04, 1},
        {"\t", 0x0F09, 0, 1},
        {"\x1B[A", 0x4800, 0, 3},
        {"\x1BOP", 0x3B00, 0, 3},
        {"\x1B[15~", 0x3F00, 0, 5},
        {"\x1B[24~", 0x8600, 0, 5},
        {"\x1B[3~", 0x5300, 0, 4},
        {"\x1B[1;5D", 0x7300, 0x04, 6},
        {"\x1B[Z", 0x0F00, 0x02, 3},
        {"\x1B"
         "x",
         0x2D00, 0x08, 2},
        {"\x1B"
         "1",
         0x7800, 0x08, 2},
        {"\xC3\xA9", 0x0082, 0, 2},   // é is 82h in code page 437
        {"\x1B[Ax", 0x4800, 0, 3},    // one key at a time
        {"\x1B\x1B[A", 0x011B, 0, 1}, // Esc, then Up
    };
    for (const auto& c : cases) {
        host::NamedKey k;
        bool got = false;
        EXPECT_EQ(host::decode_terminal_key(c.bytes, true, k, got), c.used) << c.bytes + 1;
        EXPECT_TRUE(got) << c.bytes + 1;
        EXPECT_EQ(k.word, c.word) << c.bytes + 1;
        EXPECT_EQ(k.shift, c.shift) << c.bytes + 1;
    }
}

TEST(TerminalKeys, CutSequencesWaitAndStrayBytesAreDropped) {
    host::NamedKey k;
    bool got = true;
    // Incomplete: wait for more while more may come.
    for (const char* s : {"\x1B", "\x1B[", "\x1B[1;", "\xC3"})
        EXPECT_EQ(host::decode_terminal_key(s, true, k, got), 0u) << s + 1;
    // A lone ESC with nothing after it is the Esc key.
    EXPECT_EQ(host::decode_terminal_key("\x1B", false, k, got), 1u);
    EXPECT_TRUE(got);
    EXPECT_EQ(k.word, 0x011B);
    // An unknown sequence is used up without a key.
    EXPECT_EQ(host::decode_terminal_key("\x1B[99~a", true, k, got), 5u);
    EXPECT_FALSE(got);
    // Bad UTF-8 and characters outside code page 437.
    EXPECT_EQ(host::decode_terminal_key("\xFF", true, k, got), 1u);
    EXPECT_FALSE(got);
    EXPECT_EQ(host::decode_terminal_key("\xE2\x82\xAC", true, k, got), 3u); // €
    EXPECT_FALSE(got);
    // Mouse reports: no key, a cell and a button.
    host::TermMouse m;
    EXPECT_EQ(host::decode_terminal_key("\x1B[<0;11;4Mx", true, k, got, &m), 10u);
    EXPECT_FALSE(got);
    EXPECT_TRUE(m.valid);
    EXPECT_EQ(m.column, 10);
    EXPECT_EQ(m.row, 3);
    EXPECT_EQ(m.button, 0);
    EXPECT_TRUE(m.down);
    EXPECT_EQ(host::decode_terminal_key("\x1B[<2;1;1m", true, k, got, &m), 9u);
    EXPECT_EQ(m.button, 1);
    EXPECT_FALSE(m.down);
    EXPECT_EQ(host::decode_terminal_key("\x1B[<35;80;25M", true, k, got, &m), 12u); // a move
    EXPECT_EQ(m.button, -1);
    EXPECT_EQ(m.column, 79);
    EXPECT_EQ(host::decode_terminal_key("\x1B[<0;11", true, k, got, &m), 0u); // cut: wait
    // Ctrl+\ is Ctrl+Break.
    EXPECT_EQ(host::decode_terminal_key("\x1C", true, k, got), 1u);
    EXPECT_TRUE(got);
    EXPECT_TRUE(k.ctrl_break);
}

TEST(ShowRule, ShownFromTheFirstModeSetHiddenWhenTheStartModeComesBack) {
    struct {
        int start;
        std::vector<int> modes;
        std::vector<bool> shown;
    } cases[] = {
        {3, {0x12, 3, 0x12, 3}, {true, false, true, false}}, // open, child program, back, close
        {3, {3, 2, 3, 3}, {true, true, false, false}},
        {7, {7, 7}, {true, true}}, // a text-only machine: nothing tells open from close
        {7, {0x100, 7, 7, 0x100}, {true, false, false, true}}, // Hercules graphics
    };
    for (const auto& c : cases) {
        host::ShowRule rule(c.start);
        EXPECT_FALSE(rule.shown());
        for (size_t i = 0; i < c.modes.size(); ++i)
            EXPECT_EQ(rule.mode_set(c.modes[i]), c.shown[i])
                << "start " << c.start << " step " << i;
    }
}

// A tmux server of its own (its own socket name), with one pane running `command`.
class Tmux {
public:
    explicit Tmux(const std::string& tag) : socket_("yx_" + tag + "_" + std::to_string(getpid())) {}
    ~Tmux() { tmux({"kill-server"}); }

    bool start(const std::string& command, int columns = 90, int rows = 30) {
        int status = -1;
        yxtest::output_of({"env", "LC_ALL=C.UTF-8", "tmux", "-L", socket_, "-f", "/dev/null",
                           "new-session", "-d", "-x", std::to_string(columns), "-y",
                           std::to_string(rows), command},
                          &status);
        return status == 0;
    }
    std::string tmux(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"tmux", "-L", socket_};
        argv.insert(argv.end(), args.begin(), args.end());
        return yxtest::output_of(argv);
    }
    std::vector<std::string> pane() { return lines_of(tmux({"capture-pane", "-p"})); }
    bool pane_shows(size_t row, const std::string& text) {
        return yxtest::wait_for([&] {
            auto p = pane();
            return p.size() > row && p[row] == text;
        });
    }

private:
    std::string socket_;
};

// The pane's shell: the terminal's settings before and after the demo, and its status.
// Standard error goes to the file err unless `stderr_on_terminal`.
std::string demo_command(const test_support::ScratchDir& dir, const std::string& env,
                         const std::string& mode, bool stderr_on_terminal = false) {
    std::string d = dir.path().string();
    return "sh -c 'cd \"" + d + "\" && stty -g > before; " + env + " \"" + YX_SCREEN_DEMO + "\" " +
           mode + (stderr_on_terminal ? "" : " 2> err") +
           "; echo $? > status.tmp; stty -g > after; mv status.tmp status; "
           "exec sleep 300'";
}

TEST(TtyPresenter, DrawsTheTextScreenTakesKeysAndGivesTheTerminalBack) {
    YX_REQUIRE_TOOL("tmux");
    test_support::ScratchDir dir;
    Tmux t("tty");
    ASSERT_TRUE(t.start(demo_command(dir, "YX_DISPLAY=tty YX_MACHINE=vga", "text")));
    ASSERT_TRUE(t.pane_shows(0, "YX screen demo")) << read_file(dir / "err");
    t.tmux({"send-keys", "H", "i"});
    t.tmux({"send-keys", "-l", "\xC3\xA9"}); // é
    t.tmux({"send-keys", "F1"});
    ASSERT_TRUE(t.pane_shows(2, "Hi\xC3\xA9<3B>")) << read_file(dir / "err");
    // The hardware cursor is the terminal's cursor; attributes are ANSI colours (1Fh: bright
    // white on blue).
    EXPECT_EQ(t.tmux({"display-message", "-p", "#{cursor_x},#{cursor_y}"}), "7,2\n");
    std::string coloured = t.tmux({"capture-pane", "-p", "-e", "-S", "0", "-E", "0"});
    EXPECT_NE(coloured.find("44m"), std::string::npos) << coloured;
    EXPECT_NE(coloured.find("97"), std::string::npos) << coloured;
    // A mouse click as the terminal reports it (column 11, row 4) is a press in that cell:
    // Tab makes the demo put an @ where the left button was pressed.
    t.tmux({"send-keys", "-l", "\x1B[<0;11;4M\x1B[<0;11;4m"});
    t.tmux({"send-keys", "Tab"});
    EXPECT_TRUE(t.pane_shows(3, "          @"));
    // The pointer lies on that cell: shown inverted (white background, 47).
    std::string row3 = t.tmux({"capture-pane", "-p", "-e", "-S", "3", "-E", "3"});
    size_t at = row3.find('@');
    ASSERT_NE(at, std::string::npos) << row3;
    EXPECT_NE(row3.substr(at > 12 ? at - 12 : 0, at > 12 ? 12 : at).find("47"), std::string::npos)
        << row3;
    // Esc ends the demo: the terminal is back in its own mode and shows its own screen.
    t.tmux({"send-keys", "Escape"});
    ASSERT_TRUE(yxtest::wait_for([&] { return std::filesystem::exists(dir / "status"); }));
    EXPECT_EQ(read_file(dir / "status"), "0\n");
    EXPECT_EQ(read_file(dir / "after"), read_file(dir / "before"));
    for (const auto& line : t.pane())
        EXPECT_EQ(line.find("YX screen demo"), std::string::npos);
}

// Mouse reports are asked of the terminal only while the program uses the mouse driver, so
// that in a program without a mouse text is selected in the terminal as usual.
TEST(TtyPresenter, MouseReportsOnlyForAProgramThatUsesTheMouse) {
    YX_REQUIRE_TOOL("tmux");
    for (const char* mode : {"keys", "text"}) {
        SCOPED_TRACE(mode);
        test_support::ScratchDir dir;
        Tmux t(std::string("ttymouse") + mode);
        ASSERT_TRUE(t.start(demo_command(dir, "YX_DISPLAY=tty YX_MACHINE=vga", mode)));
        ASSERT_TRUE(t.pane_shows(0, "YX screen demo")) << read_file(dir / "err");
        t.tmux({"send-keys", "x"}); // a turn of the program's input loop after its start
        ASSERT_TRUE(t.pane_shows(2, "x"));
        const std::string flags =
            t.tmux({"display-message", "-p", "#{mouse_any_flag}#{mouse_sgr_flag}"});
        EXPECT_EQ(flags, std::string(mode) == "keys" ? "00\n" : "11\n");
        t.tmux({"send-keys", "Escape"});
        ASSERT_TRUE(yxtest::wait_for([&] { return std::filesystem::exists(dir / "status"); }));
        EXPECT_EQ(read_file(dir / "status"), "0\n");
    }
}

// A terminal smaller than the 80 x 25 screen shows the part that holds the cursor.
TEST(TtyPresenter, ASmallTerminalFollowsTheCursor) {
    YX_REQUIRE_TOOL("tmux");
    test_support::ScratchDir dir;
    Tmux t("ttysmall");
    ASSERT_TRUE(t.start(demo_command(dir, "YX_DISPLAY=tty YX_MACHINE=vga", "text"), 60, 12));
    ASSERT_TRUE(t.pane_shows(0, "YX screen demo")) << read_file(dir / "err");
    // Down to row 17 of the screen, then along to column 69: the pane's 12 rows show rows 6
    // to 17 and its 60 columns the columns 10 to 69.
    // (A few keys at a time: the BIOS keyboard queue holds 15.)
    auto send = [&t](const std::vector<std::string>& keys, const std::string& cursor) {
        std::vector<std::string> args = {"send-keys"};
        args.insert(args.end(), keys.begin(), keys.end());
        t.tmux(args);
        return yxtest::wait_for([&] {
            return t.tmux({"display-message", "-p", "#{cursor_x},#{cursor_y}"}) == cursor + "\n";
        });
    };
    ASSERT_TRUE(send(std::vector<std::string>(9, "Enter"), "0,11")); // row 11 of the screen
    ASSERT_TRUE(send(std::vector<std::string>(6, "Enter"), "0,11")); // row 17
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(
            send({"-l", std::string(11, '.')}, std::to_string(std::min(11 * (i + 1), 59)) + ",11"));
    ASSERT_TRUE(send({"-l", "end"}, "59,11"));
    EXPECT_TRUE(t.pane_shows(11, std::string(56, '.') + "end")) << t.tmux({"capture-pane", "-p"});
    t.tmux({"send-keys", "Escape"});
    ASSERT_TRUE(yxtest::wait_for([&] { return std::filesystem::exists(dir / "status"); }));
    EXPECT_EQ(read_file(dir / "status"), "0\n");
}

TEST(TtyPresenter, GraphicsModeIsRefusedWithAMessageAndTheTerminalRestored) {
    YX_REQUIRE_TOOL("tmux");
    test_support::ScratchDir dir;
    Tmux t("ttygfx");
    ASSERT_TRUE(t.start(demo_command(dir, "YX_DISPLAY=tty YX_MACHINE=vga", "graphics")));
    ASSERT_TRUE(yxtest::wait_for([&] { return std::filesystem::exists(dir / "status"); }));
    EXPECT_EQ(read_file(dir / "status"), "2\n");
    EXPECT_NE(read_file(dir / "err").find("The terminal shows only text modes; video mode 12h"),
              std::string::npos)
        << read_file(dir / "err");
    EXPECT_EQ(read_file(dir / "after"), read_file(dir / "before"));
}

TEST(TtyPresenter, MonochromeMachineByDefaultAndCtrlBackslashIsCtrlBreak) {
    YX_REQUIRE_TOOL("tmux");
    // YX_DISPLAY unset and standard error a terminal: the terminal presenter on the text-only
    // machine when no display is named, and when the display named cannot be opened (a stale
    // DISPLAY after a remote login), also for a machine built before the screen starts.
    // A display of this machine's server and one reached by the network are found out in
    // different ways. (Leak checking is off for the second: SDL and the X library keep memory.)
    const std::string unset = "unset WAYLAND_DISPLAY SDL_VIDEODRIVER YX_MACHINE YX_DISPLAY;";
    const std::pair<std::string, std::string> settings[] = {
        {"none", "unset DISPLAY; " + unset},
        {"stale", unset + " DISPLAY=:65000"},
        {"stale-remote", unset + " DISPLAY=127.0.0.1:65000 " + yxtest::asan_without_leak_checks()},
    };
    for (const auto& [name, env] : settings) {
        SCOPED_TRACE(name);
        test_support::ScratchDir dir;
        Tmux t("ttymono" + name);
        ASSERT_TRUE(t.start(demo_command(dir, env, "machine", true)));
        ASSERT_TRUE(t.pane_shows(0, "YX screen demo")) << read_file(dir / "err");
        ASSERT_TRUE(t.pane_shows(1, "mda tty")) << read_file(dir / "err");
        t.tmux({"send-keys", "C-\\"}); // Ctrl-Break: key word 0000h ends the demo
        ASSERT_TRUE(yxtest::wait_for([&] { return std::filesystem::exists(dir / "status"); }));
        EXPECT_EQ(read_file(dir / "status"), "0\n");
        EXPECT_EQ(read_file(dir / "after"), read_file(dir / "before"));
    }
}

TEST(TtyPresenter, TerminalIsGivenBackWhenTheProgramIsKilled) {
    YX_REQUIRE_TOOL("tmux");
    // SIGTERM is the DOS services' exit path; SIGABRT the presenter's own.
    for (int sig : {SIGTERM, SIGABRT}) {
        SCOPED_TRACE(sig);
        test_support::ScratchDir dir;
        Tmux t("ttykill" + std::to_string(sig));
        std::string d = dir.path().string();
        ASSERT_TRUE(t.start("sh -c 'cd \"" + d +
                            "\" && ulimit -c 0; stty -g > before; "
                            "YX_DISPLAY=tty \"" +
                            YX_SCREEN_DEMO +
                            "\" text 2> err & echo $! > "
                            "pid; wait; stty -g > after; echo done > status; exec sleep 300'"));
        ASSERT_TRUE(t.pane_shows(0, "YX screen demo")) << read_file(dir / "err");
        t.tmux({"send-keys", "x"});
        ASSERT_TRUE(t.pane_shows(2, "x"));
        std::string pid;
        ASSERT_TRUE(yxtest::wait_for([&] {
            pid = read_file(dir / "pid");
            return !pid.empty() && pid.back() == '\n';
        }));
        ASSERT_EQ(kill(std::stoi(pid), sig), 0);
        ASSERT_TRUE(yxtest::wait_for([&] { return std::filesystem::exists(dir / "status"); }));
        EXPECT_EQ(read_file(dir / "after"), read_file(dir / "before"));
        EXPECT_TRUE(yxtest::wait_for([&] {
            for (const auto& line : t.pane())
                if (line.find("YX screen demo") != std::string::npos) return false;
            return true;
        }));
    }
}

} // namespace
