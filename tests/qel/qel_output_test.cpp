// QEL's outputs, end to end: selection, field selection and order, standard format with each
// blank-line setting, the "\id" header record, summary counts, and formatted print compared
// byte for byte with pages that were checked by reading them.
#include "tests/qel/qel_run.h"

namespace {

using namespace qel_test;

const fs::path kData = fs::path(YX_SOURCE_DIR) / "tests/qel/data";
const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/qel/golden";

// Three records with blank lines inside and between them, and an "\id" header record.
const char* const kSmall = "\\id Three words\n\n"
                           "\\w cat\n\\p n\n\n\\d animal\n  that purrs\n\n\n"
                           "\\w apple\n\\p n\n\\d fruit\n\\x An apple a day.\n\n"
                           "\\w bark\n\\p v\n\\d noise of a dog\n";

struct OutputCase {
    const char* what;
    const char* answers;
    const char* output; // without CRs
};

TEST_F(QelRun, StandardFormatRecordsAsTheAnswerFileShapesThem) {
    const OutputCase cases[] = {
        {"the input's own blank lines kept, none added", "\\sort 1 0 -1\n",
         "\\id Three words\n\n\\w apple\n\\p n\n\\d fruit\n\\x An apple a day.\n\n"
         "\\w bark\n\\p v\n\\d noise of a dog\n"
         "\\w cat\n\\p n\n\n\\d animal\n  that purrs\n\n\n"},
        {"blank lines removed, none between records", "\\sort 1 0 0\n",
         "\\id Three words\n\\w apple\n\\p n\n\\d fruit\n\\x An apple a day.\n"
         "\\w bark\n\\p v\n\\d noise of a dog\n\\w cat\n\\p n\n\\d animal\n  that purrs\n"},
        {"two blank lines after each record, input order", "\\sort 0 0 2\n",
         "\\id Three words\n\n\n\\w cat\n\\p n\n\\d animal\n  that purrs\n\n\n"
         "\\w apple\n\\p n\n\\d fruit\n\\x An apple a day.\n\n\n"
         "\\w bark\n\\p v\n\\d noise of a dog\n\n\n"},
        {"only the listed fields", "\\sort 0 0 0\n\\fsel 1\n\\f \\w \\d\n",
         "\\id Three words\n\\w cat\n\\d animal\n  that purrs\n\\w apple\n\\d fruit\n"
         "\\w bark\n\\d noise of a dog\n"},
        {"all but the listed fields, in a field order",
         "\\sort 0 0 0\n\\fsel 0\n\\f p\n"
         "\\ford \\d \\x\n",
         "\\id Three words\n\\d animal\n  that purrs\n\\w cat\n"
         "\\d fruit\n\\x An apple a day.\n\\w apple\n\\d noise of a dog\n\\w bark\n"},
        {"selection number 2: every field", "\\sort 0 0 0\n\\fsel 2\n\\f \\p\n",
         "\\id Three words\n\\w cat\n\\p n\n\\d animal\n  that purrs\n"
         "\\w apple\n\\p n\n\\d fruit\n\\x An apple a day.\n\\w bark\n\\p v\n\\d noise of a dog\n"},
        {"a header of the output replaces the input's \\id record",
         "\\sort 1 0 0\n\\rsel\n\\s 0 \\p n\n\\out 1 out.sfm \\w \\c \\r 79 0 0 0 0\n"
         "\\h Nouns\n",
         "\\id Nouns\n\\w apple\n\\p n\n\\d fruit\n\\x An apple a day.\n"
         "\\w cat\n\\p n\n\\d animal\n  that purrs\n"},
        {"a key range and summary counts",
         "\\sort 1 0 1\n\\rkey \\w\n\\rsel\n\\l b\n\\h c\n\\wlis 1\n",
         "\\id Three words\n\n\\w bark\n\\p v\n\\d noise of a dog\n\n"
         "3 records read\n1 records selected\n1 records written\n"},
    };
    put("in.sfm", kSmall);
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir_ / "out.sfm");
        put("t.ans", c.answers);
        Result r = run("-s -a t.ans -o out.sfm in.sfm");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(file("out.sfm"), c.output);
    }
}

TEST_F(QelRun, SummaryLinesAndProgressOnStandardError) {
    put("in.sfm", kSmall);
    put("t.ans", "\\rsel\n\\s 2 \\w apple\n");
    Result r = run("-a t.ans -o out.sfm in.sfm");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "QEL: select, sort and format, version 2.1 of Mar 09 1995\n"
                     "One of the YX programs for the analysis of standard-format text\n"
                     "    2 records selected,     2 records written\n"
                     "2 Records in\n2 Records out\n");
}

// Formatted print: margins, continuation, before and after texts, the l, p, n and s codes,
// paging with a header; then two columns on pages, summary counts, and a standard-format
// second output.
TEST_F(QelRun, FormattedPrintMatchesTheCheckedPages) {
    for (const char* name : {"print.sfm", "print.ans", "cols.ans"})
        dir_.copy_in(kData / name);
    Result r = run("-s -a print.ans print.sfm");
    ASSERT_EQ(r.status, 0) << r.err;
    test_support::expect_golden_file(dir_ / "print.txt", kGolden / "print.txt");

    r = run("-s -a cols.ans print.sfm");
    ASSERT_EQ(r.status, 0) << r.err;
    test_support::expect_golden_file(dir_ / "cols.txt", kGolden / "cols.txt");
    test_support::expect_golden_file(dir_ / "cols.sfm", kGolden / "cols.sfm");
}

} // namespace

namespace {

using namespace qel_test;

struct BadRun {
    const char* what;
    const char* answers;
    const char* args;
    int status;
    const char* said; // a line the messages hold
};

TEST_F(QelRun, BadInputIsReportedWithStatusOneAndNothingIsWritten) {
    const BadRun cases[] = {
        {"a format record without its numbers", "\\ffrm |\n\\f \\w x\n",
         "-a t.ans -o out.sfm in.sfm", 1, "Missing number after \\ff\n"},
        {"a field of no program", "\\sort 1 0 0\nwords\n", "-a t.ans -o out.sfm in.sfm", 1,
         "Unrecognized symbol: words\n"},
        {"a collating sequence with an element twice", "\\cseq 0 0\n\\m a b a\n",
         "-a t.ans -o out.sfm in.sfm", 1, "Duplicate collating sequence element.\n"},
        {"an input that cannot be read", "\\sort 1 0 0\n", "-a t.ans -o out.sfm missing.sfm", 1,
         "cannot open missing.sfm for input\n"},
        {"an unknown option", "", "-x in.sfm", 1, "Unrecognized command line option -x\n"},
        {"the usage", "", "?", 0, "Usage: qel options infile1 infile2....\n"},
    };
    put("in.sfm", "\\w b\n\\w a\n");
    for (const BadRun& c : cases) {
        SCOPED_TRACE(c.what);
        put("t.ans", c.answers);
        Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        if (c.status != 0) {
            EXPECT_FALSE(exists("out.sfm"));
        }
        EXPECT_EQ(temp_names(), "");
    }
}

} // namespace

namespace {

using namespace qel_test;

// Formatted print on the emulated screen: the printer codes shown as the screen-font library
// shows them (bold heads), the text screen with its attributes and a VGA picture.
TEST_F(QelRun, FormattedPrintOnTheScreen) {
    dir_.copy_in(kData / "print.sfm");
    std::string answers = read_file(kData / "print.ans");
    const std::string paged = "\\out 0 print.txt \\w \\c \\r 60 0 14 0 0";
    answers.replace(answers.find(paged), paged.size(), "\\out 0 screen: \\w \\c \\r 60 0 0 0 0");
    put("s.ans", answers);
    // The snapshot is taken at the closing "Press <ENTER> to clear screen and exit: ".
    put("keys.txt", "snap screen\nkey enter\n");
    for (const char* machine : {"mda", "vga"}) {
        SCOPED_TRACE(machine);
        Result r =
            run("-s -a s.ans print.sfm", "",
                {std::string("YX_MACHINE=") + machine, "YX_SCRIPT=keys.txt", "YX_SNAPSHOT=."});
        EXPECT_EQ(r.status, 0) << r.err;
    }
    test_support::expect_golden_file(dir_ / "screen.txt", kGolden / "screen-mda.txt");
    test_support::expect_golden_picture(dir_ / "screen.png", kGolden / "screen-vga.png");
}

} // namespace
