// The shared test support itself: what a started program gets and what comes back, the
// deadline, the pseudo-terminal, and the golden comparison.
#include "tests/support/support.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

namespace {

using test_support::Program;
using test_support::run;

// The program does not simply inherit the test's environment: YX_FROM_THE_TEST is set here, yet
// the shell must report it as unset.
TEST(Run, ProgramGetsItsArgumentsEnvironmentInputAndDirectory) {
    test_support::ScratchDir dir;
    test_support::ScopedEnv inherited("YX_FROM_THE_TEST", "1");
    test_support::ScopedEnv removed("YX_SUPPORT_REMOVED", std::nullopt);
    test_support::ScopedEnv home("HOME", "/somewhere");
    // With sh -c the word after the script becomes $0, so "a b" shows that an argument with a
    // blank arrives whole. In .env an entry with = sets a variable, split at the first = (GIVEN
    // becomes x=y), and a bare name such as HOME takes the variable away.
    const test_support::Outcome r =
        run({.argv = {"sh", "-c",
                      "echo \"$0|${YX_FROM_THE_TEST-unset}|$GIVEN|${HOME-unset}\"; pwd; cat; "
                      "echo oops >&2; exit 3",
                      "a b"},
             .env = {"GIVEN=x=y", "HOME"},
             .cwd = dir.path(),
             .input = "in\n"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "a b|unset|x=y|unset\n" + dir.path().string() + "\nin\n");
    EXPECT_EQ(r.err, "oops\n");
    EXPECT_FALSE(r.timed_out);
    // Merged, the two streams keep their order.
    EXPECT_EQ(run({.argv = {"sh", "-c", "echo 1; echo 2 >&2; echo 3"}, .merge_error = true}).out,
              "1\n2\n3\n");
}

TEST(Run, AProgramPastItsDeadlineIsKilledAndTheTestFails) {
    const auto start = std::chrono::steady_clock::now();
    test_support::Outcome r;
    // The macro swallows the failure that run reports, and r is assigned inside it so that the
    // outcome can still be examined afterwards.
    EXPECT_NONFATAL_FAILURE(r = run({.argv = {"sleep", "30"}, .deadline_seconds = 0.3}),
                            "did not end within its deadline");
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.status, -1);
    // Ten seconds lies between the 0.3 second deadline and the 30 seconds of sleep, so a run that
    // waited for sleep to end would not pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_NONFATAL_FAILURE(run({.argv = {"no-such-program-anywhere"}}), "is not found along PATH");
}

TEST(Run, OnAPseudoTerminalTheProgramHasAControllingTerminal) {
    // Reading /dev/tty needs a controlling terminal, which test -t 0 alone would not prove; the
    // newline in the typed text ends the shell's read.
    const test_support::Outcome r =
        run({.argv = {"sh", "-c", "test -t 0 && read line < /dev/tty && echo \"got $line\""},
             .deadline_seconds = 10,
             .terminal = test_support::Terminal{.typed = "typed\n"}});
    EXPECT_EQ(r.status, 0) << r.shown;
    EXPECT_NE(r.shown.find("got typed"), std::string::npos) << r.shown;
    // Without one, the program is in a session of its own with no terminal.
    EXPECT_EQ(run({.argv = {"sh", "-c", "exec 3</dev/tty"}}).status, 2);
}

TEST(Run, AChildIsDrivenStepByStep) {
    test_support::Child child(
        {.argv = {"sh", "-c", "echo ready >&2; read a; echo \"[$a]\""}, .input_pipe = true});
    // After this message the shell blocks in read until a line comes, so running() cannot race
    // with its exit.
    ASSERT_TRUE(child.wait_until([&] { return child.err_so_far() == "ready\n"; }));
    EXPECT_TRUE(child.running());
    EXPECT_TRUE(child.send("reply\n"));
    const test_support::Outcome r = child.finish();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "[reply]\n");
}

TEST(Golden, ComparesWithTheExpectedFileAndRewritesItOnRequest) {
    test_support::ScratchDir dir;
    const auto expected = dir.write("expected.txt", "same\n");
    test_support::expect_golden("same\n", expected);
    EXPECT_NONFATAL_FAILURE(test_support::expect_golden("other\n", expected), "differs from");
    // GoogleTest runs this statement in a static function, where locals such as expected cannot be
    // used; hence the literals.
    EXPECT_FATAL_FAILURE(test_support::expect_golden("x", "/nonexistent/missing.txt"),
                         "is missing");
    {
        test_support::ScopedEnv update("YX_UPDATE_GOLDEN", "1");
        test_support::expect_golden("new\n", expected);
    }
    EXPECT_EQ(dir.read("expected.txt"), "new\n");
}

} // namespace
