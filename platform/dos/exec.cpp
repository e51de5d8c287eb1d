/*
 * Finds programs and runs them as child processes, waiting for each one to end. spawn and
 * spawn_command_processor both go through find_program to run_program, unless YX_EXEC is "log",
 * when log_start writes the quoted argument vector and nothing is looked up or run. run_program
 * hands the terminal over around the child: streams are flushed and the terminal restored before
 * the start, and the terminal is retaken on each way out.
 */
#include "platform/dos/exec.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos/console.h"
#include "platform/dos/environment.h"
#include "platform/dos/errors.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/names.h"
#include "platform/dos/streams.h"
#include "platform/settings.h"

extern char** environ;

namespace dos {
namespace {

bool executable_file(const std::string& p) {
    struct stat st;
    // Directories usually carry the execute bit too, so access alone would accept them.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return r;
}

// Records a start instead of running it (YX_EXEC=log).
void log_start(const std::vector<std::string>& argv) {
    std::string line = quote_arguments(argv) + "\n";
    std::string log = plat::setting("YX_EXEC_LOG");
    if (log.empty()) {
        fputs(line, std_err());
        fflush(std_err());
        return;
    }
    // O_APPEND puts each start after the earlier ones, also when several processes share the log.
    int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        fputs(line, std_err());
        return;
    }
    ssize_t w = ::write(fd, line.data(), line.size());
    (void)w;
    ::close(fd);
}

// The environment a child gets: this program's, without the headless presenter's key script
// and snapshot directory, which belong to this program alone (a child that replayed the
// parent's keys would act on them twice). The presenter itself (YX_DISPLAY) is passed on, so a
// child that shows the screen shows it the same way.
std::vector<char*> child_environment() {
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        std::string_view entry(*e);
        if (entry.starts_with("YX_SCRIPT=") || entry.starts_with("YX_SNAPSHOT=")) continue;
        // The pointers are borrowed from environ, so the vector must be used before the
        // environment changes.
        env.push_back(*e);
    }
    env.push_back(nullptr);
    return env;
}

int run_program(const std::string& path, const std::vector<std::string>& argv, int& status) {
    // Output still buffered here would otherwise appear after the child's own output.
    internal::flush_all_streams();
    terminal_restore();
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> env = child_environment();
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not report through errno. The child
    // sees argv[0] as the caller wrote it, while path names the file that was found.
    int rc = posix_spawn(&pid, path.c_str(), nullptr, nullptr, args.data(), env.data());
    if (rc != 0) {
        internal::terminal_retake();
        return rc == ENOENT ? kFileNotFound : kNotEnoughMemory;
    }
    int st = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR waits again. After
    // another error st is 0, which decodes below as exit status 0.
    while (::waitpid(pid, &st, 0) < 0) {
        if (errno != EINTR) {
            st = 0;
            break;
        }
    }
    internal::terminal_retake();
    // A child that exits with 3 gives 3; one killed by signal 9 gives 128 + 9 = 137.
    status = WIFEXITED(st) ? WEXITSTATUS(st) : WIFSIGNALED(st) ? 128 + WTERMSIG(st) : 1;
    return kOk;
}

} // namespace

std::string find_program(std::string_view name) {
    if (name.empty()) return "";
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        (name.size() >= 2 && name[1] == ':')) {
        std::string host;
        // A name with a directory or drive goes through resolve and gets no PATH search when that
        // fails.
        if (resolve(name, host) == kOk && executable_file(host)) return host;
        return "";
    }
    std::vector<std::string> dirs;
    dirs.push_back(program_directory());
    for (const auto& d : path_directories()) {
        if (d != "." && !d.empty()) dirs.push_back(d);
    }
    std::string low = lower(name);
    for (const auto& d : dirs) {
        // The root directory becomes "", so that the join gives "/ed" and not "//ed".
        std::string base = d == "/" ? "" : d;
        std::string p = base + "/" + std::string(name);
        if (executable_file(p)) return p;
        // Both spellings are tried in one directory before the next, so for "ED" an "ed" in the
        // first directory wins over an "ED" in the second.
        if (low != name) {
            p = base + "/" + low;
            if (executable_file(p)) return p;
        }
    }
    return "";
}

int spawn(const std::vector<std::string>& argv, int& status) {
    status = 0;
    if (argv.empty() || argv[0].empty()) return kFileNotFound;
    // This comes before the lookup, so a program that does not exist is logged as well and
    // reported as started.
    if (plat::setting("YX_EXEC") == "log") {
        log_start(argv);
        return kOk;
    }
    std::string path = find_program(argv[0]);
    if (path.empty()) return kFileNotFound;
    return run_program(path, argv, status);
}

int spawn_command_processor(int& status) {
    std::string shell = getenv("COMSPEC");
    if (shell.empty()) shell = getenv("SHELL");
    if (shell.empty()) shell = "/bin/sh";
    std::vector<std::string> argv{shell};
    if (plat::setting("YX_EXEC") == "log") {
        status = 0;
        log_start(argv);
        return kOk;
    }
    std::string path = find_program(shell);
    if (path.empty()) return kFileNotFound;
    return run_program(path, argv, status);
}

// An argument outside the plain character set is put in single quotes, and a quote inside it
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string quote_arguments(const std::vector<std::string>& argv) {
    std::string out;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i) out += ' ';
        const std::string& a = argv[i];
        // An empty argument is not plain and is written as '', or it would vanish from the line.
        bool plain = !a.empty();
        for (char c : a) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      std::string_view("_-./:=+,@%").find(c) != std::string_view::npos;
            if (!ok) plain = false;
        }
        if (plain) {
            out += a;
            continue;
        }
        out += '\'';
        for (char c : a) {
            if (c == '\'') {
                out += "'\\''";
            } else {
                out += c;
            }
        }
        out += '\'';
    }
    return out;
}

} // namespace dos
