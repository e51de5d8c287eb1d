/*
 * Checks the console layer of the framework: messages, typed replies, yes/no questions, keyboard
 * polling, break handling and program exit. Tests that return normally install a fake screen whose
 * keys come from a global queue and whose drawing collects in a global string, then compare that
 * string. Tests of code that ends the process run in a death-test child, where the screen draws on
 * standard error so that the parent can match it. Both kinds must set the hooks and screen_output
 * before calling the code under test.
 */
#include "framework/utilit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/dos/breaks.h"
#include "platform/dos/streams.h"
#include "tests/support/support.h"

namespace {

// A fake graphics screen: keys from a queue, drawing recorded as text ('<' = cursor back).
std::deque<int> g_keys;
std::string g_drawn;

// The hooks are lambdas without captures, so the keys and drawn text live in globals. Two
// instances alive at once would therefore share, and overwrite, one queue and one drawing.
struct FakeScreen {
    FakeScreen(std::deque<int> keys) {
        g_keys = std::move(keys);
        g_drawn.clear();
        ScreenHooks h;
        h.put_text = [](const char* t) { g_drawn += t; };
        h.put_char = [](int c) { g_drawn += static_cast<char>(c); };
        h.cursor_back = [] { g_drawn += '<'; };
        // An empty queue gives -1, which read_line takes as the end of input; without it a test
        // short of keys would wait forever.
        h.read_key = [] {
            if (g_keys.empty()) return -1;
            int k = g_keys.front();
            g_keys.pop_front();
            return k;
        };
        h.poll_key = [] {
            if (g_keys.empty()) return -1;
            int k = g_keys.front();
            g_keys.pop_front();
            return k;
        };
        h.close = [] { g_drawn += "[closed]"; };
        set_screen_hooks(h);
        screen_output = true;
    }
    // Runs on each way out of the scope, including an early return from a failed assertion, so a
    // later test does not start with this screen's hooks.
    ~FakeScreen() { reset_message_channel(); }
};

std::deque<int> typed(const std::string& s) {
    std::deque<int> keys;
    // Going through unsigned char keeps high bytes positive: where char is signed, 0xFF would
    // otherwise become -1, the value that means no key.
    for (unsigned char c : s)
        keys.push_back(c == '\n' ? 13 : c);
    return keys;
}

} // namespace

TEST(MessageChannel, DrawsOnTheScreenWhileItIsShown) {
    FakeScreen screen({});
    message("%s has %d entries\n", "list", 3);
    message_text("x");
    message_char('y');
    std::string long_text(1000, 'z');
    message("%s", long_text.c_str());
    EXPECT_EQ(g_drawn, "list has 3 entries\nxy" + long_text);
}

// Erasing one character draws "< <": cursor back, a blank over it, cursor back again. So "ab",
// backspace, "c" leaves "ac" and draws "ab< <c". A delete on an empty reply draws nothing, as the
// third 0x7F shows, and Escape erases the whole reply, one "< <" for each character. The literal
// after the 0x7F codes is split because "d" is a hex digit and would extend the escape.
TEST(ScreenReplies, EditingKeys) {
    struct Case {
        std::deque<int> keys;
        const char* reply;
        const char* drawn;
    } cases[] = {
        {typed("abc\n"), "abc", "abc\n"},
        {typed("ab\bc\n"), "ac", "ab< <c\n"},
        {typed("ab\x7f\x7f\x7f"
               "d\n"),
         "d", "ab< << <d\n"},
        {typed("abc\x1bxy\n"), "xy", "abc< << << <xy\n"},
        {{0x4800, 'q', 0x3B00, 13}, "q", "q\n"}, // extended keys are ignored
    };
    for (const Case& c : cases) {
        FakeScreen screen(c.keys);
        char reply[kReplySize];
        EXPECT_TRUE(read_line(reply));
        EXPECT_STREQ(reply, c.reply);
        EXPECT_EQ(g_drawn, c.drawn);
    }
}

// The buffer has room for 200, so the limit of 100 kept characters is read_line's own and not the
// caller's size.
TEST(ScreenReplies, TheHundredAndFirstCharacterIsDrawnButNotKept) {
    std::string line(101, 'k');
    FakeScreen screen(typed(line + "\n"));
    char reply[200];
    EXPECT_TRUE(read_line(reply, sizeof reply));
    EXPECT_EQ(std::string(reply), std::string(100, 'k'));
    EXPECT_EQ(g_drawn, line + "\n");
}

// The ten characters over the limit are dropped with their line: the second call starts at "next",
// not at the leftover letters. The third finds no keys, returns false and still leaves an empty
// string in the buffer.
TEST(ScreenReplies, LongReplyIsCutToTheBuffer) {
    FakeScreen screen(typed(std::string(90, 'a') + "\nnext\n"));
    char reply[kReplySize];
    EXPECT_TRUE(read_line(reply));
    EXPECT_EQ(std::string(reply), std::string(80, 'a'));
    EXPECT_TRUE(read_line(reply));
    EXPECT_STREQ(reply, "next");
    EXPECT_FALSE(read_line(reply));
    EXPECT_STREQ(reply, "");
}

// Blanks before the answer are skipped, and a blank line takes the default. "yess" is longer than
// the word, so it is refused once and the "n" after it decides.
TEST(YesNo, AcceptsPrefixesInAnyCaseAndAsksAgainOtherwise) {
    struct Case {
        const char* typed;
        bool default_yes;
        bool answer;
        int refusals;
    } cases[] = {
        {"y\n", false, true, 0},
        {"Ye\n", false, true, 0},
        {"YES\n", false, true, 0},
        {"n\n", true, false, 0},
        {"No\n", true, false, 0},
        {"\n", true, true, 0},
        {"\n", false, false, 0},
        {"  \t\n", true, true, 0},
        {"  y\n", false, true, 0},
        {"yess\nn\n", true, false, 1},
        {"maybe\nnope\ny\n", false, true, 2},
        {"", true, true, 0}, // end of input takes the default
    };
    for (const Case& c : cases) {
        FakeScreen screen(typed(c.typed));
        EXPECT_EQ(ask_yes_no("Replace [No]? ", c.default_yes), c.answer) << c.typed;
        std::size_t refusals = 0;
        // Stepping one past each match is what ends the search; find would otherwise return the
        // same position again.
        for (std::size_t at = 0;
             (at = g_drawn.find("Must be yes or no\n", at)) != std::string::npos; ++at) {
            ++refusals;
        }
        EXPECT_EQ(refusals, static_cast<std::size_t>(c.refusals)) << c.typed;
    }
}

TEST(KeyboardPoll, CtrlSWaitsForTheNextKey) {
    FakeScreen screen({19, 'x'});
    for (int i = 0; i < 100; ++i)
        poll_keyboard();
    EXPECT_TRUE(g_keys.empty());
}

TEST(ExitRoutine, CtrlCDuringOutputEndsWithStatusOne) {
    EXPECT_EXIT(
        {
            FakeScreen screen({3});
            for (int i = 0; i < 1000; ++i)
                poll_keyboard();
        },
        testing::ExitedWithCode(1), "");
}

// Key 13 is the Enter that the exit waits for. The order matters: the prompt must be drawn before
// the screen is closed.
TEST(ExitRoutine, ErrorExitOnTheScreenWaitsForEnterThenCloses) {
    // The fake screen draws on standard error here, so that the death test can see it.
    EXPECT_EXIT(
        {
            ScreenHooks h;
            h.put_text = [](const char* t) { fputs(t, stderr); };
            h.put_char = [](int c) { fputc(c, stderr); };
            h.read_key = [] { return 13; };
            h.close = [] { fputs("[closed]", stderr); };
            set_screen_hooks(h);
            screen_output = true;
            exit_program(1, false);
        },
        testing::ExitedWithCode(1), "Press <ENTER> to clear screen and exit: .?\n\\[closed\\]");
}

TEST(ExitRoutine, MemoryFailureNamesWhatWasBeingCreated) {
    EXPECT_EXIT(out_of_memory("\nOut of memory in creating input buffer\n"),
                testing::ExitedWithCode(1), "Out of memory in creating input buffer");
}

// The two libraries number their errors separately: 3 is a bad validity code for printer fonts but
// an unsupported display for screen fonts.
TEST(FontErrors, Texts) {
    EXPECT_STREQ(printer_font_error_text(3), "Incorrect validity code on printer font file\n");
    EXPECT_STREQ(printer_font_error_text(9), "Unknown error in print font system\n");
    FakeScreen screen({});
    print_screen_font_error(3);
    print_screen_font_error(7);
    print_screen_font_error(-1);
    EXPECT_EQ(g_drawn, "Sorry, this version does not support screen output to\n"
                       "the Sharp PC-5000 LCD\n"
                       "File given was not a valid screen font file\n"
                       "Unknown error in screen font system\n");
}

namespace {

// A screen that draws on standard error, so that a death test can see what was drawn.
void screen_on_stderr(int (*read_key)()) {
    ScreenHooks h;
    h.put_text = [](const char* t) { fputs(t, stderr); };
    h.put_char = [](int c) { fputc(c, stderr); };
    h.cursor_back = [] { fputc('<', stderr); };
    h.read_key = read_key;
    h.poll_key = read_key;
    h.close = [] { fputs("[closed]", stderr); };
    set_screen_hooks(h);
    screen_output = true;
}

} // namespace

// Three lines are read and the fourth prompt meets the end of input, hence four "? " and a reply
// of length 0. The last line counts although it has no line end, and wait_enter returns at the end
// of input instead of hanging.
TEST(TextReplies, LinesFromStandardInputAreCutToTheBuffer) {
    test_support::ScratchDir dir;
    const std::string answers =
        dir.write("answers", "short\r\n" + std::string(100, 'x') + "\nlast");
    EXPECT_EXIT(
        {
            // Earlier tests of this process may have read standard input to its end.
            ASSERT_NE(dos::freopen(answers, "rt", dos::std_in()), nullptr);
            std::string got;
            char reply[kReplySize];
            while (ask_reply(reply, "? "))
                got += "[" + std::string(reply) + "]";
            std::fprintf(stderr, "|%s|%zu|", got.c_str(), std::strlen(reply));
            wait_enter("Done");
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^\\? \\? \\? \\? \\|\\[short\\]\\[x{80}\\]\\[last\\]\\|0\\|Done. Press <ENTER>$");
}

TEST(ExitRoutine, BreaksEndTheProgramWithCtrlCShown) {
    struct Case {
        const char* name;
        void (*run)();
    } cases[] = {
        {"Ctrl-C typed in a reply",
         [] {
             screen_on_stderr([] { return 3; });
             char reply[kReplySize];
             read_line(reply);
         }},
        {"a break while a reply is typed",
         [] {
             // The break arrives together with an ordinary key, and no Enter ever follows, so only
             // noticing the break can end the reply.
             screen_on_stderr([] {
                 dos::raise_break();
                 return static_cast<int>('a');
             });
             break_hook_on();
             char reply[kReplySize];
             read_line(reply);
         }},
        {"a break during output",
         [] {
             screen_on_stderr([] { return -1; });
             break_hook_on();
             dos::raise_break();
             poll_keyboard();
         }},
    };
    // The exit with 0 after run makes a case fail if the break is ignored and the call returns.
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                c.run();
                std::exit(0);
            },
            testing::ExitedWithCode(1), "\\^C\n\\[closed\\]$")
            << c.name;
    }
}

TEST(BreakHook, TheFlagIsClearedByReading) {
    break_hook_on();
    dos::raise_break();
    EXPECT_TRUE(break_pending());
    EXPECT_FALSE(break_pending());
    break_hook_off();
    EXPECT_FALSE(break_pending());
}

// The handler is registered after keep_break_checking and handlers run in reverse order, so the 0
// it prints shows that the old state was back before exit handling reached any earlier handler.
TEST(ExitRoutine, RestoresTheBreakCheckingStateKeptAtStart) {
    EXPECT_EXIT(
        {
            dos::set_break_checking(false);
            keep_break_checking();
            std::fprintf(stderr, "running %d ", dos::break_checking() ? 1 : 0);
            std::atexit([] { std::fprintf(stderr, "at exit %d", dos::break_checking() ? 1 : 0); });
            exit_program(0, false);
        },
        testing::ExitedWithCode(0), "running 1 at exit 0");
}

// A drive that does not exist gives 0, not a negative error value.
TEST(FreeSpace, OfTheNamedOrTheCurrentDrive) {
    EXPECT_GT(free_space("out.txt"), 0); // the current drive
    EXPECT_GT(free_space("C:out.txt"), 0);
    EXPECT_EQ(free_space("Q:out.txt"), 0); // a drive that does not exist
}
