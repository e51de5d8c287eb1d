// ansq at a terminal: the answers of a script typed on a pseudo-terminal give the same answer
// file as the same answers piped on standard input (the scripted cases).
#include <gtest/gtest.h>

#include <string>

#include "tests/ansq/answer_scripts.h"
#include "tests/support/support.h"

namespace {

using ansq_test::answers_of;
using ansq_test::cases_dir;
using test_support::crlf;
using test_support::read_file;

TEST(AnsqTerminal, TypedAnswersWriteTheSameFileAsPipedOnes) {
    const std::string name = "reversal_divider_fields_order";
    test_support::ScratchDir work;
    // The terminal keeps the typed lines until ansq reads them, one at a time.
    const test_support::Outcome r =
        test_support::run({.argv = {YX_BIN_DIR "/ansq"},
                           .cwd = work.path(),
                           .deadline_seconds = 30,
                           .terminal = test_support::Terminal{
                               .typed = answers_of(read_file(cases_dir / (name + ".script")))}});
    EXPECT_EQ(r.status, 0) << r.shown;
    EXPECT_NE(r.shown.find("  Answer file name? "), std::string::npos) << r.shown;
    EXPECT_EQ(work.read("out.ans"), crlf(read_file(cases_dir / (name + ".ans")))) << r.shown;
}

} // namespace
