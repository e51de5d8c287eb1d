// One table of collating sequences judged by the three programs: ORVA's check in its
// collating sequence dialog, the real kivo reading the file ORVA writes, and ansq's check of
// the same file. A sequence one of them accepts the others accept; one it refuses they refuse,
// for the same reason.
#include "orva/ans_write.h"
#include "orva/collating_check.h"
#include "tests/orva/orva_test_util.h"

#include "ansq/colseq.h"
#include "ansq/reader.h"

namespace {

using namespace orva_test;

// Judges each case of one table in three ways: check_collating_sequence on the lists in memory,
// kivo run as a process on an answer file built from the same lists, and ansq's reader and check
// on that file's text. The number in a case's rule ties them together: it is compared with the
// results of ORVA and ansq and picks the message looked for in kivo's output. Helper functions
// build the long lists and the verdict of kivo. A separate test covers drop_capitals without kivo
// or ansq.
const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

// For a sound case list and element keep their defaults and are not compared; a refused case needs
// both, because ORVA has to name the list and the element as well as the rule.
struct SequenceCase {
    const char* what;
    SequenceLists lists;
    int rule;     // what every program finds
    int list = 0; // where ORVA finds it (1 main .. 4 word break)
    std::string element = "";
};

// Gives 52 entries, the capitals before the small letters, so both cases of each letter are
// present. That is sound only while case_equal is false.
WordList letters() {
    WordList w;
    for (char c = 'A'; c <= 'Z'; ++c)
        w.emplace_back(1, c);
    for (char c = 'a'; c <= 'z'; ++c)
        w.emplace_back(1, c);
    return w;
}

// n different entries of two letters.
WordList entries(int n) {
    // The index is written as two digits in base 26: 0 gives "aa", 25 "az", 26 "ba", and 224 gives
    // "iq" (8 * 26 + 16), the last of 225 entries. The first letter stays within a to z up to n =
    // 676.
    WordList w;
    for (int i = 0; i < n; ++i)
        w.push_back(std::string{char('a' + i / 26), char('a' + i % 26)});
    return w;
}

// The flag and the equivalence character come last here so that most cases can leave them out,
// while SequenceLists takes them first; a change in the order of its fields must be followed in
// the return below.
SequenceLists seq(WordList main, WordList secondary = {}, WordList ignore = {},
                  WordList breaks = {}, bool case_equal = false, char equiv = '=') {
    return {case_equal,       equiv, std::move(main), std::move(secondary), std::move(ignore),
            std::move(breaks)};
}

// Several rows fix how a sequence is read. An equivalence character splits only with text on both
// sides: "a=" beside "a" is sound, and "a==b" gives "a" and "=b", so a later "=b" is the
// duplicate. The secondary sequence may repeat main elements, but the ignored and word break lists
// may not. The last row shows that a duplicate is reported even when a too long element stands
// before it.
std::vector<SequenceCase> cases() {
    // These stand on both sides of the length limit: 63 characters are accepted and 64 refused.
    const std::string long63(63, 'x'), long64(64, 'y');
    return {
        {"the default letters", seq(letters()), kSequenceSound},
        {"equivalents and digraphs", seq({"a=A", "b", "c", "ch", "d"}), kSequenceSound},
        {"a letter twice", seq({"a", "b", "a"}), kSequenceDuplicate, 1, "a"},
        {"a digraph twice", seq({"c", "ch", "d", "ch"}), kSequenceDuplicate, 1, "ch"},
        {"an equivalent twice", seq({"a=A", "b", "A"}), kSequenceDuplicate, 1, "A"},
        {"both cases, case different", seq({"A", "a"}), kSequenceSound},
        {"both cases, case equal", seq({"a", "A"}, {}, {}, {}, true), kSequenceDuplicate, 1, "A"},
        {"a digraph in both cases, case equal", seq({"ch", "CH"}, {}, {}, {}, true),
         kSequenceDuplicate, 1, "CH"},
        {"a digraph in both cases, case different", seq({"ch", "CH"}), kSequenceSound},
        {"a main letter in the secondary sequence", seq({"a", "b"}, {"()", "a"}), kSequenceSound},
        {"a capital in the secondary sequence, case equal", seq({"a", "b"}, {"A"}, {}, {}, true),
         kSequenceSound},
        {"a secondary value given twice", seq({"a", "b"}, {"a", "a"}), kSequenceDuplicate, 2, "a"},
        {"a secondary-only element twice", seq({"a"}, {"'", "'"}), kSequenceDuplicate, 2, "'"},
        {"a main letter ignored", seq({"a", "b"}, {}, {"a"}), kSequenceDuplicate, 3, "a"},
        {"an ignored element breaks words too", seq({"a"}, {}, {"-"}, {"-"}), kSequenceDuplicate, 4,
         "-"},
        {"a main letter as a word break", seq({"a", "b"}, {}, {}, {"b"}), kSequenceDuplicate, 4,
         "b"},
        {"the equivalence character at the end", seq({"a=", "a"}), kSequenceSound},
        {"the equivalence character alone", seq({"=", "a"}), kSequenceSound},
        {"two equivalence characters", seq({"a==b", "=b"}), kSequenceDuplicate, 1, "=b"},
        {"another equivalence character", seq({"a/A", "A"}, {}, {}, {}, false, '/'),
         kSequenceDuplicate, 1, "A"},
        {"the slash with the usual one", seq({"a/A", "A"}), kSequenceSound},
        {"a space twice", seq({"<sp>", "a"}, {}, {}, {"<sp>"}), kSequenceDuplicate, 4, "<sp>"},
        {"a space in capitals, case equal", seq({"a"}, {}, {"<SP>"}, {"<sp>"}, true),
         kSequenceDuplicate, 4, "<sp>"},
        {"no main sequence", seq({}, {"a"}), kSequenceNoMain, 1},
        {"224 main entries", seq(entries(224)), kSequenceSound},
        {"225 main entries", seq(entries(225)), kSequenceTooMany, 1, entries(225).back()},
        {"225 secondary entries", seq({"a"}, entries(225)), kSequenceTooMany, 2,
         entries(225).back()},
        {"an element of 63 characters", seq({"a", long63}), kSequenceSound},
        {"an element of 64 characters", seq({"a", long64}), kSequenceTooLong, 1, long64},
        {"an ignored element of 64 characters", seq({"a"}, {}, {long64}), kSequenceTooLong, 3,
         long64},
        {"a duplicate found before a long element", seq({long64, "a", "a"}), kSequenceDuplicate, 1,
         "a"},
    };
}

// What kivo makes of the answer file: 0 when it reverses with it, else its message.
std::string kivo_verdict(const ScratchDir& dir, const fs::path& answers, const std::string& out) {
    test_support::Program kivo;
    // The input in.sfm must already be in dir; the test writes it once before the first case.
    kivo.argv = {YX_BIN_DIR "/kivo", "-s", "-a", answers.string(), "-o", dir.file(out),
                 dir.file("in.sfm")};
    kivo.deadline_seconds = 20;
    test_support::Outcome o = test_support::run(kivo);
    // On success the output is dropped and only "0" returned; on failure both streams are joined,
    // so the caller finds the message whichever one kivo used.
    return o.status == 0 ? "0" : strip_cr(o.out + o.err);
}

TEST(CollatingAgreement, OrvaKivoAndAnsqJudgeEverySequenceAlike) {
    ScratchDir dir;
    dir.write("in.sfm", "\\w ab\n\\d ba\n");
    // Indexed by rule, so the order must follow the values of the kSequence constants. The empty
    // entries keep the later ones in place; since a search for an empty string succeeds on
    // whatever text it is given, a refused case must have a rule with a message here.
    const char* const kivo_messages[] = {"",
                                         "Duplicate collating sequence element.",
                                         "Too many sequence elements.",
                                         "",
                                         "Main collating sequence required.",
                                         "Collating sequence elements must have less than 64"};
    int n = 0;
    for (const SequenceCase& c : cases()) {
        SCOPED_TRACE(c.what);
        ++n;
        // ORVA's check in the dialog.
        SequenceProblem p = check_collating_sequence(c.lists);
        EXPECT_EQ(p.rule, c.rule);
        if (c.rule != kSequenceSound) {
            EXPECT_EQ(p.list, c.list);
            EXPECT_EQ(p.element, c.element);
        }

        // The file ORVA writes for KIVO.
        Document doc = fresh_doc(5);
        // All six parts of the case are copied, so that kivo and ansq judge the same lists and
        // settings that ORVA's check was given above.
        doc.cseq_case_equal = c.lists.case_equal;
        doc.cseq_equiv_char = c.lists.equiv_char;
        doc.cseq_main = c.lists.main;
        doc.cseq_secondary = c.lists.secondary;
        doc.cseq_ignore = c.lists.ignore;
        doc.cseq_break = c.lists.breaks;
        const fs::path answers = dir.path() / "seq.ans";
        // Stops the test on failure, because seq.ans is reused: the programs would otherwise read
        // the file of the case before.
        ASSERT_TRUE(ans_write(doc, answers.string(), false));

        // The number gives each run an output file of its own, so no run meets the output of an
        // earlier case.
        const std::string kivo = kivo_verdict(dir, answers, "out" + std::to_string(n) + ".sfm");
        if (c.rule == kSequenceSound) {
            EXPECT_EQ(kivo, "0");
        } else {
            EXPECT_NE(kivo.find(kivo_messages[c.rule]), std::string::npos) << kivo;
        }

        ansq::Answers a;
        ASSERT_TRUE(ansq::read_answer_text(strip_cr(read_file(answers)), a).ok);
        // Compared by number, so ansq's results must keep the same values as ORVA's constants.
        EXPECT_EQ(ansq::check_sequence(a), c.rule);
    }
}

TEST(CollatingAgreement, CaseEqualTakesOutTheCapitalsOfLettersGivenInBothCases) {
    // A capital goes only when its small letter is an entry by itself: "A" stays beside "a=x",
    // "CH" stays beside "ch" because it is a digraph, and "C" stays because no "c" is given.
    EXPECT_EQ(drop_capitals({"A", "B", "a", "b"}), (WordList{"a", "b"}));
    EXPECT_EQ(drop_capitals({"A", "a=x", "B", "b", "CH", "ch", "C"}),
              (WordList{"A", "a=x", "b", "CH", "ch", "C"}));
    EXPECT_EQ(drop_capitals({}), WordList{});
}

} // namespace
