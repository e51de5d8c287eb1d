// Runs of the real qel program (and of ansq and kivo before it) in a scratch directory of the
// test's own: the bytes they write, their messages and their exit status.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace qel_test {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::strip_cr;
using test_support::write_file;

struct Result {
    int status = -1;
    std::string out; // standard output
    std::string err; // standard error, without CRs
};

// A fresh directory for each test, with a "tmp" directory that the runs have as TMPDIR.
class QelRun : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "tmp");
        cwd_ = dir_.path();
    }

    // The program (qel by default) with the arguments `args` (split at blanks) in cwd_,
    // `input` on standard input and the settings `env`.
    Result run(const std::string& args, const std::string& input = "",
               const std::vector<std::string>& env = {}, const std::string& program = "qel") {
        test_support::Program p;
        p.argv.push_back(std::string(YX_BIN_DIR) + "/" + program);
        std::istringstream words(args);
        for (std::string w; words >> w;)
            p.argv.push_back(w);
        p.env = {"YX_DISPLAY=headless", "TMPDIR=" + (dir_ / "tmp").string()};
        p.env.insert(p.env.end(), env.begin(), env.end());
        p.cwd = cwd_;
        p.input = input;
        test_support::Outcome o = test_support::run(p);
        return {o.status, o.out, strip_cr(o.err)};
    }
    // A file of the directory without CRs, or as it is.
    std::string file(const std::string& name) { return strip_cr(dir_.read(name)); }
    std::string bytes(const std::string& name) { return dir_.read(name); }
    void put(const std::string& name, const std::string& text) { dir_.write(name, text); }
    bool exists(const std::string& name) { return dir_.exists(name); }
    // The names in the temporary directory, each followed by a blank.
    std::string temp_names() {
        std::string names;
        for (const auto& e : fs::directory_iterator(dir_ / "tmp"))
            names += e.path().filename().string() + " ";
        return names;
    }

    test_support::ScratchDir dir_;
    fs::path cwd_; // where the programs run: the directory unless a test chooses another
};

} // namespace qel_test
