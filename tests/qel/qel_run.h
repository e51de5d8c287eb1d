// Runs of the real qel program in a scratch directory of its own: the bytes it writes, its
// messages and its exit status.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/files.h"

namespace qel_test {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

inline std::string strip_cr(std::string text) {
    std::erase(text, '\r');
    return text;
}

struct Result {
    int status = -1;
    std::string out; // standard output
    std::string err; // standard error, without CRs
};

// A fresh directory for each test, with a "tmp" directory that the runs use as TMPDIR.
class QelRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("qel-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "tmp");
        cwd_ = dir_;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs `program` (qel by default) with `args` in the directory, `input` on standard input;
    // each run has a deadline of a minute.
    Result run(const std::string& args, const std::string& input = "", const std::string& env = "",
               const std::string& program = "qel") {
        write_file(cwd_ / "stdin.txt", input);
        std::string command = "cd '" + cwd_.string() + "' && env YX_DISPLAY=headless TMPDIR='" +
                              (dir_ / "tmp").string() + "' " + env + " timeout -k 5 60 '" +
                              YX_BIN_DIR + "/" + program + "' " + args +
                              " < stdin.txt > stdout.txt 2> stderr.txt";
        int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read_file(cwd_ / "stdout.txt");
        r.err = strip_cr(read_file(cwd_ / "stderr.txt"));
        return r;
    }
    std::string file(const std::string& name) { return strip_cr(read_file(dir_ / name)); }
    std::string bytes(const std::string& name) { return read_file(dir_ / name); }
    void put(const std::string& name, const std::string& text) { write_file(dir_ / name, text); }
    bool exists(const std::string& name) { return fs::exists(dir_ / name); }
    // The names in the temporary directory.
    std::string temp_names() {
        std::string names;
        for (const auto& e : fs::directory_iterator(dir_ / "tmp"))
            names += e.path().filename().string() + " ";
        return names;
    }

    fs::path dir_;
    fs::path cwd_; // where the programs run: dir_ unless a test chooses another
};

} // namespace qel_test
