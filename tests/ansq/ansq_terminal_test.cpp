// ansq at a terminal: the answers of a script typed on a pseudo-terminal give the same answer
// file as the same answers piped on standard input (the scripted cases).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/ansq/answer_scripts.h"
#include "tests/support/files.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

using ansq_test::answers_of;
using ansq_test::cases_dir;

TEST(AnsqTerminal, TypedAnswersWriteTheSameFileAsPipedOnes) {
    const std::string name = "reversal_divider_fields_order";
    fs::path work = fs::temp_directory_path() / ("ansq_tty_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);

    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string slave = ::ptsname(master);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, work.c_str());
    // Opened after setsid, the terminal becomes ansq's controlling terminal.
    posix_spawn_file_actions_addopen(&fa, 0, slave.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&fa, 0, 1);
    posix_spawn_file_actions_adddup2(&fa, 0, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char arg0[] = YX_BIN_DIR "/ansq";
    char* argv[] = {arg0, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, arg0, &fa, &attr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);

    // The terminal keeps the typed lines until ansq reads them, one at a time.
    std::string typed = answers_of(read_file(cases_dir / (name + ".script")));
    ASSERT_EQ(::write(master, typed.data(), typed.size()), ssize_t(typed.size()));

    std::string shown;
    bool closed = false;
    for (;;) {
        struct pollfd p {
            master, POLLIN, 0
        };
        if (::poll(&p, 1, 10000) <= 0) break; // ansq waits for more: never hang the suite
        char buf[4096];
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) { // ansq ended and closed the terminal
            closed = true;
            break;
        }
        shown.append(buf, size_t(n));
    }
    if (!closed) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_NE(shown.find("  Answer file name? "), std::string::npos) << shown;
    std::string expected;
    for (char c : read_file(cases_dir / (name + ".ans"))) {
        if (c == '\n') expected += '\r';
        expected += c;
    }
    EXPECT_EQ(read_file(work / "out.ans"), expected) << shown;
    fs::remove_all(work);
}

} // namespace
