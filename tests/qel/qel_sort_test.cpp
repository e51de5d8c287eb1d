// QEL's sort, end to end: the order of each collating-sequence feature (written out by hand),
// stability, the begin character and the plain-text column, records without a key, and the
// merge through the temporary files.
#include "tests/qel/qel_run.h"

#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace qel_test;

// Records "\w <word>\n\d <n>\n" for the words, numbered in input order.
std::string records_of(const std::vector<std::string>& words) {
    std::string text;
    int n = 0;
    for (const std::string& w : words)
        text += "\\w " + w + "\n\\d " + std::to_string(++n) + "\n";
    return text;
}

// The text of the "\w" fields of a standard-format output, one per line, in order.
std::string heads_of(const std::string& out) {
    std::istringstream in(out);
    std::string line, heads;
    while (std::getline(in, line))
        if (line.starts_with("\\w ")) heads += line.substr(3) + " | ";
    return heads;
}

struct SortCase {
    const char* feature;
    const char* cseq; // the "\cseq" field, or ""
    std::vector<std::string> words;
    const char* order; // the heads of the output
};

TEST_F(QelRun, EachCollatingFeatureGivesItsOrder) {
    const SortCase cases[] = {
        {"the default sequence: ! to ~ by character code, a space ends a word",
         "",
         {"b", "ab", "a b", "B", "a"},
         "B | a | a b | ab | b | "},
        {"a digraph sorts as one letter after its first one",
         "\\cseq 0 0\n\\m a c ch d z\n",
         {"ch", "da", "cz", "ca"},
         "ca | cz | ch | da | "},
        {"equivalent spellings share a place; equal keys keep their input order",
         "\\cseq 0 0\n\\m a=A b\n",
         {"b", "A", "a", "ba"},
         "A | a | b | ba | "},
        {"another equivalence character",
         "\\cseq 0 0 :\n\\m a:A b\n",
         {"b", "A", "a"},
         "A | a | b | "},
        {"a secondary value decides only between equal primary values",
         "\\cseq 0 0\n\\m a b c\n\\s () '\n",
         {"a'b", "ac", "ab"},
         "ab | a'b | ac | "},
        {"an ignored character leaves no trace",
         "\\cseq 0 0\n\\m a b c\n\\i -\n",
         {"b", "a-c", "ab"},
         "ab | a-c | b | "},
        {"without it the same character breaks the word",
         "\\cseq 0 0\n\\m a b c\n",
         {"b", "a-c", "ab"},
         "a-c | ab | b | "},
        {"upper and lower case equal",
         "\\cseq 1 0\n\\m a b c\n",
         {"B", "a", "A", "b"},
         "a | A | B | b | "},
        {"keys built from the right",
         "\\cseq 0 1\n\\m a b c\n",
         {"ab", "ca", "bb", "ac"},
         "ca | ab | bb | ac | "},
        // Turned round element by element: "hc" reads "ch" (the digraph), "ach" "cha" (ch a),
        // "cha" "ach" (a ch).
        {"from the right with a digraph",
         "\\cseq 0 1\n\\m a c ch h\n",
         {"hc", "ach", "cha"},
         "cha | hc | ach | "},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.feature);
        put("in.sfm", records_of(c.words));
        put("s.ans",
            std::string(c.cseq) + "\\inp 81 3 \\w 3 \\d 3 \\p\n\\rkey \\w\n\\sort 1 0 0\n");
        fs::remove(dir_ / "out.sfm");
        Result r = run("-s -a s.ans -o out.sfm in.sfm");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(heads_of(file("out.sfm")), c.order);
    }
}

TEST_F(QelRun, RecordsWithoutTheKeyFieldComeFirstAndTheDefaultKeyIsTheRecordMarker) {
    put("in.sfm", "\\w b\n\\ge two\n\\w a\n\\w c\n\\ge one\n\\w d\n\\ge one\n");
    put("ge.ans", "\\rkey \\ge\n\\sort 1 0 0\n");
    Result r = run("-s -a ge.ans -o ge.sfm in.sfm");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("ge.sfm"), "\\w a\n\\w c\n\\ge one\n\\w d\n\\ge one\n\\w b\n\\ge two\n");

    // Without "\rkey" a sort is by the record marker's field.
    put("w.ans", "\\sort 1 0 0\n");
    r = run("-s -a w.ans -o w.sfm in.sfm");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(heads_of(file("w.sfm")), "a | b | c | d | ");

    // Without sorting the input order stays.
    put("n.ans", "\\sort 0 0 0\n");
    r = run("-s -a n.ans -o n.sfm in.sfm");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("n.sfm"), file("in.sfm"));
}

TEST_F(QelRun, KeysBeginAfterTheBeginCharacterOrAtTheColumnOfPlainText) {
    put("in.sfm", records_of({"x;b", "a;c", "c", "b"}));
    put("s.ans", "\\rkey \\w\n\\sort 1 59 0\n");
    Result r = run("-s -a s.ans -o out.sfm in.sfm");
    ASSERT_EQ(r.status, 0) << r.err;
    // The keys: b, c, c (no semicolon: the whole text), b.
    EXPECT_EQ(heads_of(file("out.sfm")), "x;b | b | a;c | c | ");

    // Plain text: every line is a record, keyed from the 0-based column of "\sort"; empty
    // lines are passed over.
    put("lines.txt", "zzb one\n\naac two\nyya three\nqqa four\n");
    put("p.ans", "\\inp 81 6 10 6 0 6 0\n\\sort 1 2 0\n");
    r = run("-s -a p.ans -o lines.out lines.txt");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("lines.out"), "qqa four\nyya three\nzzb one\naac two\n");
}

} // namespace

namespace {

using namespace qel_test;

const fs::path kDictionary = fs::path(YX_SOURCE_DIR) / "examples/hdi.db.sfm";

// The "N Records in" line and what follows it on standard error.
std::string summary_of(const std::string& err) {
    std::size_t at = err.find(" Records in\n");
    if (at == std::string::npos) return err;
    at = err.rfind('\n', at);
    return err.substr(at == std::string::npos ? 0 : at + 1);
}

TEST_F(QelRun, MergingRunsThroughBothTemporaryFilesGivesTheInMemoryOrder) {
    dir_.copy_in(kDictionary, "dict.sfm");
    put("s.ans", "\\inp 81 3 \\lx 3 \\ps 3 \\ge\n\\rkey \\ge \\lx\n\\sort 1 0 1\n");
    Result memory = run("-a s.ans -o memory.sfm dict.sfm");
    ASSERT_EQ(memory.status, 0) << memory.err;
    EXPECT_EQ(summary_of(memory.err), "1682 Records in\n1682 Records out\n");

    // 20 KB of records at a time: runs of a few dozen records, merged two at a time.
    Result disk = run("-a s.ans -o disk.sfm dict.sfm", "", {"YX_SORT_MEMORY=20K"});
    ASSERT_EQ(disk.status, 0) << disk.err;
    EXPECT_TRUE(summary_of(disk.err).starts_with("1682 Records in\n1682 Records out\n"));
    EXPECT_NE(disk.err.find(" sorted runs written to the temporary files, merged in "),
              std::string::npos)
        << disk.err;
    EXPECT_EQ(disk.err.find(" merged in 1 pass\n"), std::string::npos) << disk.err;
    EXPECT_EQ(bytes("disk.sfm"), bytes("memory.sfm"));
    EXPECT_EQ(temp_names(), "");
    // The order is that of the keys: the glosses first, then the head words.
    EXPECT_TRUE(file("memory.sfm").starts_with("\\lx "));
}

TEST_F(QelRun, TemporaryFilesAreNewAndGoneAfterARunAndAfterAFailure) {
    dir_.copy_in(kDictionary, "dict.sfm");
    put("s.ans", "\\inp 81 3 \\lx 3 \\ps 3 \\ge\n\\sort 1 0 1\n");
    // A file of the first temporary name is never touched: the sort makes a name beside it.
    put("tmp/QEL1.X", "mine\n");
    Result r = run("-s -a s.ans -o out.sfm dict.sfm", "", {"YX_SORT_MEMORY=50K"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("tmp/QEL1.X"), "mine\n");
    EXPECT_EQ(temp_names(), "QEL1.X ");
    fs::remove(dir_ / "tmp/QEL1.X");

    // Names with a directory part are made there.
    fs::create_directories(dir_ / "work");
    put("t.ans", "\\inp 81 3 \\lx 3 \\ps 3 \\ge\n\\sort 1 0 1\n\\tidx -1 work/A.TMP work/B.TMP\n");
    r = run("-s -a t.ans -o out2.sfm dict.sfm", "", {"YX_SORT_MEMORY=50K"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(bytes("out2.sfm"), bytes("out.sfm"));
    EXPECT_TRUE(fs::is_empty(dir_ / "work"));

    // A disk that fills up with a run: reported, status 1, the old output file kept whole and
    // no temporary file left.
    put("old.sfm", "old\n");
    const std::string drives = "YX_DRIVES=C=/;T=" + (dir_ / "tmp").string() + ",free=30000";
    r = run("-s -a s.ans -o old.sfm dict.sfm", "y\n", {"YX_SORT_MEMORY=20K", drives});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The disk is full: the sort's temporary file "), std::string::npos)
        << r.err;
    EXPECT_EQ(file("old.sfm"), "old\n");
    EXPECT_EQ(temp_names(), "");

    // An output that fills its disk while the runs are merged, with no other file to go on in.
    fs::create_directories(dir_ / "small");
    const std::string small = "YX_DRIVES=C=/;S=" + (dir_ / "small").string() + ",free=5000";
    r = run("-s -a s.ans -o small/out.sfm dict.sfm", "", {"YX_SORT_MEMORY=20K", small});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Output file full!"), std::string::npos) << r.err;
    EXPECT_EQ(temp_names(), "");
}

// Allocation n fails, for every n until the run gets through: each ends with status 1 and a
// message about memory, the old output whole and no temporary file left. Small sort runs make
// the sort go through its temporary files.
TEST_F(QelRun, EveryAllocationThatFailsEndsTheRunWithAMessage) {
    std::string records;
    for (int i = 0; i < 60; ++i)
        records +=
            "\\lx w" + std::to_string((i * 37) % 60) + "\n\\ge gloss " + std::to_string(i) + "\n\n";
    put("dict.sfm", records);
    put("s.ans", "\\inp 81 3 \\lx 3 \\ps 3 \\ge\n\\sort 1 0 1\n\\ford \\ge \\lx\n");
    put("old.sfm", "old\n");
    int n = 1;
    for (; n < 5000; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        Result r = run("-s -a s.ans -o old.sfm dict.sfm", "y\n",
                       {"YX_SORT_MEMORY=1K", "YX_HEAP_FAIL=" + std::to_string(n)});
        if (r.status == 0) break;
        ASSERT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("memory"), std::string::npos) << r.err;
        EXPECT_EQ(file("old.sfm"), "old\n");
        EXPECT_EQ(temp_names(), "");
    }
    EXPECT_GT(n, 100); // the sweep reached the sort, not just the start
    EXPECT_NE(file("old.sfm"), "old\n");
}

// The heap budget holds for the sort's records too: a sort that gathers more than the budget
// runs out of memory with a message, the old output whole and no temporary file left.
TEST_F(QelRun, TheHeapBudgetHoldsForTheRecordsOfTheSort) {
    std::string records;
    for (int i = 0; i < 40000; ++i)
        records += "\\lx w" + std::to_string((i * 7919) % 40000) + "\n\\ge gloss " +
                   std::to_string(i) + "\n\n";
    put("dict.sfm", records);
    put("s.ans", "\\inp 81 3 \\lx 3 \\ps 3 \\ge\n\\sort 1 0 1\n");
    put("old.sfm", "old\n");
    Result r = run("-s -a s.ans -o old.sfm dict.sfm", "y\n", {"YX_HEAP=2000000"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Out of memory"), std::string::npos) << r.err;
    EXPECT_TRUE(file("old.sfm") == "old\n");
    EXPECT_EQ(temp_names(), "");
    r = run("-s -a s.ans -o old.sfm dict.sfm", "y\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(file("old.sfm").substr(0, 27), "\\lx w0\n\\ge gloss 0\n\n\\lx w1\n");
}

// Ctrl-C while the records are gathered: status 1, the old output file whole, no temporary
// file left. The records come through a FIFO, so that the run is stopped in the middle.
TEST_F(QelRun, CtrlCLeavesNoTemporaryFileAndTheOldOutput) {
    const std::string records = read_file(kDictionary);
    ASSERT_EQ(::mkfifo((dir_ / "feed").c_str(), 0600), 0);
    put("s.ans", "\\inp 81 3 \\lx 3 \\ps 3 \\ge\n\\sort 1 0 1\n");
    put("out.sfm", "old\n");
    test_support::Program p;
    p.argv = {YX_BIN_DIR "/qel", "-s", "-a", "s.ans", "-o", "out.sfm", "feed"};
    p.env = {"YX_DISPLAY=headless", "TMPDIR=" + (dir_ / "tmp").string(), "YX_SORT_MEMORY=20K"};
    p.cwd = dir_.path();
    p.input = "y\n";
    test_support::Child qel(p);
    ASSERT_TRUE(qel.started());
    int feed = ::open((dir_ / "feed").c_str(), O_WRONLY);
    ASSERT_GE(feed, 0);
    // Enough records for a few runs, then wait until the first run is on disk.
    ASSERT_EQ(::write(feed, records.data(), records.size() / 2), ssize_t(records.size() / 2));
    EXPECT_TRUE(test_support::wait_for([&] { return !temp_names().empty(); }, 20));
    ::kill(qel.pid(), SIGINT);
    test_support::Outcome o = qel.finish(30);
    ::close(feed);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(file("out.sfm"), "old\n");
    EXPECT_EQ(temp_names(), "");
}

} // namespace
