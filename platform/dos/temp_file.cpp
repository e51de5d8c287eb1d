/*
 * Makes an empty, uniquely named file and holds its path and exit registration as a pair, so that
 * removal deletes the file and drops the registration together; an empty path means no file is
 * owned.
 */
#include "platform/dos/temp_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/dos/errors.h"
#include "platform/dos/internal/dos_internal.h"

namespace dos {

std::string TempFile::directory() {
    const char* dir = std::getenv("TMPDIR");
    struct stat st;
    if (dir && *dir == '/' && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::string d = dir;
        while (d.size() > 1 && d.back() == '/')
            d.pop_back();
        return d;
    }
    return "/tmp";
}

TempFile::~TempFile() {
    remove();
}

int TempFile::create(std::string_view suffix) {
    remove();
    std::string name = directory();
    // directory() drops trailing slashes except for the root itself, so a slash is missing in each
    // case but "/".
    if (name != "/") name += '/';
    name += "orva";
    name += "XXXXXX";
    name += suffix;
    // mkstemps creates the file with mode 0600 and O_EXCL, so no other file is ever used.
    int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return errno == EACCES || errno == EROFS ? kAccessDenied : kPathNotFound;
    ::close(fd);
    // Set only after success, so a failed create leaves the object owning nothing.
    path_ = name;
    temp_id_ = internal::register_temp(path_);
    return kOk;
}

void TempFile::remove() {
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    internal::unregister_temp(temp_id_);
    temp_id_ = -1;
    path_.clear();
}

} // namespace dos
