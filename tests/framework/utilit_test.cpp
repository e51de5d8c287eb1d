#include "framework/utilit.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

// A fake graphics screen: keys from a queue, drawing recorded as text ('<' = cursor back).
std::deque<int> g_keys;
std::string g_drawn;

struct FakeScreen {
    FakeScreen(std::deque<int> keys) {
        g_keys = std::move(keys);
        g_drawn.clear();
        ScreenHooks h;
        h.put_text = [](const char* t) { g_drawn += t; };
        h.put_char = [](int c) { g_drawn += static_cast<char>(c); };
        h.cursor_back = [] { g_drawn += '<'; };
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
    ~FakeScreen() {
        screen_output = false;
        set_screen_hooks(ScreenHooks{});
    }
};

std::deque<int> typed(const std::string& s) {
    std::deque<int> keys;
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

TEST(ScreenReplies, TheHundredAndFirstCharacterIsDrawnButNotKept) {
    std::string line(101, 'k');
    FakeScreen screen(typed(line + "\n"));
    char reply[200];
    EXPECT_TRUE(read_line(reply, sizeof reply));
    EXPECT_EQ(std::string(reply), std::string(100, 'k'));
    EXPECT_EQ(g_drawn, line + "\n");
}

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
