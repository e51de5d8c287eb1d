// Single keys from a controlling terminal: the probe runs on a pseudo-terminal of its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

extern char** environ;

TEST(DosTerminal, KeysAreReadRawAndTheTerminalIsRestored) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string slave = ::ptsname(master);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Opened after setsid, the terminal becomes the probe's controlling terminal.
    posix_spawn_file_actions_addopen(&fa, 0, slave.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&fa, 0, 1);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char arg0[] = DOS_PROBE, arg1[] = "keys";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, DOS_PROBE, &fa, &attr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);

    // Wait until the probe has switched the terminal to raw mode, then type.
    struct termios t {};
    for (int i = 0; i < 500; ++i) {
        ::tcgetattr(master, &t);
        if (!(t.c_lflag & ICANON)) break;
        ::usleep(10000);
    }
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    std::string typed = "a\x1b[A\x1b[15~\x03\r\x1b";
    ASSERT_EQ(::write(master, typed.data(), typed.size()), ssize_t(typed.size()));

    std::string out;
    for (;;) {
        struct pollfd p {
            master, POLLIN, 0
        };
        if (::poll(&p, 1, 5000) <= 0) break;
        char buf[256];
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, size_t(n));
        if (out.find("011B") != std::string::npos) break;
    }
    int status = 0;
    for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        ::usleep(10000);
    if (::waitpid(pid, &status, WNOHANG) == 0) { // never hang the suite
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    // Letter, Up, F5, Ctrl-C as the key 2E03h (no signal in raw mode), Enter, a lone Esc.
    EXPECT_EQ(out, "1E61\r\r\n4800\r\r\n3F00\r\r\n2E03\r\r\n1C0D\r\r\n011B\r\r\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::tcgetattr(master, &t);
    EXPECT_TRUE(t.c_lflag & ICANON);
    EXPECT_TRUE(t.c_lflag & ECHO);
    ::close(master);
}

// The data is standard input: the reply is read from the terminal, and the data stays unread.
TEST(DosTerminal, RepliesComeFromTheTerminalWhenTheDataIsStandardInput) {
    char dir_tmpl[] = "/tmp/yxtty-XXXXXX";
    std::string dir = ::mkdtemp(dir_tmpl);
    std::string data = dir + "/data";
    {
        FILE* f = std::fopen(data.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("data line\n", f);
        std::fclose(f);
    }
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    std::string slave = ::ptsname(master);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Opened after setsid, the terminal becomes the probe's controlling terminal.
    posix_spawn_file_actions_addopen(&fa, 1, slave.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    posix_spawn_file_actions_addopen(&fa, 0, data.c_str(), O_RDONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    char arg0[] = DOS_PROBE, arg1[] = "terminal-reply";
    char* argv[] = {arg0, arg1, nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, DOS_PROBE, &fa, &attr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);

    std::string typed = "typed\n";
    ASSERT_EQ(::write(master, typed.data(), typed.size()), ssize_t(typed.size()));
    std::string out;
    for (;;) {
        struct pollfd p {
            master, POLLIN, 0
        };
        if (::poll(&p, 1, 5000) <= 0) break; // never hang the suite
        char buf[256];
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, size_t(n));
        if (out.find("<data line>") != std::string::npos) break;
    }
    int status = 0;
    for (int i = 0; i < 500 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
        ::usleep(10000);
    if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(master);
    std::remove(data.c_str());
    ::rmdir(dir.c_str());
    EXPECT_NE(out.find("[typed]"), std::string::npos) << out;
    EXPECT_NE(out.find("<data line>"), std::string::npos) << out;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
