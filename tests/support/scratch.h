// A scratch directory for one test, and the working directory or an environment variable
// changed for a scope.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary directory, named after the running test,
// removed with everything in it (read-only files and directories too) when the object ends.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // The path of a name in the directory, as a string.
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Writes a file (its directories made first) and gives its path.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const;
    std::filesystem::path write(std::string_view name,
                                const std::vector<std::uint8_t>& bytes) const;
    // The bytes of a file in the directory ("" when there is none).
    std::string read(std::string_view name) const;
    bool exists(std::string_view name) const;
    // Copies a file in (a fixture, a program) as `name`, or under its own name; gives the path.
    std::filesystem::path copy_in(const std::filesystem::path& from,
                                  std::string_view name = {}) const;

private:
    std::filesystem::path path_;
};

// Makes `dir` the working directory for the life of the object.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path old_;
};

// Sets (or, with no value, removes) an environment variable for the life of the object, then
// puts the old state back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

} // namespace test_support
