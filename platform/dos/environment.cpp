/*
 * Reads environment variables, splits them into directory lists, and finds data files as host
 * paths. The running program's path and directory sit in two function-local strings that
 * set_program_path fills together, at the latest on the first query. find_data_file joins the two
 * sources: it resolves the name as given, then hands one directory after another to try_in, and
 * the first hit that is not a directory wins.
 */
#include "platform/dos/environment.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/names.h"

namespace dos {
namespace {

std::string& path_store() {
    static std::string p;
    return p;
}

std::string& dir_store() {
    static std::string d;
    return d;
}

void ensure_program_path() {
    // An empty path means that nothing has been recorded yet, so an earlier set_program_path call
    // is kept.
    if (!path_store().empty()) return;
    internal::set_program_path(nullptr);
}

bool has_directory(std::string_view name) {
    return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
           (name.size() >= 2 && name[1] == ':');
}

// The resolved host path of dir/name when it exists as a file, else "".
std::string try_in(const std::string& dir, std::string_view name) {
    if (dir.empty()) return "";
    std::string candidate = dir;
    if (candidate.back() != '/' && candidate.back() != '\\') candidate += '/';
    candidate += name;
    std::string host;
    if (resolve(candidate, host) != 0) return "";
    if (!exists(host) || is_directory(host)) return "";
    return host;
}

} // namespace

namespace internal {

void set_program_path(const char* argv0) {
    char buf[PATH_MAX];
    // readlink adds no terminating zero, so the text is taken by its length n below.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string p;
    if (n > 0) {
        p.assign(buf, size_t(n));
    } else if (argv0 && ::realpath(argv0, buf)) {
        p = buf;
    } else if (argv0) {
        p = argv0;
    }
    path_store() = p;
    size_t slash = p.find_last_of('/');
    // "/usr/bin/ed" gives "/usr/bin", "/ed" gives "/", and a path without a slash gives ".".
    dir_store() = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
}

} // namespace internal

std::string getenv(std::string_view name) {
    bool given = false;
    return getenv(name, given);
}

std::string getenv(std::string_view name, bool& given) {
    const char* v = std::getenv(std::string(name).c_str());
    given = v != nullptr;
    return v ? std::string(v) : std::string();
}

std::vector<std::string> path_directories() {
    return directories_of("PATH");
}

std::vector<std::string> directories_of(std::string_view variable) {
    std::vector<std::string> dirs;
    std::string path = getenv(variable);
    size_t i = 0;
    while (i <= path.size()) {
        size_t end = path.find(':', i);
        if (end == std::string::npos) end = path.size();
        // For "a::b" the parts start at 0, 2 and 3; the one at 2 has end == i and is dropped,
        // leaving "a" and "b".
        if (end > i) dirs.push_back(path.substr(i, end - i));
        i = end + 1;
    }
    return dirs;
}

const std::string& program_path() {
    ensure_program_path();
    return path_store();
}

const std::string& program_directory() {
    ensure_program_path();
    return dir_store();
}

std::string find_data_file(std::string_view name, std::string_view variable) {
    if (name.empty()) return "";
    std::string host;
    if (resolve(name, host) == 0 && exists(host) && !is_directory(host)) return host;
    if (has_directory(name)) return "";
    if (!variable.empty()) {
        const std::vector<std::string> dirs = directories_of(variable);
        // A variable that holds no directory, such as ":", counts as unset, and the search goes on
        // to PATH.
        if (!dirs.empty()) {
            for (const auto& dir : dirs) {
                std::string found = try_in(dir, name);
                if (!found.empty()) return found;
            }
            return try_in(program_directory(), name);
        }
    }
    std::string found = try_in(program_directory(), name);
    if (!found.empty()) return found;
    for (const auto& dir : path_directories()) {
        found = try_in(dir, name);
        if (!found.empty()) return found;
    }
    return "";
}

} // namespace dos
