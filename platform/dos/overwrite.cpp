/*
 * Writes a file so that the old contents stay in place until the new ones are complete. open sorts
 * the name into one of three cases: a device or special file is written directly, an existing file
 * through a temporary file beside it, a missing file under its own name. The caller writes to
 * stream() and then calls commit, which moves the temporary file into place. discard, also run by
 * the destructor and by a second open, deletes it instead. temp_ stays set as long as there is a
 * file to remove.
 */
#include "platform/dos/overwrite.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/devices.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/names.h"

namespace dos {
namespace {

bool is_special(const struct stat& st) {
    return S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) ||
           S_ISBLK(st.st_mode);
}

// The fallback stands in when no stream error was recorded, so a failure does not come back as
// kOk.
int error_or(int fallback) {
    int e = last_error();
    return e != kOk ? e : fallback;
}

} // namespace

Overwrite::~Overwrite() {
    if (stream_) discard();
}

int Overwrite::open(std::string_view name, std::string_view mode) {
    if (stream_) discard();
    direct_ = false;
    is_new_ = false;
    target_.clear();
    temp_.clear();
    std::string fmode = (mode.find('b') != std::string_view::npos) ? "wb" : "w";
    if (device_of(name) != Device::none) {
        stream_ = fopen(name, fmode);
        direct_ = stream_ != nullptr;
        return stream_ ? kOk : error_or(kAccessDenied);
    }
    std::string host;
    int err = resolve(name, host);
    if (err != kOk) return err;
    err = internal::drive_gate(internal::Op::create, host);
    if (err != kOk) return err;
    struct stat st;
    if (::stat(host.c_str(), &st) == 0) {
        if (is_special(st)) {
            stream_ = fopen(host, fmode);
            direct_ = stream_ != nullptr;
            return stream_ ? kOk : error_or(kAccessDenied);
        }
        if (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return kAccessDenied;
        // Renaming over a symbolic link would replace the link itself, so the target becomes the
        // file it leads to.
        char real[PATH_MAX];
        if (!::realpath(host.c_str(), real)) return kPathNotFound; // follows symbolic links
        target_ = real;
        size_t slash = target_.find_last_of('/');
        std::string dir = target_.substr(0, slash + 1);
        // The same directory keeps the rename within one file system: /a/b.txt gives
        // /a/.b.txt.XXXXXX, whose X's mkstemp fills in.
        std::string temp = dir + "." + target_.substr(slash + 1) + ".XXXXXX";
        int fd = -1;
        for (;;) {
            int gate = internal::fault_gate(internal::Op::create, target_, 0);
            if (gate != kOk) return gate;
            fd = ::mkstemp(temp.data());
            if (fd >= 0) break;
            int e = errno;
            int crit = internal::fault_gate(internal::Op::create, target_, e);
            // -1 asks for another try; mkstemp may have changed the template, so it is built
            // afresh.
            if (crit == -1) {
                temp = dir + "." + target_.substr(slash + 1) + ".XXXXXX";
                continue;
            }
            if (crit != kOk) return crit;
            return e == ENOENT ? kPathNotFound : kAccessDenied;
        }
        temp_ = temp;
        temp_id_ = internal::register_temp(temp_);
        ::fchmod(fd, st.st_mode & 07777);
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) {
            // Only root may give the file away; the permission bits are what counts.
        }
        int handle = internal::adopt_fd(fd, target_, true); // faults name the target
        if (handle < 0) {
            ::close(fd);
            // stream_ is still null here, so discard only has the temporary file to remove.
            discard();
            return kTooManyOpenFiles;
        }
        stream_ = fdopen(handle, fmode);
        return kOk;
    }
    // A new file: created exclusively, so a file that appeared meanwhile is never replaced.
    is_new_ = true;
    target_ = host;
    int handle = -1;
    err = create_new(host, 0, handle);
    if (err != kOk) return err;
    // The new file counts as its own temporary file: discard and a failed commit delete it, and
    // commit needs no rename.
    temp_ = host;
    temp_id_ = internal::register_temp(temp_);
    stream_ = fdopen(handle, fmode);
    return kOk;
}

int Overwrite::commit() {
    if (!stream_) return kInvalidHandle;
    Stream* s = stream_;
    // Cleared first, so that the destructor does not discard what is finished here.
    stream_ = nullptr;
    if (direct_) return fclose(s) == 0 ? kOk : error_or(kAccessDenied);
    bool ok = fflush(s) == 0 && !ferror(s);
    int result = ok ? kOk : error_or(kAccessDenied);
    // A file that takes the place of an old one reaches the disk before the rename, so that the
    // name never holds less than a whole file. A new file replaces nothing: it is written as
    // any other program writes its output.
    int fd = host_fd(fileno(s));
    if (ok && !is_new_ && fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL) {
        ok = false;
        result = kAccessDenied;
    }
    if (fclose(s) != 0 && ok) {
        ok = false;
        result = error_or(kAccessDenied);
    }
    if (ok && !is_new_ && ::rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        result = kAccessDenied;
    }
    if (!ok) ::unlink(temp_.c_str());
    // A new file left on the removal list would be deleted at program exit, even after a
    // successful commit.
    internal::unregister_temp(temp_id_);
    temp_id_ = -1;
    temp_.clear();
    return result;
}

void Overwrite::discard() {
    if (stream_) fclose(stream_);
    stream_ = nullptr;
    if (!direct_ && !temp_.empty()) ::unlink(temp_.c_str());
    internal::unregister_temp(temp_id_);
    temp_id_ = -1;
    temp_.clear();
}

} // namespace dos
