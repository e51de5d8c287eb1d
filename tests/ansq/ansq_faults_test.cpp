// ansq under faults and bad input, end to end: memory that runs out, previous answer files that
// cannot be read or never end. Nothing is written on a failure, and no failure ends with 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/ansq/answer_scripts.h"
#include "tests/support/deadline_run.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using ansq_test::answers_of;
using ansq_test::cases_dir;
using test_support::files_in;
using test_support::read_file;
using test_support::Result;
using test_support::run_in;
using test_support::write_file;

class AnsqFaults : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("ansq-faults-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    Result ansq(const std::string& answers, std::vector<std::string> env = {}) {
        env.push_back("YX_STDIO_CRLF=0");
        Result r = run_in(dir_, {YX_BIN_DIR "/ansq"}, answers, env);
        r.out += r.err; // ansq says everything on standard output
        return r;
    }
    std::string script(const std::string& name) {
        return answers_of(read_file(cases_dir / (name + ".script")));
    }

    fs::path dir_;
};

TEST_F(AnsqFaults, EveryAllocationThatFailsEndsWithoutWriting) {
    // Allocation n fails, for every n until the questionnaire gets through.
    for (const char* name : {"reversal_divider_fields_order", "word_list_collating_sequence"}) {
        const std::string answers = script(name);
        int n = 1;
        for (; n < 5000; ++n) {
            SCOPED_TRACE(std::string(name) + " allocation " + std::to_string(n));
            Result r = ansq(answers, {"YX_HEAP_FAIL=" + std::to_string(n)});
            if (r.status == 0) break;
            ASSERT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(r.out.ends_with("\nOut of memory.  No answer file was written.\n"))
                << r.out.substr(r.out.size() > 200 ? r.out.size() - 200 : 0);
            EXPECT_EQ(files_in(dir_), std::vector<std::string>{});
        }
        EXPECT_GT(n, 50) << name; // the sweep reached the questions, not just the start
        EXPECT_EQ(files_in(dir_), std::vector<std::string>{"out.ans"});
        fs::remove(dir_ / "out.ans");
    }
}

} // namespace
