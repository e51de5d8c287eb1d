/*
 * Starts programs with posix_spawn and collects their output, terminal text and exit status. The
 * Child constructor builds the environment, finds the executable and wires the standard streams;
 * after that, pump() is the step that reads the terminal and notices the program's end, and the
 * waiting methods are loops around it. Standard output and error go to in-memory files rather than
 * pipes, so they can be read at any moment and the program never blocks on a reader. A positive
 * pid_ means started and not yet reaped, and signals are sent only in that state.
 */
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace test_support {

namespace {

// The steady clock keeps deadlines unaffected by changes of the system time.
double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The test's environment without its YX_ settings, with `given` applied.
std::vector<std::string> child_environment(const std::vector<std::string>& given) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("YX_", 0) != 0) env.push_back(std::move(v));
    }
    for (const std::string& g : given) {
        const std::size_t eq = g.find('=');
        const std::string key = g.substr(0, eq) + "=";
        // The "=" in the key keeps "PATH" from matching "PATHS=x". Erasing before adding means the
        // last of several settings for one name wins, and a bare name (no "=", so substr takes all
        // of it) only erases.
        std::erase_if(env, [&key](const std::string& v) { return v.rfind(key, 0) == 0; });
        if (eq != std::string::npos) env.push_back(g);
    }
    return env;
}

std::string lookup(const std::string& name, const std::string& path) {
    std::istringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        const fs::path candidate = fs::path(dir) / name;
        struct stat st {};
        // The regular-file test is needed because a directory with search permission also passes
        // X_OK.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return "";
}

// The whole of a file the program writes into, as far as it has written.
std::string read_all(int fd) {
    if (fd < 0) return "";
    struct stat st {};
    if (::fstat(fd, &st) != 0) return "";
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    // pread leaves the file offset alone. The program's descriptor is a duplicate sharing that
    // offset, so moving it here would make the program's next write land in the wrong place.
    while (got < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

bool write_all(int fd, std::string_view bytes) {
    // One write may take only part of the bytes, so the rest is offered again; an interrupted call
    // is repeated. After false, some of the bytes may already have been written.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A replier that writes to a program that has ended gets an error, not a signal.
void ignore_sigpipe() {
    // The static runs this once for the whole test process. Started programs still get the default
    // action, through the spawn attributes in the Child constructor.
    static const bool done = [] {
        ::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

// Resetting to -1 makes a second close harmless, which lets the destructor close everything
// whatever was closed earlier.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

// Unlike Child::wait_until, this does not read a terminal or reap a program by itself; `done` has
// to do so if it depends on that.
bool wait_for(const std::function<bool()>& done, double seconds) {
    const double end = now() + seconds;
    while (!done()) {
        if (now() >= end) return false;
        ::usleep(20000);
    }
    return true;
}

// Searches the PATH of the test process, while the Child constructor searches the PATH its program
// will get.
std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    return lookup(name, path ? path : "/usr/bin:/bin");
}

bool have_tool(const std::string& name) {
    return !find_on_path(name).empty();
}

// Each failure is recorded without throwing and leaves pid_ at -1 and done_ false, so started() is
// false and callers must check it.
Child::Child(const Program& program) : merge_(program.merge_error) {
    ignore_sigpipe();
    if (program.argv.empty()) {
        ADD_FAILURE() << "a program to run needs an argument vector";
        return;
    }
    name_ = program.argv[0];
    const std::vector<std::string> env = child_environment(program.env);
    std::string exe = program.argv[0];
    if (exe.find('/') == std::string::npos) {
        std::string path = "/usr/bin:/bin";
        for (const std::string& e : env)
            if (e.rfind("PATH=", 0) == 0) path = e.substr(5);
        exe = lookup(exe, path);
        if (exe.empty()) {
            ADD_FAILURE() << program.argv[0] << " is not found along PATH " << path;
            return;
        }
    } else {
        // Made absolute against the test's directory, because the program changes to its own cwd
        // before it is executed.
        exe = fs::absolute(exe).string();
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A session of its own (and so a process group to stop), default signal handling and no
    // blocked signals whatever the test process set.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    // The two signal sets above take effect only because their flags are named here.
    posix_spawnattr_setflags(&attr,
                             POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    const std::optional<Terminal>& t = program.terminal;
    std::string slave_name;
    int slave = -1;
    if (t) {
        // O_NOCTTY keeps the test process from acquiring this terminal as its own, and O_CLOEXEC
        // keeps the master side out of started programs.
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
            ADD_FAILURE() << "no pseudo-terminal for " << name_;
            close_fd(master_);
            return;
        }
        slave_name = ::ptsname(master_);
        // Held open until the end, so that the terminal lives as long as the test looks at it.
        slave = ::open(slave_name.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // Raw mode is set before anything is typed, since the terminal treats input according to
        // the mode in force when it arrives.
        if (t->raw) {
            termios mode{};
            ::tcgetattr(slave, &mode);
            ::cfmakeraw(&mode);
            ::tcsetattr(slave, TCSANOW, &mode);
        }
        if (!t->typed.empty()) write_all(master_, t->typed);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        // Opened after setsid, the terminal becomes the controlling terminal.
        const int first = t->input ? 0 : t->output ? 1 : t->error ? 2 : 3;
        // File actions run in the order added, after setsid. With all three streams on the
        // terminal it is opened as 0 and duplicated to 1 and 2; with only output and error, it is
        // opened as 1 and duplicated to 2. With none, it is opened as 3 just to become the
        // controlling terminal, then closed.
        posix_spawn_file_actions_addopen(&actions, first, slave_name.c_str(), O_RDWR, 0);
        for (int fd = first + 1; fd <= 2; ++fd) {
            if ((fd == 1 && t->output) || (fd == 2 && t->error))
                posix_spawn_file_actions_adddup2(&actions, first, fd);
        }
        if (first == 3) posix_spawn_file_actions_addclose(&actions, 3);
    }

    int input_file = -1, pipe_read = -1;
    if (!(t && t->input)) {
        if (program.input) {
            input_file = ::memfd_create("stdin", MFD_CLOEXEC);
            // Writing leaves the offset at the end, and the program shares it, so the rewind that
            // follows is what lets it read from the first byte.
            write_all(input_file, *program.input);
            ::lseek(input_file, 0, SEEK_SET);
            posix_spawn_file_actions_adddup2(&actions, input_file, 0);
        } else if (!program.input_file.empty()) {
            const std::string in = fs::absolute(program.input_file).string();
            posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        } else if (program.input_pipe) {
            int fds[2];
            // O_CLOEXEC matters for the write end: a program that inherited it would hold its own
            // input open and never see end of file.
            if (::pipe2(fds, O_CLOEXEC) == 0) {
                pipe_read = fds[0];
                input_ = fds[1];
                posix_spawn_file_actions_adddup2(&actions, pipe_read, 0);
            }
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        }
    }
    if (!(t && t->output)) {
        out_ = ::memfd_create("stdout", MFD_CLOEXEC);
        posix_spawn_file_actions_adddup2(&actions, out_, 1);
    }
    if (!(t && t->error)) {
        if (merge_) {
            // Duplicates whatever 1 is by then, file or terminal, so it has to be added after the
            // actions that set up standard output.
            posix_spawn_file_actions_adddup2(&actions, 1, 2);
        } else {
            err_ = ::memfd_create("stderr", MFD_CLOEXEC);
            posix_spawn_file_actions_adddup2(&actions, err_, 2);
        }
    }
    if (!program.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, program.cwd.c_str());

    // These arrays only point into program.argv and env, which must stay unchanged until the spawn
    // returns.
    std::vector<char*> argv, envp;
    for (const std::string& a : program.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const int rc = ::posix_spawn(&pid_, exe.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close_fd(input_file);
    // With the test's copy of the read end closed, a write after the last reader has gone fails,
    // which is how send() comes to return false.
    close_fd(pipe_read);
    if (rc != 0) {
        // posix_spawn returns the error number itself, so the message uses rc and not errno.
        ADD_FAILURE() << "cannot start " << exe << ": " << std::strerror(rc);
        pid_ = -1;
        close_fd(slave);
        return;
    }
    slave_ = slave;
    deadline_ = now() + program.deadline_seconds;
    // A failure here leaves a negative value, and pump() then falls back to short waits.
    pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

Child::~Child() {
    // Has to come first: stopping still polls the terminal and the process descriptor.
    stop();
    close_fd(input_);
    close_fd(out_);
    close_fd(err_);
    close_fd(master_);
    close_fd(slave_);
    close_fd(pidfd_);
}

// Turns a wait status into the reported one: exit 3 gives 3, an end by SIGKILL (9) gives 137.
// Clearing pid_ ensures that no later signal goes to a number the system may have reused; done_
// keeps started() true.
void Child::reap(int raw_status) {
    done_ = true;
    status_ = WIFEXITED(raw_status)     ? WEXITSTATUS(raw_status)
              : WIFSIGNALED(raw_status) ? 128 + WTERMSIG(raw_status)
                                        : -1;
    pid_ = -1;
    close_fd(pidfd_);
}

// Waits up to timeout_ms for terminal output or the program's end, then takes in whatever there
// is; 0 just looks.
void Child::pump(int timeout_ms) {
    pollfd fds[2];
    nfds_t n = 0;
    if (master_ >= 0) fds[n++] = {master_, POLLIN, 0};
    if (pid_ > 0 && pidfd_ >= 0) fds[n++] = {pidfd_, POLLIN, 0};
    // Without a process descriptor the end is looked for every few milliseconds.
    const int wait_ms = pid_ > 0 && pidfd_ < 0 ? std::min(timeout_ms, 5) : timeout_ms;
    // With nothing to poll it sleeps instead, so that a wait_until loop does not spin once the
    // program has ended.
    if (n > 0)
        ::poll(fds, n, wait_ms);
    else if (wait_ms > 0)
        ::usleep(static_cast<useconds_t>(wait_ms) * 1000);
    if (master_ >= 0) {
        char buf[4096];
        ssize_t got;
        // The master is non-blocking, so this stops when nothing is left. Draining it also keeps a
        // program that writes a lot from stalling on a full terminal.
        while ((got = ::read(master_, buf, sizeof buf)) > 0)
            shown_.append(buf, static_cast<std::size_t>(got));
    }
    if (pid_ > 0) {
        int raw = 0;
        if (::waitpid(pid_, &raw, WNOHANG) == pid_) reap(raw);
    }
}

bool Child::running() {
    if (pid_ <= 0) return false;
    pump(0);
    return pid_ > 0;
}

bool Child::send(std::string_view bytes) {
    return input_ >= 0 && write_all(input_, bytes);
}

void Child::close_input() {
    close_fd(input_);
}

bool Child::type(std::string_view bytes) {
    // The terminal is non-blocking, so this also returns false when its input queue is full.
    return master_ >= 0 && write_all(master_, bytes);
}

termios Child::terminal_settings() const {
    // Without a terminal the result is all zeros.
    termios mode{};
    if (master_ >= 0) ::tcgetattr(master_, &mode);
    return mode;
}

std::string Child::out_so_far() const {
    return read_all(out_);
}

std::string Child::err_so_far() const {
    return read_all(err_);
}

const std::string& Child::shown_so_far() {
    pump(0);
    // The reference is to the live buffer, which grows with later calls; copy it to keep a
    // moment's text.
    return shown_;
}

bool Child::wait_until(const std::function<bool()>& done, double seconds) {
    const double end = now() + seconds;
    for (;;) {
        // Pumping first lets `done` see the newest state, and testing it before the clock gives it
        // one look even with 0 seconds. The program's end does not stop the wait.
        pump(0);
        if (done()) return true;
        if (now() >= end) return false;
        pump(10);
    }
}

// The input pipe stays open during the wait, so a program that reads to end of file needs
// close_input() called first or it runs into the deadline.
Outcome Child::finish(std::optional<double> seconds) {
    Outcome o;
    const double end = seconds ? now() + *seconds : deadline_;
    while (pid_ > 0 && now() < end)
        pump(50);
    if (pid_ > 0) {
        ADD_FAILURE() << name_ << " did not end within its deadline, and was killed";
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        reap(raw);
        o.timed_out = true;
    }
    // The program may have written to its terminal between the last read and its end; this
    // collects that remainder.
    pump(0);
    // After a kill, status_ holds 137 from reap(), but a timeout is reported as -1.
    o.status = o.timed_out ? -1 : status_;
    o.out = read_all(out_);
    o.err = read_all(err_);
    o.shown = shown_;
    close_fd(input_);
    return o;
}

void Child::stop() {
    // Having its own session makes the program leader of a process group numbered pid_, so a
    // signal to -pid_ also reaches the children that stayed in that group.
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGTERM);
    ::kill(pid_, SIGTERM);
    // The wait pumps, and pumping reaps, which is what sets pid_ to -1.
    if (wait_until([this] { return pid_ <= 0; }, 5)) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int raw = 0;
    ::waitpid(pid_, &raw, 0);
    reap(raw);
}

Outcome run(const Program& program) {
    Child child(program);
    if (!child.started()) return {};
    return child.finish();
}

} // namespace test_support
