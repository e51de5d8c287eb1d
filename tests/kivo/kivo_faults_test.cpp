// KIVO under faults and bad input, end to end: full disks, read faults, memory limits, odd
// answer files and dictionaries. Nothing may be lost, and no failure may end with status 0.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using test_support::file_names;
using test_support::read_file;
using test_support::strip_cr;
using test_support::write_file;

struct Result {
    int status = -1; // exit status; 128 + N after signal N; -1 when the deadline passed
    std::string out; // standard output
    std::string err; // standard error, without CRs
};

// Runs `program` on the headless display with `env` added.
Result run_program(test_support::Program program) {
    program.env.insert(program.env.begin(), "YX_DISPLAY=headless");
    const test_support::Outcome o = test_support::run(program);
    return {o.status, o.out, strip_cr(o.err)};
}

// Runs `argv` in `dir` with `input` on standard input and `env` added; ends it after
// `seconds`.
Result run_in(const fs::path& dir, std::vector<std::string> argv, const std::string& input,
              std::vector<std::string> env, double seconds = 60) {
    return run_program({.argv = std::move(argv),
                        .env = std::move(env),
                        .cwd = dir,
                        .input = input,
                        .deadline_seconds = seconds});
}

const std::string kKivo = YX_BIN_DIR "/kivo";

// `count` records "\w wNNNNN", "\d dNNNNN" and a blank line: 24 bytes each when reversed and
// written with CR LF.
std::string numbered_records(int count) {
    std::string dict;
    char record[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(record, sizeof record, "\\w w%05d\n\\d d%05d\n\n", i, i);
        dict += record;
    }
    return dict;
}

// A scratch directory with the small dictionary.
class KivoFaults : public testing::Test {
protected:
    void SetUp() override { dir_.copy_in(fs::path(YX_SOURCE_DIR) / "tests/kivo/data/small.sfm"); }

    Result kivo(std::vector<std::string> args, const std::string& input = "",
                const std::vector<std::string>& env = {}) {
        args.insert(args.begin(), kKivo);
        return run_in(dir_.path(), args, input, env);
    }
    std::string file(const std::string& name) { return dir_.read(name); }
    void put(const std::string& name, const std::string& text) { dir_.write(name, text); }
    bool exists(const std::string& name) { return dir_.exists(name); }
    std::vector<std::string> files() { return file_names(dir_.path()); }

    test_support::ScratchDir dir_;
};

TEST_F(KivoFaults, FullDiskWithoutANextFileKeepsTheOldFileWhole) {
    // Drive D: has room for the first 52 bytes only. With no other name given, the run ends
    // with status 1: an old file stays as it was, a new file is not left half written, and no
    // temporary file stays behind. Output 2 is held back the same way.
    fs::create_directories(dir_ / "d");
    const std::string drives = "YX_DRIVES=C=/;D=" + dir_.path().string() + "/d,free=60";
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
        EXPECT_EQ(file_names(dir_ / "d"), std::vector<std::string>{"old.txt"});
        EXPECT_EQ(read_file(dir_ / "d/old.txt"), "old\n");
    }
}

TEST_F(KivoFaults, FreeSpaceIsTheExactFigure) {
    // 4150 records of 24 bytes on the disk each: 99,600 bytes fit in 100,000 free, which
    // counted in whole 32 KB clusters would be 98,304.
    put("many.sfm", numbered_records(4150));
    fs::create_directories(dir_ / "d");
    Result r = kivo({"-s", "-o", "D:out.txt", "many.sfm"}, "",
                    {"YX_DRIVES=C=/;D=" + dir_.path().string() + "/d,free=100000"});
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
            EXPECT_EQ(files(), (std::vector<std::string>{"old.txt", "small.sfm"}));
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
    put("in.sfm", dict);
    Result in = run_program({.argv = {kKivo, "-s", "-o", "in.sfm", "-"},
                             .cwd = dir_.path(),
                             .input_file = dir_ / "in.sfm"});
    EXPECT_EQ(in.status, 1);
    EXPECT_TRUE(in.err.starts_with("in.sfm is an input file; it cannot be the output\n")) << in.err;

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

TEST_F(KivoFaults, EveryAllocationThatFailsEndsTheRunWithAMessage) {
    // Allocation n fails, for every n until the run gets through: each ends with status 1 and
    // a message about memory, and leaves the old output as it was and no other file. The
    // answer file asks for most of what allocates: a sequence, key range, tests, field order,
    // divided heads, pages, headers and a second output.
    put("full.ans", "\\cseq 1 0\n\\m a b c d e f g h i j k l m n o p q r s t u v w x y z\n"
                    "\\rkey \\w\n\\rsel\n\\l b\n\\h d\n\\s 0 \\p n\n\\ford \\w \\d\n"
                    "\\drev \\w 59\n\\b \\d \\p\n\\a \\x\n"
                    "\\out 0 old.txt \\w \\c \\r 79 0 3 0 0\n\\h Page\n"
                    "\\out 1 two.txt \\w \\c \\r 79 0 0 0 0\n\\h Second\n");
    put("old.txt", "old\n");
    const std::vector<std::string> before = files();
    int n = 1;
    for (; n < 5000; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        Result r =
            kivo({"-a", "full.ans", "small.sfm"}, "y\n", {"YX_HEAP_FAIL=" + std::to_string(n)});
        if (r.status == 0) break;
        ASSERT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("memory"), std::string::npos) << r.err;
        EXPECT_EQ(file("old.txt"), "old\n");
        EXPECT_EQ(files(), before);
    }
    EXPECT_GT(n, 100); // the sweep reached the run, not just its start
}

TEST_F(KivoFaults, MemoryExhaustionEndsTheRunWithAMessage) {
    // One record of 30 MB: its copies (the record, the joined record written) do not fit in
    // 100 MB, whether a heap budget says so or the address space is limited. The sanitizers'
    // shadow memory fits in no address-space limit: a sanitizer build tries the budget only.
    std::string words;
    for (int i = 0; i < 6'000'000; ++i)
        words += "word ";
    put("big.sfm", "\\w head\n\\d " + words + "\n");
    put("old.txt", "old\n");
    std::vector<std::vector<std::string>> runs = {{kKivo, "-s", "-o", "old.txt", "big.sfm"}};
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YX_TEST_ADDRESS_SANITIZER
#endif
#endif
#if !defined(YX_TEST_ADDRESS_SANITIZER)
    runs.push_back({"prlimit", "--as=100000000", kKivo, "-s", "-o", "old.txt", "big.sfm"});
#endif
    for (const auto& args : runs) {
        SCOPED_TRACE(args[0]);
        Result r = run_in(dir_.path(), args, "y\n", {"YX_HEAP=100000000"});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.ends_with("\nOut of memory\n")) << r.err;
        EXPECT_TRUE(file("old.txt") == "old\n");
        EXPECT_EQ(files(), (std::vector<std::string>{"big.sfm", "old.txt", "small.sfm"}));
    }
}

TEST_F(KivoFaults, AnswerFilesAndListsThatCannotBeReadWholeAreRefused) {
    // A device that never ends, a regular file over the bound, and a read fault answered
    // Fail: each is reported and ends the run with status 1 (no hang: a short deadline).
    put("big.ans", "\\rsel\n" + std::string(2 << 20, ' ') + "\n");
    put("t.ans", "\\rsel\n\\s 0 \\w cat\n");
    struct Case {
        std::vector<std::string> args;
        std::string env;
        std::string said;
    } cases[] = {
        {{"-a", "/dev/zero", "small.sfm"},
         "",
         "Answer file /dev/zero is larger than 1048576 bytes\n"
         "A problem occured in processing /dev/zero.\n"},
        {{"-a", "big.ans", "small.sfm"}, "", "Answer file big.ans is larger than 1048576 bytes\n"},
        {{"-a", "t.ans", "small.sfm"},
         "YX_FAULT=read:t.ans:allow=f",
         "Error reading answer file t.ans\n"},
        {{"-i", "/dev/zero"},
         "",
         "File /dev/zero is larger than 1048576 bytes: no list of input files\n"},
        {{"-i", "t.ans"}, "YX_FAULT=read:t.ans:allow=f", "Error reading file t.ans\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.env);
        std::vector<std::string> args = {kKivo, "-s", "-o", "out.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<std::string> env;
        if (!c.env.empty()) env.push_back(c.env);
        Result r = run_in(dir_.path(), args, "f", env, 10);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_FALSE(exists("out.txt"));
    }
}

TEST_F(KivoFaults, CriticalErrorPromptTakesOneAnswerALine) {
    // A piped answer takes its line end with it: the next question gets the next line, asked
    // once.
    Result r = kivo({"-s", "-o", "out.txt", "small.sfm"}, "f\nnext.txt\n",
                    {"YX_FAULT=create:out.txt:count=1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Write protect error writing drive C\nAbort, Retry, Ignore, Fail?f\n"
                     "Unable to open output file out.txt\nOutput file? ");
    EXPECT_TRUE(strip_cr(file("next.txt")).starts_with("\\w fruit; tree;wood\n"));

    // At the end of the input the answer is Abort, asked once: what the exit routine still
    // writes fails without another question.
    for (const char* rule : {"write:out.txt", "write:C:"}) {
        SCOPED_TRACE(rule);
        Result end =
            kivo({"-s", "-o", "out.txt", "small.sfm"}, "", {std::string("YX_FAULT=") + rule});
        EXPECT_EQ(end.status, 1);
        EXPECT_EQ(end.err, "Write protect error writing drive C\nAbort, Retry, Ignore, Fail?\n");
        EXPECT_FALSE(exists("out.txt"));
    }
}

TEST_F(KivoFaults, ScreenFontsThatCannotBeLoadedGetTheScreenFontMessages) {
    // A font file that is neither font: the screen-font library's text for a file without the
    // compiled fonts' validity code, the printer-font library's for one with it. Then the
    // font file is asked for again; none is given, and the run goes on without one.
    const std::string damaged_printer_font = std::string("\x3e\x04\x01\x02", 4);
    struct Case {
        std::string bytes;
        std::string said;
    } cases[] = {
        {"not a font\xfe\x01", "File given was not a valid screen font file\n"},
        {"\xfe"
         "a\xfd" +
             std::string(30000, 'x'),
         "Not enough memory to load screen font file\n"},
        {damaged_printer_font, "Incorrect validity code on printer font file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        put("BAD.CHR", c.bytes);
        fs::remove(dir_ / "out.txt");
        Result r = kivo({"-s", "-f", "BAD.CHR", "-o", "out.txt", "small.sfm"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.said + "Compiled font file? ");
        EXPECT_TRUE(exists("out.txt"));
    }
}

TEST_F(KivoFaults, ABackslashInsideAWordIsNoMarker) {
    // With the default sequence the backslash is a word character: "a\b" is one word of the
    // definition, and "p\w" starts no record. After a space a backslash begins a marker.
    put("words.sfm", "\\w x\n\\d a\\b c\n\\d p\\w q\n\\d y \\z\n");
    Result r = kivo({"-s", "-o", "out.txt", "words.sfm"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(strip_cr(file("out.txt")), "\\w a\\b c\n\\d x\n\n\\w p\\w q\n\\d x\n\n"
                                         "\\w y \n\\d x\n\n");
}

TEST_F(KivoFaults, APrinterCommandThatFailsIsAWriteError) {
    // A command that stops reading (true, before a long output has gone through the pipe) and
    // one that ends with status 1 (false): a message and status 1, not a silent SIGPIPE or a
    // success. Whether false has ended before the output reaches the pipe (a broken pipe) or
    // after (its status, checked when the output closes) is a race: either message may come.
    // Output 2 on the printer is checked at the end of the run. A command that prints the job
    // (cat, to standard output here) is a success.
    put("many.sfm", numbered_records(20000));
    put("two.ans", "\\out 1 two.txt \\w \\c \\r 79 0 0 0 0\n\\out 1 PRN \\w \\c \\r 79 0 0 0 0\n");
    const std::string broken = "Error writing output file PRN\n";
    const std::string failed = "Error writing to the printer\n";
    struct Case {
        std::vector<std::string> args;
        std::string printer;
        std::vector<std::string> said; // one of these
    } cases[] = {
        {{"-s", "-o", "PRN", "many.sfm"}, "|true", {broken}},
        {{"-s", "-o", "PRN", "small.sfm"}, "|false", {broken, failed}},
        {{"-s", "-a", "two.ans", "small.sfm"}, "|false", {broken, failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer + " " + c.args.back());
        Result r = kivo(c.args, "", {"YX_PRINTER=" + c.printer});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(std::find(c.said.begin(), c.said.end(), r.err), c.said.end()) << r.err;
    }
    Result printed = kivo({"-s", "-o", "PRN", "small.sfm"}, "", {"YX_PRINTER=|cat"});
    EXPECT_EQ(printed.status, 0) << printed.err;
    EXPECT_TRUE(strip_cr(printed.out).starts_with("\\w fruit; tree;wood\n")) << printed.out;
}

TEST_F(KivoFaults, APrinterDescriptionThatCannotBeUsedIsAnError) {
    // BAD.PRT exists but is no description: the output BAD: is refused with a message and
    // asked for again, never written as a plain file named "BAD:".
    put("BAD.PRT", "not a printer description");
    Result r = kivo({"-s", "-o", "BAD:", "small.sfm"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("Incorrect validity code on printer description file\n"
                                  "Unable to open output file BAD:\nOutput file? "))
        << r.err;
    EXPECT_EQ(files(), (std::vector<std::string>{"BAD.PRT", "small.sfm"}));
    // Without a description NONE: is a plain file, as before.
    Result plain = kivo({"-s", "-o", "NONE:", "small.sfm"});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_TRUE(exists("NONE:"));
}

} // namespace
