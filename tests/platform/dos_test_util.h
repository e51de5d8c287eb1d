// Helpers for the DOS services tests: a scratch directory that is the working directory while
// it lives, and the probe program run as a child.
#pragma once

#include <string>
#include <vector>

#include "platform/dos/internal/dos_internal.h"
#include "tests/support/support.h"

namespace dostest {

using test_support::read_file;
using test_support::write_file;

// A fresh directory, removed afterwards; the process works inside it meanwhile, with the drive
// table read anew on both sides.
class ScratchDir {
public:
    ScratchDir() : cwd_(dir_.path()) { dos::internal::reset_drives(); }
    ~ScratchDir() { dos::internal::reset_drives(); }
    std::string path() const { return dir_.path().string(); }
    std::string operator/(const std::string& name) const { return (dir_ / name).string(); }

private:
    test_support::ScratchDir dir_;
    test_support::ScopedCwd cwd_;
};

using Run = test_support::Outcome;

// Runs the probe program with arguments, the given standard input and extra environment
// entries ("NAME=value"), in a new session (no controlling terminal).
inline Run run_probe(const std::vector<std::string>& args, const std::string& input = "",
                     const std::vector<std::string>& env = {}) {
    test_support::Program p{.argv = {DOS_PROBE}, .env = env, .input = input};
    p.argv.insert(p.argv.end(), args.begin(), args.end());
    return test_support::run(p);
}

} // namespace dostest
