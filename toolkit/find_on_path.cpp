#include "toolkit/toolkit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// Normal and read-only files count; directories and devices do not.
bool file_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string program_directory() {
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string path(buf, static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string joined(std::string dir, std::string_view name) {
    char last = dir.back();
    if (last != '/' && last != '\\' && last != ':') dir += '/';
    dir += name;
    return dir;
}

} // namespace

bool find_on_path(std::string_view variable, std::string_view name, std::string* result) {
    if (name.empty()) return false;
    std::string as_written(name);
    if (file_exists(as_written)) {
        *result = as_written;
        return true;
    }
    std::string own = program_directory();
    if (!own.empty() && file_exists(joined(own, name))) {
        *result = joined(own, name);
        return true;
    }
    const char* value = std::getenv(std::string(variable).c_str());
    if (!value) return false;
    std::string list(value);
    // The host PATH is ':'-separated; a DOS-style list uses ';'.
    char separator = list.find(';') != std::string::npos ? ';' : ':';
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(separator, start);
        if (end == std::string::npos) end = list.size();
        std::string dir = list.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = joined(dir, name);
            if (file_exists(candidate)) {
                *result = candidate;
                return true;
            }
        }
        start = end + 1;
    }
    return false;
}
