// The outputs of the printer driver, on the DOS services: standard output, devices, and files
// written through the writing-over helper.
#include "printfont/internal/output.h"

#include "platform/dos/devices.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/overwrite.h"
#include "platform/dos/streams.h"

namespace prt_internal {
namespace {

// Gives the printer driver its byte sinks: open_output picks standard output for "-" and a
// FileOutput for other names. A failed write or flush stays recorded in failed_, and close reports
// it. For a disk file close also chooses between commit and discard, whereas abandon discards
// without looking at the flag. Raw mode can be set only while a device is open, so set_raw belongs
// between opening and close.
class StdOutput final : public Output {
public:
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
        flush();
        dos::setmode(dos::std_out(), false);
        return !failed_;
    }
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
    int open(const std::string& name) {
        device_ = dos::is_device(name);
        printer_ = dos::device_of(name) == dos::Device::printer;
        if (device_) {
            stream_ = dos::fopen(name, "wb");
            return stream_ ? 0 : dos::last_error();
        }
        int rc = over_.open(name, "wb");
        // If the open failed, stream_ stays null and the destructor has nothing to commit.
        if (rc == 0) stream_ = over_.stream();
        return rc;
    }
    // Destruction counts as a normal close and can replace the old file; a caller that wants to
    // keep it must call abandon first.
    ~FileOutput() override { close(); }
    bool write(const std::uint8_t* bytes, std::size_t n) override {
        // With no bytes to send the result says whether a stream is open, not whether earlier
        // writes worked.
        if (!stream_ || n == 0) return stream_ != nullptr;
        if (dos::fwrite(bytes, 1, n, stream_) != n) failed_ = true;
        return !failed_;
    }
    bool flush() override {
        if (stream_ && dos::fflush(stream_) != 0) failed_ = true;
        return !failed_;
    }
    bool close() override {
        if (!stream_) return !failed_;
        if (device_) {
            if (dos::fclose(stream_) != 0) failed_ = true;
            // Finishing the printer comes after fclose, which may still deliver buffered bytes; a
            // failure here also makes close return false.
            if (printer_ && !dos::printer_finish()) failed_ = true;
        } else if (failed_) {
            // One failed write or flush is enough to drop the new file, because it may be
            // incomplete.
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
            over_.discard();
            // Without this the destructor would go on to commit the file just discarded.
            stream_ = nullptr;
        }
    }
    bool is_device() const override { return device_; }
    bool is_stdout() const override { return false; }
    void set_raw() override {
        if (!stream_ || !device_) return;
        int handle = dos::fileno(stream_);
        std::uint16_t info = 0;
        if (dos::device_info(handle, info) != 0 || !(info & dos::kDevIsDevice)) return;
        // The bits read above are written back with the raw bit added, so the device's other
        // settings stay as they were.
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

std::unique_ptr<Output> open_output(const std::string& name) {
    if (name == "-") return std::make_unique<StdOutput>();
    auto out = std::make_unique<FileOutput>();
    // The error code is dropped here; callers learn just that the output could not be opened.
    if (out->open(name) != 0) return nullptr;
    return out;
}

} // namespace prt_internal
