// End-to-end runs of the real kivo program on small fixtures: the bytes it writes, its
// messages and its exit status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Line ends as the program writes them: CR LF.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string strip_cr(std::string text) {
    std::erase(text, '\r');
    return text;
}

struct Result {
    int status = -1;
    std::string out; // standard output
    std::string err; // standard error
};

// A fresh directory with the small dictionary; kivo runs there with `args`, reading `input` on
// standard input.
class KivoRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kivo-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy_file(fs::path(YX_SOURCE_DIR) / "tests/kivo/data/small.sfm", dir_ / "small.sfm");
    }
    void TearDown() override { fs::remove_all(dir_); }

    Result run(const std::string& args, const std::string& input = "",
               const std::string& env = "") {
        write_file(dir_ / "stdin.txt", input);
        std::string command = "cd '" + dir_.string() + "' && env YX_DISPLAY=headless " + env +
                              " '" YX_BIN_DIR "/kivo' " + args +
                              " < stdin.txt > stdout.txt 2> stderr.txt";
        int raw = std::system(command.c_str());
        Result r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = read_file(dir_ / "stdout.txt");
        r.err = strip_cr(read_file(dir_ / "stderr.txt"));
        return r;
    }
    std::string file(const std::string& name) { return read_file(dir_ / name); }
    void put(const std::string& name, const std::string& text) { write_file(dir_ / name, text); }
    bool exists(const std::string& name) { return fs::exists(dir_ / name); }

    fs::path dir_;
};

const char* const kBanner = "KIVO: dictionary reversal, version 2.1 of Mar 09 1995\n"
                            "One of the YX programs for the analysis of standard-format text\n";

TEST_F(KivoRun, DefaultsReverseDefinitionsWithSummary) {
    Result r = run("-o out.txt small.sfm");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("out.txt"), crlf("\\w fruit; tree;wood\n\\d apple\n\n"
                                    "\\w noise of a dog\n\\d bark\n\n"
                                    "\\w cover of a tree\n\\d bark\n\n"
                                    "\\w animal\n\\d cat\n\n"
                                    "\\w animal\n\\d dog\n\n"));
    EXPECT_EQ(r.err, std::string(kBanner) +
                         "    4 records selected,     5 records written\n4 Records in\n5 Records out\n");
}

// Answer files and what they make of the small dictionary.
struct Reversal {
    const char* name;
    const char* answers;
    const char* output;
    const char* summary; // the last two lines on standard error
};

TEST_F(KivoRun, AnswerFilesShapeTheReversal) {
    const Reversal cases[] = {
        {"divider, before and after fields, field order, no blank lines",
         "\\drev \\w 59\n\\b \\d \\p\n\\a \\x\n\\ford \\p \\w\n\\sort 0 0 0\n",
         "\\p n\n\\w fruit\n\\d apple\n\\x An apple a day.\n"
         "\\p n\n\\w tree\n\\d apple\n\\x An apple a day.\n"
         "\\p n\n\\w wood\n\\d apple\n\\x An apple a day.\n"
         "\\p v\n\\w noise of a dog\n\\d bark\n\\x The dog barks.\n"
         "\\p v\n\\w cover of a tree\n\\d bark\n"
         "\\p n\n\\w animal\n\\d cat\n"
         "\\p n\n\\w animal\n\\d dog\n\\x A dog and a cat.\n",
         "4 Records in\n7 Records out\n"},
        {"key range on the head word",
         "\\rkey \\w\n\\rsel\n\\l b\n\\h cat\n",
         "\\w noise of a dog\n\\d bark\n\n\\w cover of a tree\n\\d bark\n\n"
         "\\w animal\n\\d cat\n\n",
         "2 Records in\n3 Records out\n"},
        {"field tests: part of speech n and not the word apple",
         "\\rsel\n\\s 0 \\p n\n\\s 2 \\w apple\n",
         "\\w animal\n\\d cat\n\n\\w animal\n\\d dog\n\n",
         "2 Records in\n2 Records out\n"},
        {"no marker change, the examples reversed, blank lines kept and none added",
         "\\mcng\n\\drev \\x 0\n\\b \\w\n\\sort 0 0 -1\n",
         "\\x An apple a day.\n\n\\w apple\n\\x The dog barks.\n\\w bark\n"
         "\\x A dog and a cat.\n\\w dog\n",
         "4 Records in\n3 Records out\n"},
    };
    for (const Reversal& c : cases) {
        put("t.ans", c.answers);
        Result r = run("-a t.ans -o out.txt small.sfm", "y\n");
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        EXPECT_EQ(strip_cr(file("out.txt")), c.output) << c.name;
        EXPECT_TRUE(r.err.ends_with(c.summary)) << c.name << "\n" << r.err;
    }
}

TEST_F(KivoRun, ReplaceQuestionAnsweredBothWays) {
    put("out.txt", "old\n");
    Result no = run("-s -o out.txt small.sfm", "\nother.txt\n");
    EXPECT_EQ(no.status, 0);
    EXPECT_EQ(no.err, "out.txt exists! Replace it [No]? Output file? ");
    EXPECT_EQ(file("out.txt"), "old\n");
    EXPECT_TRUE(file("other.txt").starts_with(crlf("\\w fruit; tree;wood\n")));

    Result yes = run("-s -o out.txt small.sfm", "ye\n");
    EXPECT_EQ(yes.status, 0);
    EXPECT_EQ(file("out.txt"), file("other.txt"));

    // At the end of input the file is never replaced, and no other name comes.
    put("out.txt", "old\n");
    Result end = run("-s -o out.txt small.sfm");
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(file("out.txt"), "old\n");
}

TEST_F(KivoRun, AnswerFileAskedAgainAndRejectedWithErrors) {
    put("good.ans", "\\sort 0 0 0\n");
    Result again = run("-s -a missing.ans -o out.txt small.sfm", "good.ans\n");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "missing.ans not found\nAnswer file (<ENTER> for none)? ");
    EXPECT_TRUE(strip_cr(file("out.txt")).starts_with("\\w fruit; tree;wood\n\\d apple\n\\w noise"));

    put("bad.ans", "\\sort 0 x 0\n\\drev \\w\n");
    Result bad = run("-s -a bad.ans -o out2.txt small.sfm");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "Missing number after \\so\nMissing number after \\so\nUnrecognized symbol: x\n"
                       "Missing number after \\dr\nA problem occured in processing bad.ans.\n");
    EXPECT_FALSE(exists("out2.txt"));
}

TEST_F(KivoRun, CommandLineFormsAndUsage) {
    const std::string usage = "Usage: kivo options infile1 infile2....\nOptions are:\n"
                              "  -a ansfile      (answer file name)\n"
                              "  -o outfile      (output file name)\n"
                              "  -f fontfile     (compiled font file name)\n"
                              "  -s              (silent operation)\n"
                              "  -i infiles      (file containing list of input files)\n";
    Result help = run("?");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, usage);
    Result unknown = run("-x small.sfm");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, std::string(kBanner) + "Unrecognized command line option -x\n" + usage);

    // Capital options and long option words; the list file and the names after it.
    put("list.txt", "small.sfm\n  small.sfm\t\n");
    run("-s -o once.txt small.sfm");
    Result listed = run("-S -Output out.txt -i list.txt small.sfm");
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    EXPECT_EQ(strip_cr(file("out.txt")).size(), 3 * strip_cr(file("once.txt")).size());
}

TEST_F(KivoRun, EmptyInputAndPromptsWithoutArguments) {
    put("empty.sfm", "");
    Result r = run("-o out.txt empty.sfm");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(file("out.txt"), "");
    EXPECT_EQ(r.err, std::string(kBanner) +
                         "    0 records selected,     0 records written\n0 Records in\n0 Records out\n");

    // Without arguments: the answer file, the output file, the font file, the input file.
    Result asked = run("", "\nout2.txt\n\nsmall.sfm\n");
    EXPECT_EQ(asked.status, 0) << asked.err;
    EXPECT_TRUE(asked.err.starts_with(std::string(kBanner) +
                                      "Answer file (<ENTER> for none)? Output file [screen:]? "
                                      "Compiled font file? Input file? "))
        << asked.err;
    EXPECT_TRUE(strip_cr(file("out2.txt")).starts_with("\\w fruit; tree;wood\n"));
}

TEST_F(KivoRun, PagesHeadersAndSecondOutput) {
    // Output 1 paged with 4 lines a page and a two-line header; output 2 unpaged, with its
    // header once after "\\id ".
    put("t.ans", "\\out 0 paged.txt \\w \\c \\r 79 0 4 0 0\n\\h Page\nhead\n"
                 "\\out 1 plain.txt \\w \\c \\r 79 0 0 0 0\n\\h Reversed small dictionary\n"
                 "\\rsel\n\\s 0 \\w cat\n\\s 0 \\w dog\n\\sort 0 0 0\n");
    Result r = run("-s -a t.ans small.sfm");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(strip_cr(file("paged.txt")), "Page\nhead\n\\w animal\n\\d cat\n"
                                           "\fPage\nhead\n\\w animal\n\\d dog\n\f");
    EXPECT_EQ(file("plain.txt"), crlf("\\id Reversed small dictionary\n\\w animal\n\\d cat\n"
                                      "\\w animal\n\\d dog\n"));

    // Standard output gets the same bytes as a file.
    put("t.ans", "\\rsel\n\\s 0 \\w cat\n");
    Result out = run("-s -a t.ans -o - small.sfm");
    EXPECT_EQ(out.out, crlf("\\w animal\n\\d cat\n\n"));
    Result con = run("-s -a t.ans -o CON small.sfm");
    EXPECT_EQ(con.out, out.out);
}

TEST_F(KivoRun, FailedWriteEndsWithStatusOneAndKeepsTheOldFile) {
    // The write fails as a write-protected disk would; the DOS prompt is answered "Fail".
    std::string fault = "YX_FAULT='write:C:" + dir_.string() + "/*.*:allow=f'";
    Result fresh = run("-s -o new.txt small.sfm", "F", fault);
    EXPECT_EQ(fresh.status, 1);
    EXPECT_TRUE(fresh.err.ends_with("Error writing output file new.txt\n")) << fresh.err;
    EXPECT_FALSE(exists("new.txt"));

    put("old.txt", "old\n");
    Result over = run("-s -o old.txt small.sfm", "y\nF", fault);
    EXPECT_EQ(over.status, 1);
    EXPECT_TRUE(over.err.ends_with("Error writing output file old.txt\n")) << over.err;
    EXPECT_EQ(file("old.txt"), "old\n");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) files += entry.is_regular_file();
    EXPECT_EQ(files, 5u); // small.sfm, old.txt and the three files of the run: no temporary left
}

TEST_F(KivoRun, DeviceNamesAreWrittenWithoutTheReplaceQuestion) {
    put("t.ans", "\\rsel\n\\s 0 \\w cat\n");
    put("prn.out", "");
    Result r = run("-s -a t.ans -o PRN: small.sfm", "", "YX_PRINTER=prn.out");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(file("prn.out"), crlf("\\w animal\n\\d cat\n\n"));
}

} // namespace
