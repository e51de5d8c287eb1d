/*
 * Checks how the toolkit leaves its screen to run another program and comes back. The fixture sets
 * environment variables that make the command line land in a log file, so a test calls tk_shell
 * and then reads that file, the fake machine's close and reopen counts, and two counters bumped by
 * the redraw and key hooks. TearDown takes the hooks and variables away again, so that they don't
 * act on later tests.
 */
#include "toolkit/startup.h"
#include "toolkit/strings.h"

#include "fake_machine.h"
#include "tests/support/support.h"

#include "platform/dos/console.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

int g_redraws = 0;
int g_keys_asked = 0;

using test_support::read_file;

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
        m.install(false);
        log_ = dir_.file("exec.log");
        exec_.emplace("YX_EXEC", "log");
        exec_log_.emplace("YX_EXEC_LOG", log_);
        g_redraws = 0;
        g_keys_asked = 0;
        tk_set_menu_bar_redraw([] { ++g_redraws; });
        // 0x1C0D is the BIOS word for Enter, so a wait for a key ends at once and the count shows
        // whether one was asked for.
        dos::set_key_source([](bool) {
            ++g_keys_asked;
            return 0x1C0D;
        });
    }
    void TearDown() override {
        dos::set_key_source({});
        tk_set_menu_bar_redraw(nullptr);
        exec_log_.reset();
        exec_.reset();
        str_close();
    }
    FakeMachine m;
    test_support::ScratchDir dir_;
    std::string log_;
    std::optional<test_support::ScopedEnv> exec_, exec_log_;
};

TEST_F(ShellTest, RunsTheArgumentVectorInTextModeAndComesBack) {
    tk_shell("Running KIVO", {"kivo", "-a", "/tmp/my answers.ANS", "-o", "screen:"}, true);
    EXPECT_EQ(read_file(log_), "kivo -a '/tmp/my answers.ANS' -o screen:\n");
    EXPECT_EQ(m.closes, 1);
    EXPECT_EQ(m.reopens, 1);
    EXPECT_EQ(g_keys_asked, 1) << "with the wait flag a key is read";
    EXPECT_EQ(g_redraws, 1);
    EXPECT_EQ(m.cell(10, 10), '1') << "the screen is cleared to the desktop";
}

TEST_F(ShellTest, WithoutACommandStartsTheCommandProcessor) {
    std::optional<test_support::ScopedEnv> comspec;
    comspec.emplace("COMSPEC", std::nullopt);
    test_support::ScopedEnv shell("SHELL", "/bin/sh");
    tk_shell(nullptr, {}, false);
    EXPECT_EQ(read_file(log_), "/bin/sh\n");
    EXPECT_EQ(g_keys_asked, 0);
    comspec.reset();
    comspec.emplace("COMSPEC", "/usr/bin/env");
    tk_shell(nullptr, {}, false);
    // The log is appended to, so the first line is still there. COMSPEC wins over SHELL, which
    // serves when COMSPEC is unset.
    EXPECT_EQ(read_file(log_), "/bin/sh\n/usr/bin/env\n");
}

TEST_F(ShellTest, NothingHappensWithoutTheKeyPrompt) {
    // A strings file without entry 4.
    str_close();
    // The entries are numbered 100 to 154, so the file has its 55 entries and opens, but lacks the
    // key prompt.
    std::string file = "55\r\n";
    for (int i = 100; i < 155; ++i)
        file += std::to_string(i) + ": \"x\"\r\n";
    std::string path = dir_.write("NOKEY.STR", file);
    ASSERT_EQ(str_open(path.c_str()), 0);
    tk_shell("msg", {"kivo"}, true);
    EXPECT_EQ(read_file(log_), "");
    EXPECT_EQ(m.closes, 0);
}

} // namespace
