// KIVO reads every reversal answer file that ansq writes (the expected files of the answer
// scripts) without a message, and reverses a small dictionary with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/ansq/answer_scripts.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using ansq_test::cases_dir;
using test_support::crlf;
using test_support::read_file;

// kivo -s -a answers.ans -o reversed.sfm dict.sfm in `work`.
test_support::Outcome reverse(const fs::path& work) {
    return test_support::run(
        {.argv = {YX_BIN_DIR "/kivo", "-s", "-a", "answers.ans", "-o", "reversed.sfm", "dict.sfm"},
         .cwd = work,
         .merge_error = true});
}

TEST(AnsqWithKivo, KivoReadsEveryReversalAnswerFileWithoutAMessage) {
    test_support::ScratchDir work;
    // Some answer files name the font IPA.FNT; any font of the build stands in for it.
    work.copy_in(fs::path(YX_BIN_DIR) / "PHONETIC.FNT", "IPA.FNT");
    work.copy_in(cases_dir / "small_dictionary.sfm", "dict.sfm");

    int checked = 0;
    for (const auto& entry : fs::directory_iterator(cases_dir)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".ans") continue;
        // Only the files ansq writes: those that a script of answers produces.
        if (!fs::exists(fs::path(p).replace_extension(".script"))) continue;
        std::string text = read_file(p);
        if (text.find("\n\\drev ") == std::string::npos) continue;
        SCOPED_TRACE(p.filename().string());
        ++checked;

        work.write("answers.ans", crlf(text));
        fs::remove(work / "reversed.sfm");
        const test_support::Outcome r = reverse(work.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(work.exists("reversed.sfm"));
    }
    EXPECT_GE(checked, 5) << "the reversal cases were not found";
}

// The answer file with a divider, fields before and after and a field order, as KIVO applies it.
TEST(AnsqWithKivo, DividerFieldsAndOrderReachTheReversal) {
    test_support::ScratchDir work;
    work.copy_in(cases_dir / "reversal_divider_fields_order.ans", "answers.ans");
    work.copy_in(cases_dir / "small_dictionary.sfm", "dict.sfm");
    const test_support::Outcome r = reverse(work.path());
    EXPECT_EQ(r.status, 0) << r.out;
    const char* expected = "\\w lump\r\n\\d bola\r\n\\ps n\r\n\\ex a bola on the arm\r\n\r\n"
                           "\\w tumor\r\n\\d bola\r\n\\ps n\r\n\\ex a bola on the arm\r\n\r\n"
                           "\\w to run\r\n\\d kasa\r\n\\ps v\r\n\r\n"
                           "\\w table\r\n\\d mesa\r\n\\ps n\r\n\r\n"
                           "\\w board\r\n\\d mesa\r\n\\ps n\r\n\r\n";
    EXPECT_EQ(work.read("reversed.sfm"), expected);
}

} // namespace
