/*
 * Keeps a table of DOS handles over host descriptors and carries out file calls on it. Opening and
 * creating first sort out device names, then resolve the host path, pass the drive gate, check the
 * file's mode and open it through open_host; finish_open enters the descriptor in the table. The
 * other calls look the handle up with entry and work on what it finds. Reads and writes on named
 * host files pass the fault gate before each attempt and again after a failure, where -1 means try
 * again.
 */
#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/dos/breaks.h"
#include "platform/dos/devices.h"
#include "platform/dos/errors.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/names.h"
#include "platform/settings.h"

namespace dos {
namespace {

// One slot of the handle table. Slots without a descriptor (fd -1) are the printer, whose output
// goes to printer_write, and the predefined AUX handle; reads on them return 0 bytes.
struct Entry {
    bool used = false;
    int fd = -1;       // descriptor for reads (and writes unless wfd is set)
    int wfd = -1;      // separate descriptor for writes (CON: standard output)
    bool owns = false; // close fd on close
    bool printer = false;
    bool device = false;
    bool writable = false;
    uint16_t raw = 0; // the raw bit set through 4401h
    std::string host; // host path of a file ("" for devices)
};

constexpr int kHandles = 255;

// The table is built on first use with handles 0 to 4 taken, and its size never changes, so
// pointers from entry stay valid. Handles 0 to 2 borrow the process's descriptors and do not own
// them.
std::vector<Entry>& entries() {
    static std::vector<Entry> t = [] {
        std::vector<Entry> v(kHandles);
        for (int i = 0; i < 3; ++i) {
            v[i].used = true;
            v[i].fd = i;
            v[i].writable = i != 0;
        }
        v[3].used = true; // AUX
        v[3].device = true;
        v[4].used = true; // PRN
        v[4].device = true;
        v[4].printer = true;
        v[4].writable = true;
        return v;
    }();
    return t;
}

Entry* entry(int handle) {
    if (handle < 0 || handle >= kHandles) return nullptr;
    Entry& e = entries()[handle];
    return e.used ? &e : nullptr;
}

// Copies e into the lowest free slot from 5 up. On -1 the descriptor in e still belongs to the
// caller, who has to close it.
int new_handle(const Entry& e) {
    auto& t = entries();
    for (int h = 5; h < kHandles; ++h) {
        if (!t[h].used) {
            t[h] = e;
            t[h].used = true;
            return h;
        }
    }
    return -1;
}

int map_errno(int e) {
    switch (e) {
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EEXIST:
        return kFileExists;
    default:
        return kAccessDenied;
    }
}

int open_device(Device dev, int mode, int& handle) {
    Entry e;
    e.device = true;
    e.writable = mode != kRead;
    switch (dev) {
    case Device::con:
    case Device::dash:
        // Reads and writes use different descriptors, so redirecting one leaves the other alone.
        // owns stays false, and closing the handle keeps both open for the process.
        e.fd = 0;
        e.wfd = 1;
        break;
    case Device::nul:
        // The descriptor is opened for both directions whatever the mode; e.writable is what
        // refuses writes on a read handle.
        e.fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (e.fd < 0) return kAccessDenied;
        e.owns = true;
        break;
    case Device::printer:
        e.printer = true;
        break;
    case Device::aux: {
        std::string aux = plat::setting("YX_AUX");
        if (aux.empty()) return kFileNotFound;
        std::string host;
        if (resolve(aux, host) != kOk) return kPathNotFound;
        int flags = mode == kRead ? O_RDONLY : mode == kWrite ? O_WRONLY : O_RDWR;
        // Writing adds to the end of what the AUX file already holds, and creates it when needed.
        if (mode != kRead) flags |= O_CREAT | O_APPEND;
        e.fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
        if (e.fd < 0) return map_errno(errno);
        e.owns = true;
        break;
    }
    case Device::none:
        return kFileNotFound;
    }
    int h = new_handle(e);
    if (h < 0) {
        if (e.owns) ::close(e.fd);
        return kTooManyOpenFiles;
    }
    handle = h;
    return kOk;
}

// Opens a host file through the critical-error gate.
int open_host(const std::string& host, int flags, internal::Op op, int& fd) {
    for (;;) {
        // The gate runs again on each retry, before the host is asked.
        int gate = internal::fault_gate(op, host, 0);
        if (gate != kOk) return gate;
        fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
        if (fd >= 0) return kOk;
        // The gate call below may change errno, so the value is saved for map_errno.
        int e = errno;
        int crit = internal::fault_gate(op, host, e);
        if (crit == -1) continue;
        if (crit != kOk) return crit;
        return map_errno(e);
    }
}

// Takes over fd in either case: on success the new handle owns it, and with a full table it is
// closed here, so callers must not close it again.
int finish_open(int fd, const std::string& host, bool writable, int& handle) {
    Entry e;
    e.fd = fd;
    e.owns = true;
    e.writable = writable;
    e.host = host;
    struct stat st;
    // A host path can also name a terminal or a pipe; marking it as a device makes read and write
    // check for a break first.
    if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) e.device = true;
    int h = new_handle(e);
    if (h < 0) {
        ::close(fd);
        return kTooManyOpenFiles;
    }
    handle = h;
    return kOk;
}

int create_impl(std::string_view name, uint8_t attributes, bool exclusive, int& handle) {
    Device dev = device_of(name);
    if (dev != Device::none) {
        // A device name counts as a file that already exists, so create_new refuses it.
        if (exclusive) return kFileExists;
        return open_device(dev, kReadWrite, handle);
    }
    std::string host;
    int err = resolve(name, host);
    if (err != kOk) return err;
    // The drive's state is tested before stat, so a drive that is not ready reports its own error
    // and not a missing file.
    err = internal::drive_gate(internal::Op::create, host);
    if (err != kOk) return err;
    struct stat st;
    if (::stat(host.c_str(), &st) == 0) {
        if (exclusive) return kFileExists;
        if (S_ISDIR(st.st_mode)) return kAccessDenied;
        if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return kAccessDenied;
    }
    // O_EXCL makes the host refuse a file that appeared after the stat above; without exclusive,
    // O_TRUNC empties an existing one.
    int flags = O_RDWR | O_CREAT | (exclusive ? O_EXCL : O_TRUNC);
    int fd = -1;
    err = open_host(host, flags, internal::Op::create, fd);
    if (err != kOk) return err;
    // The write bits are cleared only after the open, so this handle can still fill the file while
    // later opens for writing are refused. Mode 0644 becomes 0444.
    if (attributes & kAttrReadOnly) {
        if (::fstat(fd, &st) == 0) {
            ::fchmod(fd, st.st_mode & 07777 & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH));
        }
    }
    return finish_open(fd, host, true, handle);
}

} // namespace

namespace internal {

// On -1 the descriptor has already been closed by finish_open.
int adopt_fd(int fd, const std::string& host_path, bool writable) {
    int h = -1;
    if (finish_open(fd, host_path, writable, h) != kOk) return -1;
    return h;
}

} // namespace internal

int open(std::string_view name, int mode, int& handle) {
    // Only the low three bits select the access: 0x42 becomes 2, read and write, while 3 to 7 are
    // refused below.
    mode &= 7;
    if (mode > kReadWrite) return kInvalidAccess;
    Device dev = device_of(name);
    if (dev != Device::none) return open_device(dev, mode, handle);
    std::string host;
    int err = resolve(name, host);
    if (err != kOk) return err;
    // A writing mode is announced as create, so the gate treats the access as a write to the
    // medium.
    err = internal::drive_gate(mode == kRead ? internal::Op::open : internal::Op::create, host);
    if (err != kOk) return err;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return errno == ENOENT ? kFileNotFound : kPathNotFound;
    if (S_ISDIR(st.st_mode)) return kAccessDenied;
    if (mode != kRead && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return kAccessDenied;
    // O_CREAT is left out, so a file deleted since the stat is not created anew.
    int flags = mode == kRead ? O_RDONLY : mode == kWrite ? O_WRONLY : O_RDWR;
    int fd = -1;
    err = open_host(host, flags, internal::Op::open, fd);
    if (err != kOk) return err;
    return finish_open(fd, host, mode != kRead, handle);
}

int create(std::string_view name, uint8_t attributes, int& handle) {
    return create_impl(name, attributes, false, handle);
}

int create_new(std::string_view name, uint8_t attributes, int& handle) {
    return create_impl(name, attributes, true, handle);
}

int read(int handle, void* buffer, size_t n, size_t& done) {
    done = 0;
    Entry* e = entry(handle);
    if (!e) return kInvalidHandle;
    if (e->printer || e->fd < 0) return kOk;
    // The break check comes before the read, which may block for a long time on a device.
    if (e->device || break_checking()) break_check();
    for (;;) {
        if (!e->host.empty()) {
            int gate = internal::fault_gate(internal::Op::read, e->host, 0);
            if (gate != kOk) return gate;
        }
        // One successful host read ends the call, so a terminal or pipe may give fewer than n
        // bytes before its end.
        ssize_t r = ::read(e->fd, buffer, n);
        if (r >= 0) {
            done = size_t(r);
            return kOk;
        }
        int err = errno;
        // The interrupting signal may have been a break, so that is checked before the read is
        // tried again.
        if (err == EINTR) {
            break_check();
            continue;
        }
        int crit = internal::fault_gate(internal::Op::read, e->host, err);
        if (crit == -1) continue;
        if (crit != kOk) return crit;
        return kAccessDenied;
    }
}

// Loops until n bytes are out, since the host may take only part of them at a time. done counts
// what was written so far, also when an error is returned.
int write(int handle, const void* buffer, size_t n, size_t& done) {
    done = 0;
    Entry* e = entry(handle);
    if (!e) return kInvalidHandle;
    if (!e->writable) return kAccessDenied;
    if (e->device || break_checking()) break_check();
    if (e->printer) {
        if (!printer_write(buffer, n)) return kAccessDenied;
        done = n;
        return kOk;
    }
    // Only CON has a separate write descriptor; other handles write to fd.
    int fd = e->wfd >= 0 ? e->wfd : e->fd;
    const char* p = static_cast<const char*>(buffer);
    while (done < n) {
        if (!e->host.empty()) {
            int gate = internal::fault_gate(internal::Op::write, e->host, 0);
            if (gate != kOk) return gate;
        }
        size_t want = n - done;
        int drive = e->host.empty() ? -1 : internal::drive_of_host(e->host);
        bool quota = drive >= 0 && internal::drive_flags(drive).quota >= 0;
        if (quota) {
            long long left = internal::quota_left(drive);
            if (left <= 0) return kOk; // the disk is full: a short count, no error
            // With 100 bytes to write and 60 left, want becomes 60; once those are written and
            // counted, the next round finds 0 left and returns success with done = 60.
            if (static_cast<long long>(want) > left) want = size_t(left);
        }
        ssize_t w = ::write(fd, p + done, want);
        if (w > 0 && quota) internal::quota_use(drive, w);
        if (w > 0) {
            done += size_t(w);
            continue;
        }
        // A write that takes nothing sets no errno; treating it as a full disk ends a loop that
        // could otherwise run forever.
        int err = w == 0 ? ENOSPC : errno;
        if (err == EINTR) {
            break_check();
            continue;
        }
        if (err == ENOSPC || err == EDQUOT || err == EFBIG) return kOk; // disk full: short count
        int crit = internal::fault_gate(internal::Op::write, e->host, err);
        if (crit == -1) continue;
        if (crit != kOk) return crit;
        return kAccessDenied;
    }
    return kOk;
}

int seek(int handle, int64_t offset, int from, int64_t& position) {
    Entry* e = entry(handle);
    if (!e) return kInvalidHandle;
    int whence = from == kFromStart ? SEEK_SET : from == kFromCurrent ? SEEK_CUR : SEEK_END;
    if (from < 0 || from > 2) return kInvalidFunction;
    if (e->printer || e->fd < 0) {
        position = 0;
        return kOk;
    }
    off_t r = ::lseek(e->fd, off_t(offset), whence);
    if (r < 0) {
        // Pipes and similar streams cannot seek; that is reported as success at position 0, as for
        // handles without a descriptor.
        if (errno == ESPIPE) {
            position = 0;
            return kOk;
        }
        return kInvalidFunction;
    }
    position = int64_t(r);
    return kOk;
}

int close(int handle) {
    Entry* e = entry(handle);
    if (!e) return kInvalidHandle;
    int result = kOk;
    // EINTR is not counted as a failure, because Linux has released the descriptor by then.
    if (e->owns && e->fd >= 0 && ::close(e->fd) != 0 && errno != EINTR) result = kAccessDenied;
    // Handles 0 to 4 keep their slots and stay usable after a close; higher ones become free for
    // new_handle.
    if (handle >= 5) {
        *e = Entry{};
    }
    return result;
}

// For CON this is the read descriptor, and a valid handle without a descriptor gives -1 as well.
int host_fd(int handle) {
    Entry* e = entry(handle);
    if (!e) return -1;
    return e->fd;
}

int device_info(int handle, uint16_t& info) {
    Entry* e = entry(handle);
    if (!e) return kInvalidHandle;
    if (e->printer) {
        info = uint16_t(kDevIsDevice | e->raw);
        return kOk;
    }
    struct stat st;
    int fd = e->fd;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        info = kDevIsDevice;
        return kOk;
    }
    // Goes by what the descriptor refers to now, so a standard handle redirected to a file reports
    // as a file. Bit 7 stays clear and the low six bits hold the drive: 2 for C:.
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        int drive = internal::drive_of_host(e->host);
        info = uint16_t(drive & 0x3F);
        return kOk;
    }
    info = uint16_t(kDevIsDevice | e->raw);
    if (::isatty(fd) || (e->wfd >= 0 && ::isatty(e->wfd))) {
        info |= kDevConsoleIn | kDevConsoleOut;
    } else if (S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3)) {
        info |= kDevNull;
    }
    return kOk;
}

int set_device_info(int handle, uint16_t info) {
    Entry* e = entry(handle);
    if (!e) return kInvalidHandle;
    uint16_t current = 0;
    // Asking device_info applies the same test of file or device, so the raw bit is refused on a
    // redirected standard handle.
    device_info(handle, current);
    if (!(current & kDevIsDevice)) return kInvalidFunction;
    // Other bits of info are dropped: 0xA0 stores 0x20.
    e->raw = info & kDevRaw;
    return kOk;
}

int output_status(int handle, uint8_t& status) {
    if (!entry(handle)) return kInvalidHandle;
    // Any handle in use reports ready; the host is not asked.
    status = 0xFF;
    return kOk;
}

} // namespace dos
