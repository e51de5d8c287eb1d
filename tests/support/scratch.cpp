/*
 * Gives a test its own directory and scoped changes of process-wide state, each undone by a
 * destructor. The working directory and the environment belong to the whole process, so nested
 * scopes must end in reverse order, as local objects do. Child drops inherited YX_ variables, so
 * one set with ScopedEnv reaches the test's own code but not a started program.
 */
#include "tests/support/scratch.h"

#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

namespace fs = std::filesystem;

namespace test_support {

namespace {

// "Suite.Test" of the running test, in characters that are safe in a file name.
std::string test_tag() {
    // Used when no test is running, for instance in set-up shared by a suite.
    std::string tag = "test";
    if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info()) {
        tag = std::string(info->test_suite_name()) + "." + info->name();
    }
    for (char& c : tag) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        // Parameterized tests have slashes in their names: "A/B.C/0" becomes "A_B.C_0", a single
        // path component.
        if (!plain) c = '_';
    }
    // With prefix and suffix the directory name is at most 90 characters.
    if (tag.size() > 80) tag.resize(80);
    return tag;
}

// Gives the owner write and search permission on everything below `dir`, so that it can be
// removed.
void make_removable(const fs::path& dir) {
    std::error_code ec;
    // The top directory comes first, because it cannot be listed without these permissions.
    // Likewise each subdirectory below is changed before the increment descends into it.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != end(it);
         it.increment(ec)) {
        // Changing permissions follows links, so a link would alter its target, perhaps outside
        // the directory.
        if (it->is_symlink(ec)) continue;
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        // One entry that cannot be changed must not end the loop, whose condition tests ec.
        ec.clear();
    }
}

} // namespace

ScratchDir::ScratchDir() {
    std::string templ = (fs::temp_directory_path() / ("yx-" + test_tag() + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so templ then holds the real name.
    if (::mkdtemp(templ.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a scratch directory " << templ;
        // Going on with an empty path_ would make every name relative to the working directory.
        std::abort();
    }
    path_ = templ;
}

ScratchDir::~ScratchDir() {
    make_removable(path_);
    // Using an error code keeps the destructor from throwing; what cannot be removed is left.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

fs::path ScratchDir::write(std::string_view name, std::string_view bytes) const {
    fs::path p = path_ / name;
    EXPECT_TRUE(write_file(p, bytes)) << "cannot write " << p;
    return p;
}

fs::path ScratchDir::write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    return write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string ScratchDir::read(std::string_view name) const {
    return read_file(path_ / name);
}

bool ScratchDir::exists(std::string_view name) const {
    return fs::exists(path_ / name);
}

fs::path ScratchDir::copy_in(const fs::path& from, std::string_view name) const {
    fs::path to = path_ / (name.empty() ? from.filename() : fs::path(name));
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << "cannot copy " << from << " to " << to << ": " << ec.message();
    return to;
}

// The old directory is saved in the initializer, before the change.
ScopedCwd::ScopedCwd(const fs::path& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    fs::current_path(old_, ec);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied before the change, which may invalidate getenv's pointer. An unset variable leaves
    // old_ without a value, distinct from one set to "", so the destructor unsets it again.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

} // namespace test_support
