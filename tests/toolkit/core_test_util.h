// Helpers shared by the toolkit's core tests: a scratch directory and files in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "yxtk-XXXXXX").string();
        // mkdtemp fills in the X's inside tmpl itself, so tmpl then names the new directory; on
        // failure path_ stays empty.
        path_ = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~ScratchDir() {
        // Filesystem errors land in ec instead of being thrown from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy's destructor would delete the directory while the original still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::string p = path_ + "/" + name;
        // Lets name contain subdirectories, such as "a/b.txt".
        std::filesystem::create_directories(std::filesystem::path(p).parent_path());
        // The temporary stream closes when this statement ends, before the caller gets the path.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

private:
    std::string path_;
};
