// Window tests on a virtual X server of their own: the server, windows found by name, their
// screenshots (through xwd) and the close request a window manager would send.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host_test_util.h"

namespace yxtest {

// An X server of the test's own, ended with the test. Its display number is chosen here from
// a range far above the ones servers pick for themselves (servers started at the same moment
// by -displayfd alone can be given the same low number), and it never resets (a server
// resets when its last client goes, and a program connecting meanwhile finds no display).
class Xvfb {
public:
    explicit Xvfb(const test_support::ScratchDir& dir) : file_(dir / "display") {}

    bool start() {
        const int first = 200 + static_cast<int>(getpid() % 2000) * 3;
        for (int n = first; n < first + 60; ++n) {
            if (in_use(n)) continue;
            std::filesystem::remove(file_);
            server_.emplace(test_support::Program{
                .argv = {"sh", "-c",
                         "exec Xvfb :" + std::to_string(n) +
                             " -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>\"$0\"",
                         file_.string()},
                .merge_error = true});
            if (!server_->started()) return false;
            // Ready when it writes its number; gone when the display was taken meanwhile.
            wait_for([&] { return ready() || !server_->running(); }, 30);
            if (ready()) {
                display_ = ":" + std::to_string(n);
                return true;
            }
            log_ += server_->out_so_far();
        }
        return false;
    }
    const std::string& display() const { return display_; }
    std::string log() const { return log_ + (server_ ? server_->out_so_far() : ""); }

    // A program of this display: "DISPLAY=…" comes first in its environment.
    std::vector<std::string> env(const std::vector<std::string>& more = {}) const {
        std::vector<std::string> all;
        all.reserve(more.size() + 1);
        all.push_back("DISPLAY=" + display_);
        for (const std::string& m : more)
            all.push_back(m);
        return all;
    }
    // Runs an X tool on this display and gives its output ("" when it failed).
    std::string tool(const std::vector<std::string>& argv, int* status = nullptr) const {
        std::vector<std::string> all = {"env"};
        for (const std::string& e : env(argv))
            all.push_back(e);
        return output_of(all, status);
    }
    // The first visible window whose name holds `name`, waiting for it; "" when none came.
    std::string window(const std::string& name, double seconds = 30) const {
        std::string id;
        wait_for(
            [&] {
                int status = -1;
                std::string found =
                    tool({"xdotool", "search", "--onlyvisible", "--name", name}, &status);
                if (status != 0 || found.empty()) return false;
                id = found.substr(0, found.find('\n'));
                return true;
            },
            seconds);
        return id;
    }

private:
    bool ready() const {
        const std::string s = read_file(file_);
        return !s.empty() && s.back() == '\n';
    }
    // A display whose lock file or socket (in the file system or the abstract namespace) is
    // there already.
    static bool in_use(int n) {
        const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
        if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) return true;
        for (const std::string& line : lines_of(read_file("/proc/net/unix")))
            if (line.ends_with(" " + name) || line.ends_with(" @" + name)) return true;
        return false;
    }

    std::filesystem::path file_;
    std::optional<test_support::Child> server_;
    std::string display_;
    std::string log_;
};

// A screenshot of one window (xwd's format: a big-endian header, colours, then the pixels).
struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const {
        return x < width && y < height ? rgb[static_cast<size_t>(y * width + x)] : 0xFFFFFFFFu;
    }
};

inline bool take_shot(const Xvfb& x, const std::string& window, const std::filesystem::path& file,
                      Shot& shot) {
    int status = -1;
    x.tool({"xwd", "-silent", "-id", window, "-out", file.string()}, &status);
    if (status != 0) return false;
    std::string d = read_file(file);
    auto word = [&d](size_t i) {
        const auto* p = reinterpret_cast<const unsigned char*>(d.data() + i * 4);
        return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    if (d.size() < 100 || word(1) != 7 || word(11) != 32) return false; // 32 bits a pixel
    uint32_t header = word(0), byte_order = word(7), per_line = word(12), colours = word(19);
    shot.width = static_cast<int>(word(4));
    shot.height = static_cast<int>(word(5));
    size_t at = header + colours * 12;
    if (d.size() < at + per_line * static_cast<size_t>(shot.height)) return false;
    shot.rgb.assign(static_cast<size_t>(shot.width * shot.height), 0);
    for (int y = 0; y < shot.height; ++y)
        for (int x0 = 0; x0 < shot.width; ++x0) {
            const auto* p =
                reinterpret_cast<const unsigned char*>(d.data() + at + y * per_line + x0 * 4);
            uint32_t v =
                byte_order == 0 ? (p[0] | p[1] << 8 | p[2] << 16) : (p[3] | p[2] << 8 | p[1] << 16);
            shot.rgb[static_cast<size_t>(y * shot.width + x0)] = v & 0xFFFFFF;
        }
    return true;
}

// Leak checking off for programs that open a window: the X and SDL libraries keep memory to
// the end.
inline std::string asan_without_leak_checks() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return "ASAN_OPTIONS=" + std::string(asan ? asan : "") + ":detect_leaks=0";
}

} // namespace yxtest
