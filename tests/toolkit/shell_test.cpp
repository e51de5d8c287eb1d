#include "toolkit/startup.h"
#include "toolkit/strings.h"

#include "core_test_util.h"
#include "fake_machine.h"

#include "platform/dos/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int g_redraws = 0;
int g_keys_asked = 0;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(str_open(YX_BIN_DIR "/ORVA.STR"), 0);
        m.install(false);
        log_ = dir_.path() + "/exec.log";
        ::setenv("YX_EXEC", "log", 1);
        ::setenv("YX_EXEC_LOG", log_.c_str(), 1);
        g_redraws = 0;
        g_keys_asked = 0;
        tk_set_menu_bar_redraw([] { ++g_redraws; });
        dos::set_key_source([](bool) {
            ++g_keys_asked;
            return 0x1C0D;
        });
    }
    void TearDown() override {
        dos::set_key_source({});
        tk_set_menu_bar_redraw(nullptr);
        ::unsetenv("YX_EXEC");
        ::unsetenv("YX_EXEC_LOG");
        str_close();
    }
    FakeMachine m;
    ScratchDir dir_;
    std::string log_;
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
    std::string comspec = std::getenv("COMSPEC") ? std::getenv("COMSPEC") : "";
    ::unsetenv("COMSPEC");
    ::setenv("SHELL", "/bin/sh", 1);
    tk_shell(nullptr, {}, false);
    EXPECT_EQ(read_file(log_), "/bin/sh\n");
    EXPECT_EQ(g_keys_asked, 0);
    ::setenv("COMSPEC", "/usr/bin/env", 1);
    tk_shell(nullptr, {}, false);
    EXPECT_EQ(read_file(log_), "/bin/sh\n/usr/bin/env\n");
    if (comspec.empty()) {
        ::unsetenv("COMSPEC");
    } else {
        ::setenv("COMSPEC", comspec.c_str(), 1);
    }
}

TEST_F(ShellTest, NothingHappensWithoutTheKeyPrompt) {
    // A strings file without entry 4.
    str_close();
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
