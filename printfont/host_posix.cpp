// Machine services of the printer-font library for builds whose DOS services are not there
// yet: plain host files, the printer sink of YX_PRINTER for PRN and LPT1-LPT3.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/settings.h"
#include "printfont/internal/host.h"

namespace prt_host {
namespace {

// Does the library's machine work with the C library and POSIX calls. Both read_file and
// open_output pass their names through host_name, so DOS device names mean the same to each, and
// its flags decide whether a read is refused, a stream is appended to or standard output is used.
// StdioOutput wraps the stream that was opened and remembers a failure until close reports it.
// builtin_printer takes the same path, opening PRN anew for each command it sends.
constexpr std::size_t kLargestFile = 16u << 20;

std::string with_separator(std::string dir) {
    // An empty name stays empty, since a lone "/" would mean the root directory.
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir;
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// PRN, LPT1-LPT3 -> the printer sink; NUL -> /dev/null; CON -> standard output.
std::string host_name(const std::string& name, bool& device, bool& is_stdout) {
    std::string u = upper(name);
    // Dropping one trailing colon lets "LPT1:" and "prn:" match as well. This form serves the
    // comparisons alone; an ordinary name is returned as it was given.
    if (!u.empty() && u.back() == ':') u.pop_back();
    device = false;
    is_stdout = false;
    if (u == "PRN" || u == "LPT1" || u == "LPT2" || u == "LPT3") {
        device = true;
        // The setting may name a file or, with a leading "|", a command, which open_output tells
        // apart. An empty setting falls back to PRN.OUT in the current directory.
        std::string sink = plat::setting("YX_PRINTER");
        return sink.empty() ? "PRN.OUT" : sink;
    }
    if (u == "NUL") {
        device = true;
        return "/dev/null";
    }
    if (u == "CON") {
        // The empty name returned here is not meant to be opened: read_file stops at the device
        // flag and open_output at is_stdout.
        device = is_stdout = true;
        return "";
    }
    // Whatever exists and is no regular file counts as a device, directories and named pipes
    // included. A name that does not exist yet fails stat and stays a plain file to be created.
    struct stat st {};
    if (stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) device = true;
    return name;
}

class StdioOutput final : public Output {
public:
    StdioOutput(std::FILE* f, bool device, bool is_stdout, bool pipe)
        : f_(f), device_(device), stdout_(is_stdout), pipe_(pipe) {}
    // Closes a file or pipe the caller let go of; after an explicit close f_ is null and this does
    // nothing.
    ~StdioOutput() override { close(); }
    bool write(const std::uint8_t* bytes, std::size_t n) override {
        if (f_ && n && std::fwrite(bytes, 1, n, f_) != n) failed_ = true;
        return f_ && !failed_;
    }
    bool flush() override {
        if (f_ && std::fflush(f_) != 0) failed_ = true;
        return !failed_;
    }
    bool close() override {
        if (!f_) return !failed_;
        // Standard output is shared with the rest of the program, so it is flushed and left open.
        if (stdout_) {
            flush();
        } else if (pipe_) {
            // pclose waits for the command and returns its status, so a command that ends with an
            // error counts as a failure even if it took all the bytes.
            if (pclose(f_) != 0) failed_ = true;
        } else if (std::fclose(f_) != 0) {
            failed_ = true;
        }
        f_ = nullptr;
        return !failed_;
    }
    bool is_device() const override { return device_; }
    bool is_stdout() const override { return stdout_; }

private:
    std::FILE* f_;
    bool device_, stdout_, pipe_;
    bool failed_ = false;
};

} // namespace

bool file_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

ReadResult read_file(const std::string& path, std::vector<std::uint8_t>& data) {
    data.clear();
    bool device = false, is_stdout = false;
    std::string host = host_name(path, device, is_stdout);
    // Refused before opening, because a read from a device could block or go on without end.
    if (device) return ReadResult::is_device;
    std::FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) return ReadResult::cannot_open;
    std::uint8_t buffer[8192];
    std::size_t done;
    while ((done = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        // The limit is tested before the chunk is added, so data stays within 16 MB; after
        // too_large it holds the part read so far.
        if (data.size() + done > kLargestFile) {
            std::fclose(f);
            return ReadResult::too_large;
        }
        data.insert(data.end(), buffer, buffer + done);
    }
    std::fclose(f);
    return ReadResult::ok;
}

std::string printer_dir() {
    const char* d = std::getenv("PRTDIR");
    return d ? with_separator(d) : std::string();
}

std::vector<std::string> path_dirs() {
    std::vector<std::string> dirs;
    const char* p = std::getenv("PATH");
    std::string path = p ? p : "";
    std::size_t start = 0;
    // start may equal the size, for an empty PATH or one ending in ":", and the next step then
    // ends the loop. Empty entries add nothing: "/bin::/usr/bin" gives "/bin/" and "/usr/bin/".
    while (start <= path.size() && dirs.size() < 40) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) dirs.push_back(with_separator(path.substr(start, end - start)));
        start = end + 1;
    }
    return dirs;
}

std::string program_dir() {
    char buf[4096];
    // readlink adds no closing NUL, so the string is built from the length it returns. Where /proc
    // is not available the result is empty.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    std::string exe(buf, static_cast<std::size_t>(n));
    // Keeps the text up to and including the last slash: "/opt/yx/prt" gives "/opt/yx/".
    return exe.substr(0, exe.rfind('/') + 1);
}

std::unique_ptr<Output> open_output(const std::string& name) {
    if (name == "-") return std::make_unique<StdioOutput>(stdout, true, true, false);
    bool device = false, is_stdout = false;
    std::string host = host_name(name, device, is_stdout);
    if (is_stdout) return std::make_unique<StdioOutput>(stdout, true, true, false);
    // The text after the bar runs as a shell command that reads the output as its input. The pipe
    // is marked so that close uses pclose, as a stream from popen requires.
    if (!host.empty() && host[0] == '|') {
        std::FILE* p = popen(host.c_str() + 1, "w");
        return p ? std::make_unique<StdioOutput>(p, true, false, true) : nullptr;
    }
    // A device is appended to, because builtin_printer reopens the sink for each command and "wb"
    // would wipe what earlier ones wrote.
    std::FILE* f = std::fopen(host.c_str(), device ? "ab" : "wb");
    return f ? std::make_unique<StdioOutput>(f, device, false, false) : nullptr;
}

void message(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

bool read_line(std::string& line) {
    line.clear();
    int c;
    // Tells an empty line from the end of input: a last line without a newline still returns true,
    // and a call that reads no character at all returns false.
    bool any = false;
    while ((c = std::getchar()) != EOF) {
        any = true;
        if (c == '\n') return true;
        if (c != '\r') line += static_cast<char>(c);
    }
    return any;
}

void fail_exit() {
    std::exit(1);
}

std::uint16_t builtin_printer(std::uint16_t, std::uint16_t cx, std::uint16_t dx) {
    if (cx == 0x1B6A) return 0;
    std::unique_ptr<Output> out = open_output("PRN");
    if (!out) return 1;
    if (cx == 0x1B30) {
        out->write(reinterpret_cast<const std::uint8_t*>("INIT\n"), 5);
    } else {
        // The record is the two bytes of cx, high one first, and the high byte of dx: cx = 0x1B4A
        // and dx = 0x0A00 give 1B 4A 0A.
        std::uint8_t rec[3] = {static_cast<std::uint8_t>(cx >> 8), static_cast<std::uint8_t>(cx),
                               static_cast<std::uint8_t>(dx >> 8)};
        out->write(rec, 3);
    }
    // The results of the writes above are not tested there, since failed_ keeps them and close
    // reports them.
    return out->close() ? 0 : 1;
}

bool allocation_fails(std::size_t) {
    // Reports no failure for any size, so a real shortage shows up at the allocation itself.
    return false;
}

} // namespace prt_host
