// ansq under faults and bad input, end to end: memory that runs out, previous answer files that
// cannot be read or never end. Nothing is written on a failure, and no failure ends with 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/ansq/answer_scripts.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using ansq_test::answers_of;
using ansq_test::cases_dir;
using test_support::crlf;
using test_support::file_names;
using test_support::read_file;

// ansq in a scratch directory, its answers on standard input, everything it says (it says
// everything on standard output) in `out`.
class AnsqFaults : public testing::Test {
protected:
    test_support::Outcome ansq(const std::string& answers, std::vector<std::string> env = {},
                               double seconds = 60) {
        env.push_back("YX_STDIO_CRLF=0");
        return test_support::run({.argv = {YX_BIN_DIR "/ansq"},
                                  .env = env,
                                  .cwd = dir_.path(),
                                  .input = answers,
                                  .merge_error = true,
                                  .deadline_seconds = seconds});
    }
    std::string script(const std::string& name) {
        return answers_of(read_file(cases_dir / (name + ".script")));
    }
    std::vector<std::string> files() { return file_names(dir_.path()); }

    test_support::ScratchDir dir_;
};

TEST_F(AnsqFaults, EveryAllocationThatFailsEndsWithoutWriting) {
    // Allocation n fails, for every n until the questionnaire gets through.
    for (const char* name : {"reversal_divider_fields_order", "word_list_collating_sequence"}) {
        const std::string answers = script(name);
        int n = 1;
        for (; n < 5000; ++n) {
            SCOPED_TRACE(std::string(name) + " allocation " + std::to_string(n));
            test_support::Outcome r = ansq(answers, {"YX_HEAP_FAIL=" + std::to_string(n)});
            if (r.status == 0) break;
            ASSERT_EQ(r.status, 1) << r.out;
            EXPECT_TRUE(r.out.ends_with("\nOut of memory.  No answer file was written.\n"))
                << r.out.substr(r.out.size() > 200 ? r.out.size() - 200 : 0);
            EXPECT_EQ(files(), std::vector<std::string>{});
        }
        EXPECT_GT(n, 50) << name; // the sweep reached the questions, not just the start
        EXPECT_EQ(files(), std::vector<std::string>{"out.ans"});
        fs::remove(dir_ / "out.ans");
    }
}

TEST_F(AnsqFaults, PreviousAnswerFilesThatCannotBeReadWholeAreAskedForAgain) {
    // A device that never ends, and a read fault answered Fail: reported, and the name asked
    // for again (no hang: a short deadline); then the defaults go on to a whole answer file.
    dir_.write("prev.ans", "\\id kept\n");
    struct Case {
        std::string answer; // to "Previous answer file", and to the prompt of the fault
        std::string env;
        std::string said;
    } cases[] = {
        {"/dev/zero\n", "", "    /dev/zero is larger than 1048576 bytes\n"},
        {"prev.ans\nf\n", "YX_FAULT=read:prev.ans:allow=f", "    Error reading prev.ans\n"},
    };
    const std::string expected = crlf(read_file(cases_dir / "reversal_defaults.ans"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        std::string answers = script("reversal_defaults");
        answers.insert(answers.find('\n') + 1, c.answer);
        std::vector<std::string> env;
        if (!c.env.empty()) env.push_back(c.env);
        test_support::Outcome r = ansq(answers, env, 10);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.said + "\n  Previous answer file [None]? "), std::string::npos)
            << r.out;
        EXPECT_EQ(dir_.read("out.ans"), expected);
        // Each answer went to its question: the answer-file name was asked once.
        std::size_t first = r.out.find("Answer file name");
        EXPECT_EQ(r.out.find("Answer file name", first + 1), std::string::npos) << r.out;
        fs::remove(dir_ / "out.ans");
    }
}

} // namespace
