/*
 * Keeps one work file that is deleted when it is no longer needed. create tries names until one
 * can be made exclusively, then registers the path for removal at exit. write and read share one
 * handle and seek before they transfer, so they can be mixed in any order. close resets the object
 * and does no harm when nothing is open, which lets create and the destructor simply call it.
 */
#include "platform/dos/scratch.h"

#include <unistd.h>

#include "platform/dos/environment.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/names.h"

namespace dos {
namespace {

// The place of a scratch name: as given when it has a directory part or a drive, else the
// temporary directory.
std::string placed(std::string_view name) {
    if (name.find_first_of("/\\:") != std::string_view::npos) return std::string(name);
    std::string dir = getenv("TMPDIR");
    if (dir.empty()) dir = "/tmp";
    if (dir.back() != '/') dir += '/';
    return dir + std::string(name);
}

// The n-th name tried beside `name`: its base gets "-<process>-<n>", its extension stays.
std::string beside(const std::string& name, int n) {
    // With process 412 and n = 2, /tmp/sort.tmp becomes /tmp/sort-412-2.tmp. A dot in a directory
    // is no extension: /a.b/work becomes /a.b/work-412-2.
    std::size_t cut = name.find_last_of("/\\:");
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (cut != std::string::npos && dot < cut)) dot = name.size();
    return name.substr(0, dot) + "-" + std::to_string(::getpid()) + "-" + std::to_string(n) +
           name.substr(dot);
}

} // namespace

int ScratchFile::create(std::string_view name) {
    close();
    const std::string first = placed(name);
    for (int n = 0; n < 1000; ++n) {
        std::string try_name = n == 0 ? first : beside(first, n);
        std::string host;
        int err = resolve(try_name, host);
        if (err != kOk) return err;
        int handle = -1;
        err = create_new(host, 0, handle);
        // A taken name is the one failure that leads to another try: first the plain name, then up
        // to 999 variants.
        if (err == kFileExists) continue;
        if (err != kOk) return err;
        handle_ = handle;
        path_ = host;
        temp_id_ = internal::register_temp(path_);
        write_at_ = 0;
        return kOk;
    }
    return kFileExists;
}

int ScratchFile::write(const void* data, std::size_t n) {
    if (handle_ < 0) return kInvalidHandle;
    std::int64_t at = 0;
    int err = seek(handle_, write_at_, kFromStart, at);
    if (err != kOk) return err;
    std::size_t done = 0;
    err = dos::write(handle_, data, n, done);
    // Counted even on failure, so that the position matches what was written.
    write_at_ += static_cast<std::int64_t>(done);
    if (err != kOk) return err;
    return done < n ? kDiskFull : kOk;
}

int ScratchFile::read(std::int64_t offset, void* buffer, std::size_t n, std::size_t& done) {
    done = 0;
    if (handle_ < 0) return kInvalidHandle;
    std::int64_t at = 0;
    int err = seek(handle_, offset, kFromStart, at);
    if (err != kOk) return err;
    char* p = static_cast<char*>(buffer);
    while (done < n) {
        std::size_t got = 0;
        err = dos::read(handle_, p + done, n - done, got);
        if (err != kOk) return err;
        // A read may return less than asked, so only zero bytes means the end.
        if (got == 0) break;
        done += got;
    }
    return kOk;
}

void ScratchFile::close() {
    if (handle_ >= 0) dos::close(handle_);
    handle_ = -1;
    if (!path_.empty()) ::unlink(path_.c_str());
    // Comes after the unlink, so that an exit in between still finds the path registered.
    internal::unregister_temp(temp_id_);
    temp_id_ = -1;
    path_.clear();
    write_at_ = 0;
}

} // namespace dos
