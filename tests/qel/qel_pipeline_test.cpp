// QEL after ansq and KIVO: every answer file ansq writes for QEL runs, and the README's
// pipeline (ansq writes the finder list's answer file, KIVO reverses the example dictionary,
// QEL sorts and prints it) gives the finder list.
#include "tests/ansq/answer_scripts.h"
#include "tests/qel/qel_run.h"

#include <algorithm>

namespace {

using namespace qel_test;
using ansq_test::answers_of;
using ansq_test::cases_dir;

const fs::path kExamples = fs::path(YX_SOURCE_DIR) / "examples";

TEST_F(QelRun, EveryAnswerFileAnsqWritesForQelRuns) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(cases_dir)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".ans") continue;
        const fs::path script = fs::path(p).replace_extension(".script");
        if (!fs::exists(script) || !answers_of(read_file(script)).starts_with("4\n")) continue;
        SCOPED_TRACE(p.filename().string());
        ++checked;
        // Each in a directory of its own, with the files the answer files name. Some name the
        // font IPA.FNT; any font of the build stands in for it.
        cwd_ = dir_.path() / p.stem();
        fs::create_directories(cwd_);
        fs::copy_file(fs::path(YX_BIN_DIR) / "PHONETIC.FNT", cwd_ / "IPA.FNT");
        fs::copy_file(cases_dir / "small_dictionary.sfm", cwd_ / "dict.sfm");
        write_file(cwd_ / "answers.ans", test_support::crlf(read_file(p)));
        // Sheet-fed output waits for a new form before each page: Enter goes on.
        Result r = run("-s -a answers.ans -o out.txt dict.sfm", "\n\n\n\n");
        EXPECT_EQ(r.status, 0) << r.err;
        for (std::size_t at;
             (at = r.err.find("Mount next form. Press <ENTER>")) != std::string::npos;)
            r.err.erase(at, 30);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(fs::exists(cwd_ / "out.txt"));
        EXPECT_EQ(temp_names(), "");
    }
    EXPECT_GE(checked, 3) << "the sort and format cases were not found";
}

TEST_F(QelRun, AnsqKivoAndQelMakeTheFinderList) {
    dir_.copy_in(kExamples / "hdi.db.sfm");
    dir_.copy_in(kExamples / "hdi.ans");
    const std::string script =
        read_file(fs::path(YX_SOURCE_DIR) / "tests/qel/data/hdi-finder.script");
    Result a = run("", answers_of(script), {}, "ansq");
    ASSERT_EQ(a.status, 0) << a.out;
    // The example answer file is the one ansq writes with these answers.
    EXPECT_EQ(bytes("hdi-finder.ans"), read_file(kExamples / "hdi-finder.ans"));

    Result k = run("-s -a hdi.ans -o hdi-reversed.sfm hdi.db.sfm", "", {}, "kivo");
    ASSERT_EQ(k.status, 0) << k.err;
    Result q = run("-a hdi-finder.ans hdi-reversed.sfm");
    ASSERT_EQ(q.status, 0) << q.err;
    EXPECT_NE(q.err.find("2121 Records in\n2121 Records out\n"), std::string::npos) << q.err;

    // The first page, read and checked: sorted by the English words without regard to case,
    // the brackets and quotes ignored; the heads bold, the definitions in italics.
    const std::string list = file("hdi-finder.txt");
    const char* const first_lines =
        "Hdi-English dictionary: English finder list\n"
        "|b|r(gen) \xC3\xA1\n\n"
        "|ba big flat stone which can serve as a table or a place of rest for people|r (n)\n"
        "   k\xC3\xB9t\xC3\xB9mb\xC3\xA1 p\xC3\xA1l\xC3\xA0 |igrande dalle en pierre qui peut "
        "servir de table ou de lieu de\n"
        "   repos|r\n\n"
        "|ba bird species|r (n) xp\xC3\xA8kw\xC3\xA0 |ioiseau non identifi\xC3\xA9|r\n\n";
    EXPECT_TRUE(list.starts_with(first_lines)) << list.substr(0, 600);
    EXPECT_EQ(std::count(list.begin(), list.end(), '\f'), 78);
}

} // namespace

namespace {

using namespace qel_test;

// The fields ORVA writes for program type 1, in its order and with its markers.
TEST_F(QelRun, AnAnswerFileAsOrvaWritesItForQelRuns) {
    put("in.sfm", "\\lx b\n\\ps n\n\\ge bee\n\n\\lx a\n\\ps n\n\\ge ant\n\n\\lx c\n\\ps v\n"
                  "\\ge see\n");
    put("orva.ans", "\\id &&1&& Nouns sorted\n"
                    "\\cseq 0 0\n\\m a b c d e f g h i j k l m n o p q r s t u v w x y z\n"
                    "\\ffrm |\n\\f \\lx 1 10 3\n\\b |b\n\\e :\n\\f \\ge 12 40 14\n"
                    "\\fsel 1\n\\f \\lx \\ge\n"
                    "\\inp 2048 3 \\lx 3 \\ps 3 \\ge\n"
                    "\\out 0 out.txt \\w \\c \\r 40 0 60 0 0\n\\h Nouns\n"
                    "\\out 1 out.sfm \\w \\c \\r 79 0 0 0 0\n"
                    "\\rkey \\lx\n\\rsel\n\\l a\n\\h z\n\\s 0 \\ps n\n"
                    "\\sort 1 0 0\n\\tidx -1 QEL1.X QEL2.Y\n\\wlis 0\n");
    Result r = run("-s -a orva.ans in.sfm");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // "a:" in columns 1 and 2, the gloss from column 12.
    EXPECT_EQ(file("out.txt"), "Nouns\n|ba:|r         ant\n|bb:|r         bee\n\f");
    EXPECT_EQ(file("out.sfm"), "\\lx a\n\\ge ant\n\\lx b\n\\ge bee\n");
}

} // namespace
