// Running a program of the build in a test: an argument vector, settings added to the
// environment, standard input from a string, a working directory and a deadline.
#pragma once

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/files.h"

namespace test_support {

struct Result {
    int status = -1; // exit status; 128 + N after signal N; -2 when the deadline passed
    std::string out; // standard output
    std::string err; // standard error, without CRs
};

// Runs `argv` (argv[0] looked up along PATH) in `dir` with `input` on standard input and
// `env` ("NAME=value") added to the environment, YX_DISPLAY=headless among them; ends it after
// `seconds`. Standard output and error go through files in `dir`, removed afterwards.
inline Result run_in(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                     const std::string& input, const std::vector<std::string>& env,
                     int seconds = 60) {
    write_file(dir / ".stdin", input);
    pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        int in = ::open(".stdin", O_RDONLY);
        int out = ::open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("YX_DISPLAY", "headless", 1);
        for (const std::string& e : env) {
            std::size_t eq = e.find('=');
            ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        std::signal(SIGPIPE, SIG_DFL);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    Result r;
    int raw = 0;
    for (long waited = 0, step = 200;; waited += step, step = std::min(step * 2, 20000L)) {
        if (::waitpid(child, &raw, WNOHANG) == child) break;
        if (waited >= seconds * 1000000L) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &raw, 0);
            r.status = -2;
            break;
        }
        ::usleep(static_cast<useconds_t>(step));
    }
    if (r.status != -2) r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = read_file(dir / ".stdout");
    r.err = read_file(dir / ".stderr");
    std::erase(r.err, '\r');
    for (const char* f : {".stdin", ".stdout", ".stderr"})
        std::filesystem::remove(dir / f);
    return r;
}

// The names of the regular files of a directory, sorted.
inline std::vector<std::string> files_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace test_support
