// Helpers of the presenter tests: outside tools (tmux, Xvfb, xdotool, xwd, ldd) run to their
// end with the shared test support.
#pragma once

#include <string>
#include <vector>

#include "tests/support/support.h"

namespace yxtest {

using test_support::lines_of;
using test_support::read_file;
using test_support::wait_for;

// Runs a command to its end (at most `seconds`) and gives what it wrote on standard output
// and standard error.
inline std::string output_of(const std::vector<std::string>& argv, int* status = nullptr,
                             double seconds = 30) {
    const test_support::Outcome o =
        test_support::run({.argv = argv, .merge_error = true, .deadline_seconds = seconds});
    if (status) *status = o.status;
    return o.out;
}

} // namespace yxtest
