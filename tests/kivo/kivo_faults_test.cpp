// KIVO under faults and bad input, end to end: full disks, read faults, memory limits, odd
// answer files and dictionaries. Nothing may be lost, and no failure may end with status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using test_support::read_file;
using test_support::write_file;

std::string strip_cr(std::string text) {
    std::erase(text, '\r');
    return text;
}

struct Result {
    int status = -1; // exit status; 128 + N after signal N; -2 when the deadline passed
    std::string out; // standard output
    std::string err; // standard error, without CRs
};

// Runs `argv` in `dir` with `input` on standard input and `env` ("NAME=value") added to the
// environment; ends it after `seconds`.
Result run_in(const fs::path& dir, const std::vector<std::string>& argv, const std::string& input,
              const std::vector<std::string>& env, int seconds = 60) {
    write_file(dir / ".stdin", input);
    pid_t child = ::fork();
    if (child == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        int in = ::open(".stdin", O_RDONLY);
        int out = ::open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::setenv("YX_DISPLAY", "headless", 1);
        for (const std::string& e : env) {
            std::size_t eq = e.find('=');
            ::setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        std::signal(SIGPIPE, SIG_DFL);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    Result r;
    int raw = 0;
    for (int waited = 0;; waited += 10) {
        if (::waitpid(child, &raw, WNOHANG) == child) break;
        if (waited >= seconds * 1000) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &raw, 0);
            r.status = -2;
            break;
        }
        ::usleep(10000);
    }
    if (r.status != -2) r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.out = read_file(dir / ".stdout");
    r.err = strip_cr(read_file(dir / ".stderr"));
    for (const char* f : {".stdin", ".stdout", ".stderr"})
        fs::remove(dir / f);
    return r;
}

// The regular files of a directory, by name.
std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const std::string kKivo = YX_BIN_DIR "/kivo";

class KivoFaults : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kivo-faults-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(fs::path(YX_SOURCE_DIR) / "tests/kivo/data/small.sfm", dir_ / "small.sfm");
    }
    void TearDown() override { fs::remove_all(dir_); }

    Result kivo(std::vector<std::string> args, const std::string& input = "",
                const std::vector<std::string>& env = {}) {
        args.insert(args.begin(), kKivo);
        return run_in(dir_, args, input, env);
    }
    std::string file(const std::string& name) { return read_file(dir_ / name); }
    void put(const std::string& name, const std::string& text) { write_file(dir_ / name, text); }
    bool exists(const std::string& name) { return fs::exists(dir_ / name); }

    fs::path dir_;
};

TEST_F(KivoFaults, FullDiskWithoutANextFileKeepsTheOldFileWhole) {
    // Drive D: has room for the first 52 bytes only. With no other name given, the run ends
    // with status 1: an old file stays as it was, a new file is not left half written, and no
    // temporary file stays behind. Output 2 is held back the same way.
    fs::create_directories(dir_ / "d");
    const std::string drives = "YX_DRIVES=C=/;D=" + dir_.string() + "/d,free=60";
    write_file(dir_ / "d/old.txt", "old\n");
    put("two.ans",
        "\\out 1 one.txt \\w \\c \\r 79 0 0 0 0\n\\out 1 D:old.txt \\w \\c \\r 79 0 0 0 0\n");
    struct Case {
        std::vector<std::string> args;
        std::string replies;
    } cases[] = {
        {{"-s", "-o", "D:old.txt", "small.sfm"}, "y\n"},
        {{"-s", "-o", "D:new.txt", "small.sfm"}, ""},
        {{"-s", "-a", "two.ans", "small.sfm"}, "y\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[c.args.size() - 2]);
        Result r = kivo(c.args, c.replies, {drives});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("Output file full! Need another to continue.\nOutput file? "),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(files_in(dir_ / "d"), std::vector<std::string>{"old.txt"});
        EXPECT_EQ(read_file(dir_ / "d/old.txt"), "old\n");
    }
}

TEST_F(KivoFaults, FreeSpaceIsTheExactFigure) {
    // 4150 records of 24 bytes on the disk each: 99,600 bytes fit in 100,000 free, which
    // counted in whole 32 KB clusters would be 98,304.
    std::string dict;
    char record[64];
    for (int i = 0; i < 4150; ++i) {
        std::snprintf(record, sizeof record, "\\w w%05d\n\\d d%05d\n\n", i, i);
        dict += record;
    }
    put("many.sfm", dict);
    fs::create_directories(dir_ / "d");
    Result r = kivo({"-s", "-o", "D:out.txt", "many.sfm"}, "",
                    {"YX_DRIVES=C=/;D=" + dir_.string() + "/d,free=100000"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(fs::file_size(dir_ / "d/out.txt"), 99600u);
}

TEST_F(KivoFaults, ReadErrorOnADictionaryEndsTheRunAndKeepsTheOldOutput) {
    // The read fails at once, or after the first block; the prompt is answered Fail or Ignore.
    put("old.txt", "old\n");
    for (const char* rule : {"read:small.sfm:allow=fi", "read:small.sfm:after=1:allow=fi"}) {
        for (const char* answer : {"f", "i"}) {
            SCOPED_TRACE(std::string(rule) + " " + answer);
            Result r = kivo({"-s", "-o", "old.txt", "small.sfm"}, std::string("y\n") + answer,
                            {std::string("YX_FAULT=") + rule});
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.err.ends_with("\nError reading input file small.sfm\n")) << r.err;
            EXPECT_EQ(file("old.txt"), "old\n");
            EXPECT_EQ(files_in(dir_), (std::vector<std::string>{"old.txt", "small.sfm"}));
        }
    }
}

TEST_F(KivoFaults, AnOutputThatIsAnInputIsRefused) {
    // The same file by its name, through a link, by the case-insensitive lookup, as the
    // second input of a list, and as standard input: refused before the replace question;
    // with no other name at the end of input the run ends with status 1.
    const std::string dict = file("small.sfm");
    fs::create_symlink("small.sfm", dir_ / "link.sfm");
    put("b.sfm", "\\w b\n\\d x\n");
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    } cases[] = {
        {{"-s", "-o", "small.sfm", "small.sfm"}, "small.sfm"},
        {{"-s", "-o", "link.sfm", "small.sfm"}, "link.sfm"},
        {{"-s", "-o", "SMALL.SFM", "small.sfm"}, "SMALL.SFM"},
        {{"-s", "-o", "b.sfm", "small.sfm", "b.sfm"}, "b.sfm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Result r = kivo(c.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.starts_with(c.shown + " is an input file; it cannot be the output\n"
                                                "Output file? "))
            << r.err;
        EXPECT_EQ(file("small.sfm"), dict);
        EXPECT_EQ(file("b.sfm"), "\\w b\n\\d x\n");
    }
    // Standard input (replies then come from the terminal, and there is none here).
    Result in = run_in(dir_, {kKivo, "-s", "-o", ".stdin", "-"}, dict, {});
    EXPECT_EQ(in.status, 1);
    EXPECT_TRUE(in.err.starts_with(".stdin is an input file; it cannot be the output\n")) << in.err;

    // Another name given: the run goes on into it.
    Result other = kivo({"-s", "-o", "small.sfm", "small.sfm"}, "out.txt\n");
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_TRUE(strip_cr(file("out.txt")).starts_with("\\w fruit; tree;wood\n"));
    EXPECT_EQ(file("small.sfm"), dict);

    // An input asked for later that is the output being written over is refused too.
    put("out.txt", "\\w old\n\\d x\n");
    Result later = kivo({"-s", "-o", "out.txt"}, "small.sfm\ny\nout.txt\n\n");
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_NE(later.err.find("out.txt is an output file; it cannot be an input\n"),
              std::string::npos)
        << later.err;
    EXPECT_EQ(strip_cr(file("out.txt")).find("old"), std::string::npos);
}

} // namespace
