// Helpers of the presenter tests: a private temporary directory, child processes with a
// deadline, waiting for a condition, and the outside tools (tmux, Xvfb, xdotool, xwd).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace yxtest {

namespace fs = std::filesystem;

// A directory of its own under the system's temporary directory, removed at the end.
class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        std::string templ = (fs::temp_directory_path() / ("yx_" + tag + "_XXXXXX")).string();
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path_ = buf.data();
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::vector<std::string> lines_of(const std::string& s) {
    std::vector<std::string> v;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        v.push_back(l);
    return v;
}

// Waits until `done` holds, looking every 50 ms, for at most `seconds`.
inline bool wait_for(const std::function<bool()>& done, double seconds = 30) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A started program; killed (by its pid) if still running at the end.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { stop(); }

    // Starts argv[0] (looked up along PATH) with `env` added to the environment; standard
    // output and error go to `out` when given.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
               const std::string& out = "") {
        std::vector<std::string> envs;
        for (char** e = environ; *e; ++e)
            envs.emplace_back(*e);
        for (const auto& e : env) {
            std::string key = e.substr(0, e.find('=') + 1);
            std::erase_if(envs, [&key](const std::string& x) { return x.rfind(key, 0) == 0; });
            envs.push_back(e);
        }
        std::vector<char*> a, v;
        for (const auto& s : argv)
            a.push_back(const_cast<char*>(s.c_str()));
        a.push_back(nullptr);
        for (const auto& s : envs)
            v.push_back(const_cast<char*>(s.c_str()));
        v.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        if (!out.empty()) {
            posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0644);
            posix_spawn_file_actions_adddup2(&fa, 1, 2);
        }
        int rc = posix_spawnp(&pid_, a[0], &fa, nullptr, a.data(), v.data());
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) pid_ = -1;
        return pid_ > 0;
    }

    // Waits for the end, at most `seconds`; the exit status, or -1 (killed or timed out).
    int wait(double seconds = 60) {
        if (pid_ <= 0) return status_;
        int st = 0;
        bool ended = wait_for(
            [&] {
                pid_t r = waitpid(pid_, &st, WNOHANG);
                return r == pid_;
            },
            seconds);
        if (!ended) {
            stop();
            return -1;
        }
        pid_ = -1;
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return status_;
    }

    bool running() {
        if (pid_ <= 0) return false;
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            pid_ = -1;
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            return false;
        }
        return true;
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int st = 0;
        if (!wait_for([&] { return waitpid(pid_, &st, WNOHANG) == pid_; }, 5)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &st, 0);
        }
        pid_ = -1;
    }

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Runs a command to its end (at most `seconds`) and gives its standard output.
inline std::string output_of(const std::vector<std::string>& argv, int* status = nullptr,
                             double seconds = 30) {
    static int counter = 0;
    TempDir dir("out" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    fs::path out = dir / "out";
    Child c;
    int s = -1;
    if (c.start(argv, {}, out.string())) s = c.wait(seconds);
    if (status) *status = s;
    return read_file(out);
}

inline bool have_tool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string d; std::getline(dirs, d, ':');)
        if (!d.empty() && access((fs::path(d) / name).c_str(), X_OK) == 0) return true;
    return false;
}

} // namespace yxtest

// Skips a test whose outside tool is missing on a developer's machine; under CI, where the
// set-up script installs every tool, a missing tool is a failure.
#define YX_REQUIRE_TOOL(name)                                                                      \
    do {                                                                                           \
        if (!yxtest::have_tool(name)) {                                                            \
            if (std::getenv("CI")) FAIL() << (name) << " is missing (scripts/setup installs it)";  \
            GTEST_SKIP() << (name) << " is not installed";                                         \
        }                                                                                          \
    } while (0)
