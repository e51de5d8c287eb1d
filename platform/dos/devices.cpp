/*
 * Recognises DOS device names and sends printer output to one shared sink, either a file opened
 * for appending or a pipe to a started command. The first write opens the sink, choosing
 * YX_PRINTER, then lp if it is found on the path, then PRN.OUT. A failure to open or write stays
 * recorded in the sink until printer_close closes it, waits for the command and clears the state,
 * after which the next write begins a new job.
 */
#include "platform/dos/devices.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/environment.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/names.h"
#include "platform/settings.h"

extern char** environ;

namespace dos {
namespace {

// Only the first argument is folded to upper case; the second must already be in capitals.
bool equal_upper(std::string_view a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = a[i];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c != b[i]) return false;
    }
    return true;
}

// opened records that opening was tried, even in vain. child stays -1 when the sink is a file.
struct PrinterSink {
    bool opened = false;
    bool failed = false;
    int fd = -1;
    pid_t child = -1;
};

PrinterSink& sink() {
    static PrinterSink s;
    return s;
}

bool lp_exists() {
    for (const auto& dir : path_directories()) {
        std::string p = dir + "/lp";
        if (::access(p.c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Starts `command` (split at blanks, no shell) with a pipe to its standard input.
bool start_command(const std::string& command, PrinterSink& s) {
    std::vector<std::string> words;
    std::string cur;
    for (char c : command) {
        if (c == ' ' || c == '\t') {
            // Runs of blanks produce no empty words. Quotes have no special meaning, so an
            // argument cannot contain a blank.
            if (!cur.empty()) words.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) words.push_back(cur);
    if (words.empty()) return false;
    int fds[2];
    // O_CLOEXEC keeps the write end out of the command. If the command held a copy, it would never
    // see the end of its input and printer_close would wait forever.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[0], 0);
    std::vector<char*> argv;
    // argv points into the strings of words, so words must stay unchanged until the spawn.
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    // The parent gives up the read end whether or not the spawn worked; otherwise a write after
    // the command has gone would fill the pipe instead of failing with EPIPE.
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        return false;
    }
    s.fd = fds[1];
    s.child = pid;
    return true;
}

bool open_sink() {
    PrinterSink& s = sink();
    // Later calls repeat the first result, so a sink that could not be opened is not tried again
    // for each write.
    if (s.opened) return !s.failed;
    s.opened = true;
    std::string target = plat::setting("YX_PRINTER");
    if (target.empty()) {
        if (lp_exists()) {
            target = "|lp";
        } else {
            target = "PRN.OUT";
            std::fprintf(stderr, "printer output goes to the file PRN.OUT (set YX_PRINTER)\n");
        }
    }
    bool ok;
    if (target[0] == '|') {
        ok = start_command(target.substr(1), s);
    } else {
        std::string host;
        ok = resolve(target, host) == 0;
        if (ok) {
            s.fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
            ok = s.fd >= 0;
        }
    }
    s.failed = !ok;
    return ok;
}

} // namespace

Device device_of(std::string_view name) {
    if (name == "-") return Device::dash;
    // One colon is removed, so "CON:" is a device but "CON::" is not.
    if (!name.empty() && name.back() == ':') name.remove_suffix(1);
    if (name.size() < 3 || name.size() > 4) return Device::none;
    if (equal_upper(name, "CON")) return Device::con;
    if (equal_upper(name, "NUL")) return Device::nul;
    if (equal_upper(name, "PRN") || equal_upper(name, "LPT1") || equal_upper(name, "LPT2") ||
        equal_upper(name, "LPT3")) {
        return Device::printer;
    }
    if (equal_upper(name, "AUX") || equal_upper(name, "COM1") || equal_upper(name, "COM2") ||
        equal_upper(name, "COM3") || equal_upper(name, "COM4")) {
        return Device::aux;
    }
    return Device::none;
}

bool is_device(std::string_view name) {
    if (device_of(name) != Device::none) return true;
    std::string host;
    if (resolve(name, host) != 0) return false;
    struct stat st;
    // stat follows links, so a link to a device counts as one.
    if (::stat(host.c_str(), &st) != 0) return false;
    return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

bool printer_write(const void* data, size_t n) {
    if (!open_sink()) return false;
    PrinterSink& s = sink();
    // A printer command that stops reading makes the write fail (EPIPE), as any write error,
    // instead of ending the program with SIGPIPE.
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &old);
    const char* p = static_cast<const char*>(data);
    // A pipe may accept only part of the data, so the rest is offered again until nothing is left
    // or an error occurs.
    while (n > 0) {
        ssize_t w = ::write(s.fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            s.failed = true;
            break;
        }
        p += w;
        n -= size_t(w);
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    return n == 0;
}

bool printer_flush() {
    PrinterSink& s = sink();
    return !s.failed; // writes go straight to the file or pipe
}

bool printer_finish() {
    return internal::printer_close();
}

namespace internal {

bool printer_close() {
    PrinterSink& s = sink();
    bool ok = !s.failed;
    // The descriptor must be closed before the wait below: the command sees the end of its input
    // only then, and might otherwise never finish.
    if (s.fd >= 0 && ::close(s.fd) != 0) ok = false;
    if (s.child >= 0) {
        int status = 0;
        while (::waitpid(s.child, &status, 0) < 0 && errno == EINTR) {
        }
        // The command printed the job only when it ended well.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    const bool used = s.opened;
    s = PrinterSink{};
    return ok || !used;
}

} // namespace internal
} // namespace dos
