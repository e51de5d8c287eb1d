#include "toolkit/toolkit.h"

#include "platform/dos/environment.h"
#include "platform/dos/names.h"

#include <string>
#include <vector>

namespace {

// A DOS find-first for normal and read-only files: directories and devices do not count.
bool file_exists(const std::string& path) {
    dos::FindData found;
    return dos::find_first(path, 0x01, found) == 0;
}

std::string joined(std::string dir, std::string_view name) {
    char last = dir.back();
    if (last != '/' && last != '\\' && last != ':') dir += '/';
    dir += name;
    return dir;
}

// The directories of an environment variable: PATH as the platform splits it, others at ';'
// (or ':' when there is no ';').
std::vector<std::string> directories_of(std::string_view variable) {
    if (variable == "PATH") return dos::path_directories();
    std::vector<std::string> dirs;
    std::string list = dos::getenv(variable);
    char separator = list.find(';') != std::string::npos ? ';' : ':';
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(separator, start);
        if (end == std::string::npos) end = list.size();
        if (end > start) dirs.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

} // namespace

bool find_on_path(std::string_view variable, std::string_view name, std::string* result) {
    if (name.empty()) return false;
    std::string as_written(name);
    if (file_exists(as_written)) {
        *result = as_written;
        return true;
    }
    // The programs' own directory holds their data files.
    const std::string& own = dos::program_directory();
    if (!own.empty() && file_exists(joined(own, name))) {
        *result = joined(own, name);
        return true;
    }
    for (const std::string& dir : directories_of(variable)) {
        std::string candidate = joined(dir, name);
        if (file_exists(candidate)) {
            *result = candidate;
            return true;
        }
    }
    return false;
}
