// Helpers for the DOS services tests: a scratch directory and a child-process runner.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/internal/dos_internal.h"

extern char** environ;

namespace dostest {

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A fresh directory, removed afterwards; the process works inside it meanwhile.
class ScratchDir {
public:
    ScratchDir() {
        char tmpl[] = "/tmp/yxdos-XXXXXX";
        path_ = ::mkdtemp(tmpl);
        char buf[4096];
        old_ = ::getcwd(buf, sizeof buf) ? buf : "/";
        if (::chdir(path_.c_str()) != 0) std::abort();
        dos::internal::reset_drives();
    }
    ~ScratchDir() {
        if (::chdir(old_.c_str()) != 0) std::abort();
        std::string cmd = "chmod -R u+w '" + path_ + "' && rm -rf '" + path_ + "'";
        if (std::system(cmd.c_str()) != 0) std::abort();
        dos::internal::reset_drives();
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string old_;
};

struct Run {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the probe program with arguments, the given standard input and extra environment
// entries ("NAME=value"), in a new session (no controlling terminal).
inline Run run_probe(const std::vector<std::string>& args, const std::string& input = "",
                     const std::vector<std::string>& env = {}) {
    char dir_tmpl[] = "/tmp/yxprobe-XXXXXX";
    std::string dir = ::mkdtemp(dir_tmpl);
    std::string in = dir + "/in", out = dir + "/out", err = dir + "/err";
    write_file(in, input);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    std::vector<std::string> argv_s{DOS_PROBE};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("YX_", 0) == 0) continue; // the child sees only the settings given
        bool replaced = false;
        for (auto& given : env) {
            replaced =
                replaced || v.substr(0, v.find('=') + 1) == given.substr(0, given.find('=') + 1);
        }
        if (!replaced) env_s.push_back(v);
    }
    for (auto& e : env)
        env_s.push_back(e);
    std::vector<char*> envp;
    for (auto& e : env_s)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    Run r;
    if (posix_spawn(&pid, DOS_PROBE, &fa, &attr, argv.data(), envp.data()) == 0) {
        int st = 0;
        ::waitpid(pid, &st, 0);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    r.out = read_file(out);
    r.err = read_file(err);
    std::string cmd = "rm -rf '" + dir + "'";
    if (std::system(cmd.c_str()) != 0) std::abort();
    return r;
}

} // namespace dostest
