// KIVO reads every reversal answer file that ansq writes (the expected files of the answer
// scripts) without a message, and reverses a small dictionary with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "tests/ansq/answer_scripts.h"
#include "tests/support/files.h"

namespace fs = std::filesystem;

namespace {

using test_support::read_file;

using ansq_test::cases_dir;

TEST(AnsqWithKivo, KivoReadsEveryReversalAnswerFileWithoutAMessage) {
    fs::path work = fs::temp_directory_path() / ("ansq_kivo_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    // Some answer files name the font IPA.FNT; any font of the build stands in for it.
    fs::copy_file(fs::path(YX_BIN_DIR) / "PHONETIC.FNT", work / "IPA.FNT");
    fs::copy_file(cases_dir / "small_dictionary.sfm", work / "dict.sfm");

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

        std::string crlf;
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        std::ofstream(work / "answers.ans", std::ios::binary) << crlf;
        fs::remove(work / "reversed.sfm");
        std::string command = "cd '" + work.string() +
                              "' && '" YX_BIN_DIR
                              "/kivo' -s -a answers.ans -o reversed.sfm dict.sfm </dev/null "
                              ">said.txt 2>&1";
        int raw = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        EXPECT_EQ(WEXITSTATUS(raw), 0);
        EXPECT_EQ(read_file(work / "said.txt"), "");
        EXPECT_TRUE(fs::exists(work / "reversed.sfm"));
    }
    EXPECT_GE(checked, 5) << "the reversal cases were not found";
    fs::remove_all(work);
}

// The answer file with a divider, fields before and after and a field order, as KIVO applies it.
TEST(AnsqWithKivo, DividerFieldsAndOrderReachTheReversal) {
    fs::path work = fs::temp_directory_path() / ("ansq_kivo_divider_" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy_file(cases_dir / "reversal_divider_fields_order.ans", work / "answers.ans");
    fs::copy_file(cases_dir / "small_dictionary.sfm", work / "dict.sfm");
    std::string command = "cd '" + work.string() +
                          "' && '" YX_BIN_DIR
                          "/kivo' -s -a answers.ans -o reversed.sfm dict.sfm </dev/null "
                          ">said.txt 2>&1";
    int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 0) << read_file(work / "said.txt");
    const char* expected = "\\w lump\r\n\\d bola\r\n\\ps n\r\n\\ex a bola on the arm\r\n\r\n"
                           "\\w tumor\r\n\\d bola\r\n\\ps n\r\n\\ex a bola on the arm\r\n\r\n"
                           "\\w to run\r\n\\d kasa\r\n\\ps v\r\n\r\n"
                           "\\w table\r\n\\d mesa\r\n\\ps n\r\n\r\n"
                           "\\w board\r\n\\d mesa\r\n\\ps n\r\n\r\n";
    EXPECT_EQ(read_file(work / "reversed.sfm"), expected);
    fs::remove_all(work);
}

} // namespace
