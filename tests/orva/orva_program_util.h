// Helpers of the tests that run the orva program headless: a scratch directory to run it in,
// its key script and snapshots, and what it wrote and ended with.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace orva_test {

namespace fs = std::filesystem;

inline const std::string kOrva = YX_BIN_DIR "/orva";

struct Session {
    int status = -1;
    std::string out; // standard output, CR LF made LF
    std::string err;
};

class OrvaRun : public ::testing::Test {
protected:
    // Runs `program` (orva by default) in the scratch directory, headless on `machine` with
    // the key script `script`; snapshots go into snaps/. `env` adds settings.
    Session run(const std::vector<std::string>& args, const std::string& script,
                const std::vector<std::string>& env = {}, const std::string& machine = "vga",
                const std::string& program = kOrva) {
        dir_.write("script", script);
        fs::create_directories(dir_ / "snaps");
        test_support::Program p{.argv = {program},
                                .env = {"YX_DISPLAY=headless", "YX_MACHINE=" + machine,
                                        "YX_SCRIPT=script", "YX_SNAPSHOT=snaps"},
                                .cwd = dir_.path(),
                                .deadline_seconds = 60};
        p.argv.insert(p.argv.end(), args.begin(), args.end());
        p.env.insert(p.env.end(), env.begin(), env.end());
        const test_support::Outcome o = test_support::run(p);
        return {o.status, test_support::strip_cr(o.out), o.err};
    }
    fs::path snap(const std::string& name) const { return dir_ / "snaps" / name; }

    test_support::ScratchDir dir_;
};

} // namespace orva_test
