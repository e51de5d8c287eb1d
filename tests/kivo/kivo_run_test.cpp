// End-to-end runs of the real kivo program on small fixtures: the bytes it writes, its
// messages and its exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using test_support::crlf;
using test_support::strip_cr;

// The words of a command line, split at blanks.
std::vector<std::string> words(const std::string& args) {
    std::vector<std::string> out;
    std::istringstream in(args);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// kivo with the words of `args`, on the headless display.
test_support::Program kivo(const fs::path& dir, const std::string& args,
                           std::vector<std::string> env = {}) {
    test_support::Program p{.argv = {YX_BIN_DIR "/kivo"}};
    for (std::string& w : words(args))
        p.argv.push_back(std::move(w));
    p.env = {"YX_DISPLAY=headless"};
    p.env.insert(p.env.end(), env.begin(), env.end());
    p.cwd = dir;
    return p;
}

struct Result {
    int status = -1;
    std::string out; // standard output
    std::string err; // standard error, without CR
};

// A fresh directory with the small dictionary; kivo runs there with `args`, reading `input` on
// standard input.
class KivoRun : public testing::Test {
protected:
    void SetUp() override { dir_.copy_in(fs::path(YX_SOURCE_DIR) / "tests/kivo/data/small.sfm"); }

    Result run(const std::string& args, const std::string& input = "",
               std::vector<std::string> env = {}) {
        test_support::Program p = kivo(dir_.path(), args, std::move(env));
        p.input = input;
        const test_support::Outcome o = test_support::run(p);
        raw_err_ = o.err;
        return {o.status, o.out, strip_cr(o.err)};
    }
    std::string file(const std::string& name) { return dir_.read(name); }
    void put(const std::string& name, const std::string& text) { dir_.write(name, text); }
    bool exists(const std::string& name) { return dir_.exists(name); }

    test_support::ScratchDir dir_;
    std::string raw_err_; // standard error of the last run as written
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
    EXPECT_EQ(r.err,
              std::string(kBanner) +
                  "    4 records selected,     5 records written\n4 Records in\n5 Records out\n");
}

// Answer files and what they make of the small dictionary.
struct Reversal {
    const char* name;
    const char* answers;
    const char* output;
    const char* summary; // the last two lines on standard error
};

TEST_F(KivoRun, LastFieldWithoutALineEndStaysOnItsOwnLine) {
    // The input ends without a line end; the field it cuts short is not the last one written.
    put("nonl.sfm", "\\lx one\n\\ps n\n\\ge first\n\n\\lx two\n\\ps v\n\\ge other");
    const std::string ans = "\\mcng \\lx \\hdi \\ge \\lx\n\\drev \\lx 59\n\\b \\hdi \\ps\n";
    put("clean.ans", ans);
    put("asis.ans", ans + "\\sort 0 0 -1\n");
    for (const char* name : {"clean.ans", "asis.ans"}) {
        const std::string out_name = std::string(name) + ".out";
        Result r = run(std::string("-s -a ") + name + " -o " + out_name + " nonl.sfm");
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string out = strip_cr(file(out_name));
        EXPECT_NE(out.find("\\lx other\n\\hdi two\n\\ps v\n"), std::string::npos) << name << out;
    }
}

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
        {"key range on the head word", "\\rkey \\w\n\\rsel\n\\l b\n\\h cat\n",
         "\\w noise of a dog\n\\d bark\n\n\\w cover of a tree\n\\d bark\n\n"
         "\\w animal\n\\d cat\n\n",
         "2 Records in\n3 Records out\n"},
        {"field tests: part of speech n and not the word apple",
         "\\rsel\n\\s 0 \\p n\n\\s 2 \\w apple\n", "\\w animal\n\\d cat\n\n\\w animal\n\\d dog\n\n",
         "2 Records in\n2 Records out\n"},
        {"an empty header is no header, and the field after it is read",
         "\\out 1 x.txt \\w \\c \\r 79 0 0 0 0\n\\h\n\\sort 0 0 0\n",
         "\\w fruit; tree;wood\n\\d apple\n\\w noise of a dog\n\\d bark\n"
         "\\w cover of a tree\n\\d bark\n\\w animal\n\\d cat\n\\w animal\n\\d dog\n",
         "4 Records in\n5 Records out\n"},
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

    // "screen:" means the screen for output 1 only: output 2 of that name is a file, asked
    // about like any other.
    put("screen:", "old\n");
    put("two.ans", "\\out 1 - \\w \\c \\r 79 0 0 0 0\n\\out 1 screen: \\w \\c \\r 79 0 0 0 0\n");
    Result second = run("-s -a two.ans small.sfm", "n\nthree.txt\n");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "screen: exists! Replace it [No]? Output file? ");
    EXPECT_EQ(file("screen:"), "old\n");
    EXPECT_EQ(file("three.txt"), second.out);
}

TEST_F(KivoRun, AnswerFileAskedAgainAndRejectedWithErrors) {
    put("good.ans", "\\sort 0 0 0\n");
    Result again = run("-s -a missing.ans -o out.txt small.sfm", "good.ans\n");
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "missing.ans not found\nAnswer file (<ENTER> for none)? ");
    EXPECT_TRUE(
        strip_cr(file("out.txt")).starts_with("\\w fruit; tree;wood\n\\d apple\n\\w noise"));

    put("bad.ans", "\\sort 0 x 0\n\\drev \\w\n");
    Result bad = run("-s -a bad.ans -o out2.txt small.sfm");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err,
              "Missing number after \\so\nMissing number after \\so\nUnrecognized symbol: x\n"
              "Missing number after \\dr\nA problem occured in processing bad.ans.\n");
    EXPECT_FALSE(exists("out2.txt"));

    // ".ASK" in the answer file: the output name is asked for with "screen:" offered, the font
    // file without a name offered.
    put("ask.ans", "\\out 1 .ASK \\w \\c \\r 79 0 0 0 0\n\\fnt .ASK\n");
    Result ask = run("-s -a ask.ans small.sfm", "asked.txt\n\n");
    EXPECT_EQ(ask.status, 0) << ask.err;
    EXPECT_EQ(ask.err, "Output file [screen:]? Compiled font file? ");
    EXPECT_TRUE(strip_cr(file("asked.txt")).starts_with("\\w fruit; tree;wood\n"));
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

    // The option walk stops at the first name: "-o" and "x.txt" after it are input names.
    Result late = run("-s -o - small.sfm -o x.txt");
    EXPECT_EQ(late.status, 0) << late.err;
    EXPECT_TRUE(late.err.starts_with("cannot open -o for input\n")) << late.err;
    EXPECT_EQ(strip_cr(late.out), strip_cr(file("once.txt")));
    EXPECT_FALSE(exists("x.txt"));
    // A list file that cannot be opened is reported and the run goes on with the other names.
    Result nolist = run("-s -i nolist.txt -o - small.sfm");
    EXPECT_EQ(nolist.status, 0);
    EXPECT_EQ(nolist.err, "Can't open file nolist.txt\n");
    EXPECT_EQ(strip_cr(nolist.out), strip_cr(file("once.txt")));
    // A value missing at the end leaves it unset: no input names, so the input is asked for,
    // and at the end of input the run ends with status 1.
    Result unset = run("-s -o");
    EXPECT_EQ(unset.status, 1);
    EXPECT_TRUE(unset.err.starts_with("Input file? ")) << unset.err;
}

TEST_F(KivoRun, EmptyInputAndPromptsWithoutArguments) {
    put("empty.sfm", "");
    Result r = run("-o out.txt empty.sfm");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(file("out.txt"), "");
    EXPECT_EQ(r.err,
              std::string(kBanner) +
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

    // A form feed in a field is not copied: the text after it starts a new page. Spacing 1
    // adds a newline after every piece that holds newlines.
    put("ff.sfm", "\\w a\n\\d x\fy\n\n\\w b\n\\d z\n");
    put("ff.ans", "\\out 0 ff.txt \\w \\c \\r 79 0 60 1 0\n\\h H\n\\sort 0 0 0\n");
    Result ff = run("-s -a ff.ans ff.sfm");
    EXPECT_EQ(ff.status, 0) << ff.err;
    EXPECT_EQ(strip_cr(file("ff.txt")), "H\n\\w x\n\fH\ny\n\n\\d a\n\n\\w z\n\n\\d b\n\n\f");

    // Standard output gets the same bytes as a file.
    put("t.ans", "\\rsel\n\\s 0 \\w cat\n");
    Result out = run("-s -a t.ans -o - small.sfm");
    EXPECT_EQ(out.out, crlf("\\w animal\n\\d cat\n\n"));
    Result con = run("-s -a t.ans -o CON small.sfm");
    EXPECT_EQ(con.out, out.out);
}

TEST_F(KivoRun, FailedWriteEndsWithStatusOneAndKeepsTheOldFile) {
    // The write fails as a write-protected disk would; the DOS prompt is answered "Fail".
    std::string fault = "YX_FAULT=write:C:" + dir_.path().string() + "/*.*:allow=f";
    Result fresh = run("-s -o new.txt small.sfm", "F", {fault});
    EXPECT_EQ(fresh.status, 1);
    EXPECT_TRUE(fresh.err.ends_with("Error writing output file new.txt\n")) << fresh.err;
    EXPECT_FALSE(exists("new.txt"));

    put("old.txt", "old\n");
    Result over = run("-s -o old.txt small.sfm", "y\nF", {fault});
    EXPECT_EQ(over.status, 1);
    EXPECT_TRUE(over.err.ends_with("Error writing output file old.txt\n")) << over.err;
    EXPECT_EQ(file("old.txt"), "old\n");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 2u); // small.sfm and old.txt: no temporary file left
}

TEST_F(KivoRun, DeviceNamesAreWrittenWithoutTheReplaceQuestion) {
    put("t.ans", "\\rsel\n\\s 0 \\w cat\n");
    put("prn.out", "");
    Result r = run("-s -a t.ans -o PRN: small.sfm", "", {"YX_PRINTER=prn.out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(file("prn.out"), crlf("\\w animal\n\\d cat\n\n"));
}

TEST_F(KivoRun, PrinterDescriptionAndPrinterFontByteForByte) {
    // DOT24.PRT starts the printer (ESC @, ESC t 1), sets the line spacing (ESC 3 30) and the
    // pitch (DC2 ESC P); its font 1 (DOT24.FNT) is selected with ESC F ESC 5 ESC W 0 and
    // prints "é" as code page 437 byte 82h. The device of the description is PRN.
    put("cafe.sfm", "\\w caf\xc3\xa9\n\\d coffee\n\n\\w th\xc3\xa9\n\\d tea\n");
    put("prn.out", "");
    Result r = run("-f DOT24.FNT -o DOT24: cafe.sfm", "", {"YX_PRINTER=prn.out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kBanner) +
                         "Loading font " YX_BIN_DIR "/DOT24.FNT\n"
                         "    2 records selected,     2 records written\n2 Records in\n"
                         "2 Records out\n");
    // ESC @, ESC t 1; ESC 3 30; DC2 ESC P; ESC F, ESC 5, ESC W 0.
    const std::string start = std::string("\x1b@\x1bt\x01") + "\x1b" + "3\x1e" + "\x12\x1bP" +
                              "\x1b" + "F\x1b" + "5\x1bW" + std::string(1, '\0');
    EXPECT_EQ(file("prn.out"),
              start + "\\w coffee\r\n\\d caf\x82\r\n\r\n\\w tea\r\n\\d th\x82\r\n\r\n");

    // A font file that cannot be found is asked for again; an empty reply goes on without one.
    put("prn.out", "");
    Result again = run("-s -f missing.fnt -o PLAIN: cafe.sfm", "\n", {"YX_PRINTER=prn.out"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err, "Font file was not found\nCompiled font file? ");
    EXPECT_EQ(file("prn.out"), crlf("\\w coffee\n\\d caf\xc3\xa9\n\n\\w tea\n\\d th\xc3\xa9\n\n"));
}

TEST_F(KivoRun, FullDiskIsExchangedForAnotherFile) {
    // Drive D: has room for the first 52 bytes only; the piece that does not fit, and all
    // that follows, go to the file named next.
    fs::create_directories(dir_ / "d");
    fs::create_directories(dir_ / "e");
    std::string drives = "YX_DRIVES=C=/;D=" + dir_.path().string() + "/d,free=60";
    Result r = run("-s -o D:one.txt small.sfm", "e/two.txt\n", {drives});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Output file full! Need another to continue.\nOutput file? ");
    EXPECT_EQ(file("d/one.txt"), crlf("\\w fruit; tree;wood\n\\d apple\n\n\\w noise of a dog\n"));
    EXPECT_EQ(file("e/two.txt"), crlf("\\d bark\n\n\\w cover of a tree\n\\d bark\n\n"
                                      "\\w animal\n\\d cat\n\n\\w animal\n\\d dog\n\n"));

    // With no other name at the end of input the run ends with status 1, as a failed write
    // does: the part written is not left as the file.
    Result end = run("-s -o D:three.txt small.sfm", "", {drives});
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(end.err.starts_with("Output file full! Need another to continue.\nOutput file? "))
        << end.err;
    EXPECT_FALSE(exists("d/three.txt"));

    // The printer fonts stay loaded in the file that takes over: "Loading font" comes once.
    Result fonts = run("-f PC437.FNT -o D:four.txt small.sfm", "e/five.txt\n", {drives});
    EXPECT_EQ(fonts.status, 0) << fonts.err;
    std::size_t first = fonts.err.find("Loading font");
    EXPECT_NE(first, std::string::npos) << fonts.err;
    EXPECT_EQ(fonts.err.find("Loading font", first + 1), std::string::npos) << fonts.err;
    EXPECT_NE(fonts.err.find("Output file full!"), std::string::npos) << fonts.err;
    EXPECT_TRUE(exists("e/five.txt"));
}

// Runs kivo in `dir` and answers its prompts one by one: standard error is read up to the
// k-th `prompt`, `at_prompt(k)` is called while kivo waits for its reply, then an empty line is
// given. Returns the exit status.
int run_prompted(const fs::path& dir, const std::string& args, const std::string& env,
                 const std::string& prompt, int replies,
                 const std::function<void(int)>& at_prompt) {
    test_support::Program p = kivo(dir, args, {env});
    p.input_pipe = true;
    test_support::Child child(p);
    std::size_t from = 0;
    for (int k = 1; k <= replies; ++k) {
        std::size_t at = std::string::npos;
        // kivo may end without asking.
        child.wait_until([&] {
            at = child.err_so_far().find(prompt, from);
            return at != std::string::npos || !child.running();
        });
        if (at == std::string::npos) break;
        from = at + prompt.size();
        at_prompt(k);
        if (!child.send("\n")) break;
    }
    child.close_input();
    return child.finish().status;
}

TEST_F(KivoRun, MountNextFormBeforeEachPage) {
    put("t.ans", "\\out 0 paged.txt \\w \\c \\r 79 0 4 0 1\n\\h Page\n"
                 "\\rsel\n\\s 0 \\w cat\n\\s 0 \\w dog\n\\sort 0 0 0\n");
    Result r = run("-s -a t.ans small.sfm", "\n\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "Mount next form. Press <ENTER>Mount next form. Press <ENTER>");
    EXPECT_EQ(strip_cr(file("paged.txt")),
              "Page\n\\w animal\n\\d cat\n\\w animal\n\fPage\n\\d dog\n\f");

    // On a printer, the page before has been sent when the next form is asked for.
    put("prn.ans", "\\out 0 PRN \\w \\c \\r 79 0 4 0 1\n\\h Page\n"
                   "\\rsel\n\\s 0 \\w cat\n\\s 0 \\w dog\n\\sort 0 0 0\n");
    put("prn.out", "");
    std::string sent_before_second;
    int status = run_prompted(dir_.path(), "-s -a prn.ans small.sfm", "YX_PRINTER=prn.out",
                              "Mount next form. Press <ENTER>", 2, [&](int k) {
                                  if (k == 2) sent_before_second = file("prn.out");
                              });
    EXPECT_EQ(status, 0);
    std::string printed = file("prn.out");
    ASSERT_NE(printed.find('\f'), std::string::npos) << printed;
    EXPECT_EQ(sent_before_second, printed.substr(0, printed.find('\f') + 1));
}

TEST_F(KivoRun, ProgressLineEveryTwentySelectedRecords) {
    std::string many;
    for (int i = 1; i <= 45; ++i)
        many += "\\w w" + std::to_string(i) + "\n\\d d" + std::to_string(i) + "\n\n";
    // The last five records have no definition: selected, but nothing is written for them.
    for (int i = 1; i <= 5; ++i)
        many += "\\w alone" + std::to_string(i) + "\n\n";
    put("many.sfm", many);
    Result r = run("-o - many.sfm");
    EXPECT_EQ(r.status, 0) << r.err;
    // Standard error as written: CR LF line ends, and a lone CR after each progress line.
    EXPECT_EQ(raw_err_,
              crlf(std::string(kBanner) + "   20 records selected,    20 records written\r"
                                          "   40 records selected,    40 records written\r"
                                          "   50 records selected,    45 records written\n"
                                          "50 Records in\n45 Records out\n"));
}

TEST_F(KivoRun, ScreenFontGivenWithMinusFShowsTheOutputOnTheScreen) {
    // A screen font turns the output to the screen whatever -o says; no file is written.
    put("keys.txt", "key enter\n");
    Result r = run("-s -f PHONETIC.CHR -o out.txt small.sfm", "",
                   {"YX_MACHINE=mda", "YX_SCRIPT=keys.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(exists("out.txt"));
    EXPECT_EQ(r.out, "");
}

TEST_F(KivoRun, ExampleDictionaryTurnedRoundWithItsAnswerFile) {
    // examples/hdi.ans: glosses become head words, cut at ";"; each carries the Hdi word (now
    // \hdi) and the part of speech from before it and the French gloss after it, in the order
    // \lx \ps \hdi \dn.
    for (const char* name : {"hdi.ans", "hdi.db.sfm"})
        dir_.copy_in(fs::path(YX_SOURCE_DIR) / "examples" / name);
    Result r = run("-a hdi.ans -o finder.sfm hdi.db.sfm");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.ends_with("1682 Records in\n2121 Records out\n")) << r.err;
    std::string finder = strip_cr(file("finder.sfm"));
    EXPECT_TRUE(finder.starts_with("\\lx [verbal plural marker]\n\\ps gram\n\\hdi -a-\n"
                                   "\\dn [marque du pluriel verbal]\n\n"
                                   "\\lx run\n\\ps v unsp\n\\hdi b\xc9\x99\xcc\x80rzl\xc3\xa0\n"
                                   "\\dn couler; gicler (sang)\n\n"))
        << finder.substr(0, 400);
    // "\ge break; tear" gives two records with the same carried fields.
    EXPECT_NE(finder.find("\\lx break\n\\ps v.tr\n\\hdi \xc9\x93l\xc3\xa0\n\\dn briser; casser\n\n"
                          "\\lx tear\n\\ps v.tr\n\\hdi \xc9\x93l\xc3\xa0\n\\dn briser; casser\n\n"),
              std::string::npos);
}

TEST_F(KivoRun, LoneDashReadsTheDictionaryFromStandardInput) {
    Result r = run("-s -o out.txt -", file("small.sfm"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(strip_cr(file("out.txt")).starts_with("\\w fruit; tree;wood\n\\d apple\n\n"));
}

TEST_F(KivoRun, AnswerFileErrorsEndTheRunBeforeAnyOutput) {
    struct Bad {
        const char* answers;
        const char* messages;
    };
    const Bad cases[] = {
        // A number missing at the very end of the file is a missing number too.
        {"\\sort 0 0", "Missing number after \\so\n"},
        // Marker kinds outside 1..6: the kind's own character code is still read.
        {"\\inp 81 0 3 \\p 3 \\d\n", "Invalid marker kind after \\in\n"},
        {"\\inp 81 7 65 3 \\p 3 \\d\n", "Invalid marker kind after \\in\n"},
        // A second pair of markers on the next line starts with a marker where a field is due.
        {"\\mcng \\d \\w\n\\e \\f\n", "Unrecognized symbol: \\e\n"},
        {"sort 0 0 0\n", "First character of t.ans must be \\\nUnrecognized symbol: sort\n"},
    };
    for (const Bad& c : cases) {
        put("t.ans", c.answers);
        Result r = run("-s -a t.ans -o out.txt small.sfm");
        EXPECT_EQ(r.status, 1) << c.answers;
        EXPECT_EQ(r.err, std::string(c.messages) + "A problem occured in processing t.ans.\n")
            << c.answers;
        EXPECT_FALSE(exists("out.txt")) << c.answers;
    }

    // A key size too small to hold a word is replaced by the default, with a word about it.
    put("t.ans", "\\inp 1 3 \\w 3 \\p 3 \\d\n");
    Result small = run("-s -a t.ans -o out.txt small.sfm");
    EXPECT_EQ(small.status, 0) << small.err;
    EXPECT_EQ(small.err, "Maximum key size 1 too small; 81 used\n");
    EXPECT_TRUE(strip_cr(file("out.txt")).starts_with("\\w fruit; tree;wood\n"));
}

// Runs kivo in `dir` with a terminal of its own (a pseudo-terminal in raw mode) on which
// `keys` were typed before it started; standard input is `input_file`. Returns the exit status;
// standard error is kept in `err`.
int run_on_terminal(const fs::path& dir, const std::string& args, const std::string& input_file,
                    const std::string& keys, std::string& err) {
    test_support::Program p = kivo(dir, args);
    p.input_file = dir / input_file;
    p.terminal = test_support::Terminal{
        .input = false, .output = false, .error = false, .raw = true, .typed = keys};
    const test_support::Outcome o = test_support::run(p);
    err = o.err;
    return o.status;
}

TEST_F(KivoRun, KeysDuringTheRunComeFromTheTerminalNotFromStandardInput) {
    // Enough records for the keyboard to be polled while writing; the dictionary is standard
    // input, so only the terminal can give keys.
    std::string many;
    for (int i = 1; i <= 200; ++i)
        many += "\\w w" + std::to_string(i) + "\n\\d d" + std::to_string(i) + "\n\n";
    put("many.sfm", many);
    std::string err;
    ASSERT_EQ(run_on_terminal(dir_.path(), "-s -o all.txt -", "many.sfm", "", err), 0) << err;
    std::string all = file("all.txt");
    EXPECT_TRUE(all.ends_with(crlf("\\w d200\n\\d w200\n\n")));

    // Ctrl-S holds the output until the next key: the run does not end while no key comes,
    // and goes on to the end after one.
    {
        test_support::Program p = kivo(dir_.path(), "-s -o paused.txt -");
        p.input_file = dir_ / "many.sfm";
        p.terminal = test_support::Terminal{
            .input = false, .output = false, .error = false, .raw = true, .typed = "\x13"};
        test_support::Child held(p);
        ASSERT_TRUE(held.started());
        EXPECT_FALSE(held.wait_until([&] { return !held.running(); }, 1.5)) << "not held";
        EXPECT_NE(file("paused.txt"), all);
        ASSERT_TRUE(held.type("x"));
        const test_support::Outcome r = held.finish();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(file("paused.txt"), all);
    }

    // Ctrl-C ends the run with status 1; no output file is left behind.
    EXPECT_EQ(run_on_terminal(dir_.path(), "-s -o stopped.txt -", "many.sfm", "\x03", err), 1);
    EXPECT_FALSE(exists("stopped.txt"));

    // Ctrl-C while replacing a file (the replace question answered on standard input): the
    // old file stays as it was and no temporary file is left.
    put("old.txt", "old\n");
    put("yes.txt", "y\n");
    EXPECT_EQ(run_on_terminal(dir_.path(), "-s -o old.txt many.sfm", "yes.txt", "\x03", err), 1);
    EXPECT_EQ(file("old.txt"), "old\n");
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir_.path()))
        files += entry.is_regular_file();
    EXPECT_EQ(files, 6u); // small, many, all, paused, old, yes
}

TEST_F(KivoRun, DebugHeapFindsNoBlockLeftAtTheEnd) {
    // Every field that allocates: sequence, key range, field tests, lists, divided heads.
    put("full.ans", "\\cseq 1 0\n\\m a b c d e f g h i j k l m n o p q r s t u v w x y z\n"
                    "\\rkey \\w\n\\rsel\n\\l b\n\\h d\n\\s 0 \\p n\n\\s 2 \\w apple\n"
                    "\\ford \\w \\d\n\\drev \\w 59\n\\b \\d \\p\n\\a \\x\n\\fsel 1\n\\f \\w\n");
    for (const char* args : {"-s -o a.txt small.sfm", "-s -a full.ans -o b.txt small.sfm"}) {
        Result r = run(args, "", {"YX_HEAP_TAGS=1"});
        EXPECT_EQ(r.status, 0) << args;
        EXPECT_EQ(r.err, "") << args;
    }
    EXPECT_EQ(strip_cr(file("b.txt")), "\\w animal\n\\d cat\n\\p n\n\n");
}

TEST_F(KivoRun, AllocationFailuresGivenAtStartAreSeen) {
    // Failing allocations, and a heap budget too small for the start-up probe.
    for (const char* env : {"YX_HEAP_FAIL=1-", "YX_HEAP=10000"}) {
        Result r = run("-s -o a.txt small.sfm", "", {env});
        EXPECT_EQ(r.status, 1) << env;
        EXPECT_NE(strip_cr(r.err).find("Not enough memory to run kivo.\n"), std::string::npos)
            << env;
        EXPECT_FALSE(exists("a.txt")) << env;
    }
}

} // namespace
