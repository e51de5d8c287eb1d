// Single keys from a controlling terminal: the probe runs on a pseudo-terminal of its own.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/support.h"

namespace {

TEST(DosTerminal, KeysAreReadRawAndTheTerminalIsRestored) {
    test_support::Child probe({.argv = {DOS_PROBE, "keys"},
                               .deadline_seconds = 10,
                               .terminal = test_support::Terminal{.error = false}});
    ASSERT_TRUE(probe.started());
    // Wait until the probe has switched the terminal to raw mode, then type.
    EXPECT_TRUE(probe.wait_until([&] { return !(probe.terminal_settings().c_lflag & ICANON); }));
    EXPECT_FALSE(probe.terminal_settings().c_lflag & (ICANON | ECHO | ISIG));
    ASSERT_TRUE(probe.type("a\x1b[A\x1b[15~\x03\r\x1b"));
    const test_support::Outcome r = probe.finish();
    // Letter, Up, F5, Ctrl-C as the key 2E03h (no signal in raw mode), Enter, a lone Esc.
    EXPECT_EQ(r.shown, "1E61\r\r\n4800\r\r\n3F00\r\r\n2E03\r\r\n1C0D\r\r\n011B\r\r\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(probe.terminal_settings().c_lflag & ICANON);
    EXPECT_TRUE(probe.terminal_settings().c_lflag & ECHO);
}

// The data is standard input: the reply is read from the terminal, and the data stays unread.
TEST(DosTerminal, RepliesComeFromTheTerminalWhenTheDataIsStandardInput) {
    const test_support::Outcome r =
        test_support::run({.argv = {DOS_PROBE, "terminal-reply"},
                           .input = "data line\n",
                           .deadline_seconds = 10,
                           .terminal = test_support::Terminal{.input = false, .typed = "typed\n"}});
    EXPECT_NE(r.shown.find("[typed]"), std::string::npos) << r.shown;
    EXPECT_NE(r.shown.find("<data line>"), std::string::npos) << r.shown;
    EXPECT_EQ(r.status, 0);
}

} // namespace
