// The printer-font library's machine services: the DOS services of the platform layer, the
// framework's message channel and replies, and the emulated PC's built-in printer.
#include <cstdio>
#include <string>

#include "platform/dos/console.h"
#include "platform/dos/devices.h"
#include "platform/dos/environment.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/names.h"
#include "platform/dos/overwrite.h"
#include "platform/dos/program.h"
#include "platform/dos/streams.h"
#include "printfont/internal/host.h"

#include "framework/mshell.h"
#include "framework/utilit.h"
#if defined(YX_PRT_HAVE_PRT45)
#include "platform/pc/prt45.h"
#endif

namespace prt_host {
namespace {

// Puts the library's file reading, output, directory lookup, messages and printer calls on top of
// the DOS layer. open_output hands back one of two Output kinds: standard output switched to
// binary, or a named device or file. Both note a failed write or flush in failed_, which is not
// cleared again, so the result of close covers the whole life of the output. For a disk file that
// flag also decides whether the new file is put in place or dropped.
constexpr std::size_t kLargestFile = 16u << 20;

std::string with_separator(std::string dir) {
    // Adding a separator to an empty name would turn it into the root directory.
    if (dir.empty()) return dir;
    char last = dir.back();
    // A bare drive such as "C:" is left alone, because "C:\" would mean the root of the drive
    // instead of its current directory.
    if (last == '/' || last == '\\' || last == ':') return dir;
    // The separator follows the style in use: "C:\FONTS" gets a backslash, while "fonts",
    // "/usr/fonts" and a mix of both get a slash.
    bool dos_form = dir.find('\\') != std::string::npos && dir.find('/') == std::string::npos;
    dir += dos_form ? '\\' : '/';
    return dir;
}

class StdOutput final : public Output {
public:
    // Printer data must go out byte for byte, without the newline translation of text mode; close
    // switches the mode back.
    StdOutput() { dos::setmode(dos::std_out(), true); }
    bool write(const std::uint8_t* bytes, std::size_t n) override {
        if (n == 0) return true;
        if (dos::fwrite(bytes, 1, n, dos::std_out()) != n) failed_ = true;
        return !failed_;
    }
    bool flush() override {
        if (dos::fflush(dos::std_out()) != 0) failed_ = true;
        return !failed_;
    }
    bool close() override {
        // The buffered bytes have to leave while the stream is still binary, so the flush comes
        // before the mode change.
        flush();
        dos::setmode(dos::std_out(), false);
        return !failed_;
    }
    // What went to standard output cannot be taken back, so ending early is the same as closing.
    void abandon() override { close(); }
    bool is_device() const override { return true; }
    bool is_stdout() const override { return true; }

private:
    bool failed_ = false;
};

// A device is written directly; a file goes through the writing-over helper, so an old file is
// only replaced once everything was written.
class FileOutput final : public Output {
public:
    // Returns 0 or an error code. After a failure stream_ stays null, which the other methods take
    // to mean that nothing is open.
    int open(const std::string& name) {
        device_ = dos::is_device(name);
        printer_ = dos::device_of(name) == dos::Device::printer;
        if (device_) {
            stream_ = dos::fopen(name, "wb");
            return stream_ ? 0 : dos::last_error();
        }
        int rc = over_.open(name, "wb");
        if (rc == 0) stream_ = over_.stream();
        return rc;
    }
    // An output destroyed without close still puts its file in place if nothing failed; call
    // abandon first to keep the old file.
    ~FileOutput() override { close(); }
    bool write(const std::uint8_t* bytes, std::size_t n) override {
        // An empty write just tells whether the output is open; it does not report an earlier
        // failure.
        if (!stream_ || n == 0) return stream_ != nullptr;
        if (dos::fwrite(bytes, 1, n, stream_) != n) failed_ = true;
        return !failed_;
    }
    bool flush() override {
        if (stream_ && dos::fflush(stream_) != 0) failed_ = true;
        return !failed_;
    }
    bool close() override {
        // stream_ is null after the first close, so a second call, such as the destructor's,
        // repeats the result and does nothing else.
        if (!stream_) return !failed_;
        if (device_) {
            if (dos::fclose(stream_) != 0) failed_ = true;
            // This comes after fclose, since closing the stream can still pass on its last
            // buffered bytes.
            if (printer_ && !dos::printer_flush()) failed_ = true;
        } else if (failed_) {
            over_.discard();
        } else if (over_.commit() != 0) {
            failed_ = true;
        }
        stream_ = nullptr;
        return !failed_;
    }
    void abandon() override {
        if (!stream_) return;
        if (device_) {
            close();
        } else {
            // The new file is dropped even when all writes worked. Clearing stream_ then keeps the
            // destructor from committing it.
            over_.discard();
            stream_ = nullptr;
        }
    }
    bool is_device() const override { return device_; }
    bool is_stdout() const override { return false; }
    void set_raw() override {
        if (!stream_ || !device_) return;
        int handle = dos::fileno(stream_);
        std::uint16_t info = 0;
        // device_ was decided from the name; this asks the open handle, and raw mode is set only
        // if that is a character device too.
        if (dos::device_info(handle, info) != 0 || !(info & dos::kDevIsDevice)) return;
        dos::set_device_info(handle, static_cast<std::uint16_t>(info | dos::kDevRaw));
        std::uint8_t status = 0;
        dos::output_status(handle, status);
    }

private:
    dos::Overwrite over_;
    dos::Stream* stream_ = nullptr;
    bool device_ = false;
    bool printer_ = false;
    bool failed_ = false;
};

} // namespace

bool file_exists(const std::string& path) {
    return !path.empty() && dos::exists(path) && !dos::is_directory(path);
}

ReadResult read_file(const std::string& path, std::vector<std::uint8_t>& data) {
    data.clear();
    int handle = 0;
    if (dos::open(path, dos::kRead, handle) != 0) return ReadResult::cannot_open;
    std::uint16_t info = 0;
    // A handle whose information cannot be read is refused like a device.
    if (dos::device_info(handle, info) != 0 || (info & dos::kDevIsDevice)) {
        dos::close(handle);
        return ReadResult::is_device;
    }
    std::uint8_t buffer[8192];
    for (;;) {
        std::size_t done = 0;
        if (dos::read(handle, buffer, sizeof buffer, done) != 0) {
            dos::close(handle);
            return ReadResult::cannot_open;
        }
        if (done == 0) break;
        // Tested before the chunk is stored, so data holds at most 16 << 20 = 16777216 bytes, and
        // a file of exactly that size is accepted. After too_large or a read error data keeps the
        // chunks read so far, so callers must go by the result.
        if (data.size() + done > kLargestFile) {
            dos::close(handle);
            return ReadResult::too_large;
        }
        data.insert(data.end(), buffer, buffer + done);
    }
    dos::close(handle);
    return ReadResult::ok;
}

std::string printer_dir() {
    return with_separator(dos::getenv("PRTDIR"));
}

std::vector<std::string> path_dirs() {
    std::vector<std::string> dirs;
    for (const std::string& d : dos::path_directories()) {
        // Only the first 40 directories are used, which bounds the length of a search.
        if (dirs.size() == 40) break;
        dirs.push_back(with_separator(d));
    }
    return dirs;
}

std::string program_dir() {
    return with_separator(dos::program_directory());
}

std::unique_ptr<Output> open_output(const std::string& name) {
    if (name == "-") return std::make_unique<StdOutput>();
    auto out = std::make_unique<FileOutput>();
    if (out->open(name) != 0) return nullptr;
    return out;
}

void message(std::string_view text) {
    message_text(std::string(text).c_str());
}

bool read_line(std::string& line) {
    char buffer[kReplySize];
    // The leading :: picks the framework's function; without it the call would look for this one.
    bool ok = ::read_line(buffer, sizeof buffer);
    line = buffer;
    return ok;
}

void fail_exit() {
    exit_program(1, false);
}

int add_exit_hook(void (*hook)()) {
    return dos::add_exit_hook(hook);
}

void remove_exit_hook(int id) {
    dos::remove_exit_hook(id);
}

std::uint16_t builtin_printer(std::uint16_t ax, std::uint16_t cx, std::uint16_t dx) {
#if defined(YX_PRT_HAVE_PRT45)
    // Flushed first so that earlier printer output stays ahead of what this call prints.
    dos::printer_flush();
    return prt45::call(ax, cx, dx);
#else
    if (cx == 0x1B6A) return 0;
    if (cx == 0x1B30) return dos::printer_write("INIT\n", 5) ? 0 : 1;
    // Sends the high and low byte of cx and then the high byte of dx: cx = 0x1B4A with dx = 0x1800
    // gives 1B 4A 18. The low byte of dx is not used.
    std::uint8_t rec[3] = {static_cast<std::uint8_t>(cx >> 8), static_cast<std::uint8_t>(cx),
                           static_cast<std::uint8_t>(dx >> 8)};
    (void)ax;
    return dos::printer_write(rec, 3) ? 0 : 1;
#endif
}

bool allocation_fails(std::size_t bytes) {
    // Asked of the framework's allocator, so its memory budget and failure injection apply.
    void* block = TAG_ALLOC(bytes);
    if (!block) return true;
    // The block was just a probe. A false result reserves nothing, so the caller's own allocation
    // comes later and separately.
    TAG_FREE(block);
    return false;
}

} // namespace prt_host
