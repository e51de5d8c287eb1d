// KIVO reads every reversal answer file that ansq writes (the expected files of the answer
// scripts) without a message, and reverses a small dictionary with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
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
    // The file names are relative, so they resolve inside `work`, and the caller must have put
    // answers.ans and dict.sfm there first. Error output is merged into the ordinary output, so a
    // check of `out` alone also catches messages written to the error stream.
    return test_support::run(
        {.argv = {YX_BIN_DIR "/kivo", "-s", "-a", "answers.ans", "-o", "reversed.sfm", "dict.sfm"},
         .cwd = work,
         .merge_error = true});
}

// Walks the cases directory, narrows it to reversal answer files that have a script beside them,
// and runs each one against the same dictionary. Only status, silence and the presence of an
// output file are checked here; the reversed text itself is compared in the tests below.
TEST(AnsqWithKivo, KivoReadsEveryReversalAnswerFileWithoutAMessage) {
    // One directory serves every pass of the loop, so the font and dictionary are copied once,
    // while the answer file and the output have to be renewed for each case.
    test_support::ScratchDir work;
    // Some answer files name the font IPA.FNT; any font of the build stands in for it.
    work.copy_in(fs::path(YX_BIN_DIR) / "PHONETIC.FNT", "IPA.FNT");
    work.copy_in(cases_dir / "small_dictionary.sfm", "dict.sfm");

    // Counts the files that pass all the filters, because a loop that skipped everything would
    // otherwise let the test succeed without running KIVO.
    int checked = 0;
    // The iteration order is unspecified, so no case may depend on what an earlier one left
    // behind.
    for (const auto& entry : fs::directory_iterator(cases_dir)) {
        const fs::path& p = entry.path();
        if (p.extension() != ".ans") continue;
        // Only the files ansq writes: those that a script of answers produces.
        if (!fs::exists(fs::path(p).replace_extension(".script"))) continue;
        std::string text = read_file(p);
        // The leading newline ties the marker to the start of a line, and the trailing space keeps
        // out longer markers that merely begin with \drev. A file whose very first line is \drev
        // would be skipped, since no newline comes before it.
        if (text.find("\n\\drev ") == std::string::npos) continue;
        SCOPED_TRACE(p.filename().string());
        ++checked;

        // The text is given CR LF line ends before KIVO sees it. The name stays the same for each
        // case, so this replaces the previous answer file.
        work.write("answers.ans", crlf(text));
        // Without this, a reversed.sfm from an earlier case would satisfy the existence check even
        // if KIVO wrote nothing this time. Removing a file that is not there is no error, which
        // covers the first pass.
        fs::remove(work / "reversed.sfm");
        const test_support::Outcome r = reverse(work.path());
        // These are EXPECT checks, so one failing file is reported under its trace name and the
        // loop goes on to the others.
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
    // The divider splits one field into several records: bola, with lump and tumor, gives two
    // records, and each repeats the \d, \ps and \ex fields. A field the source record lacks gives
    // no line, as with \ex for kasa and mesa. A blank line ends every record, the last included.
    const char* expected = "\\w lump\r\n\\d bola\r\n\\ps n\r\n\\ex a bola on the arm\r\n\r\n"
                           "\\w tumor\r\n\\d bola\r\n\\ps n\r\n\\ex a bola on the arm\r\n\r\n"
                           "\\w to run\r\n\\d kasa\r\n\\ps v\r\n\r\n"
                           "\\w table\r\n\\d mesa\r\n\\ps n\r\n\r\n"
                           "\\w board\r\n\\d mesa\r\n\\ps n\r\n\r\n";
    // Compared with the carriage returns left in, so this also pins the CR LF line ends of the
    // output.
    EXPECT_EQ(work.read("reversed.sfm"), expected);
}

// One answer script for each section of the reversal questionnaire, changed once: KIVO runs
// every file ansq writes (status 0, no message) and reverses the expected fields. Lines are
// answers; "#" and what follows "  #" are comments, and a line of only a comment is the
// empty answer (the default).
struct ReversalScript {
    // Used only to label failures.
    const char* name;
    // Kept in its commented form; the test turns it into plain input. Each line stands for exactly
    // one answer, so adding or dropping a line shifts all the answers after it.
    const char* answers;
    // Blank lines count: in the output_file case two blank lines are asked for, so each record
    // ends in three newlines, one closing its last field and two for the blank lines.
    const char* reversed; // KIVO's output, line ends as LF
};
// clang-format off
const ReversalScript reversal_scripts[] = {
    {"defaults",
     R"(5
#      previous answer file: none
#      enter an id: no
#      record marker: \w
#      change included fields: no
#      change field order: no
#      change selected records: no
#      change output file: no
out.ans
)",
     "\\w lump; tumor\n\\d bola\n\n\\w to run\n\\d kasa\n\n\\w table; board\n\\d mesa\n\n"},
    {"id",
     R"(5
#      previous answer file: none
y      # enter an id
A reversal
*
n      # change the id again: no
#      record marker: \w
#      change included fields: no
#      change field order: no
#      change selected records: no
#      change output file: no
out.ans
)",
     "\\w lump; tumor\n\\d bola\n\n\\w to run\n\\d kasa\n\n\\w table; board\n\\d mesa\n\n"},
    {"record_marker",
     R"(5
#      previous answer file: none
#      enter an id: no
ps     # record marker
#      change included fields: no
#      change field order: no
#      change selected records: no
#      change output file: no
out.ans
)",
     "\\w lump; tumor\n\n\\w to run\n\n\\w table; board\n\n"},
    {"included_fields_unchanged",
     R"(5
#      previous answer file: none
#      enter an id: no
#      record marker: \w
y      # change included fields
#      field to be reversed: \d
#      no dividing character
n      # change \d to another marker: no
#      no more fields
#      change included fields: no
#      change field order: no
#      change selected records: no
#      change output file: no
out.ans
)",
     "\\d lump; tumor\n\n\\d to run\n\n\\d table; board\n\n"},
    {"included_fields",
     R"(5
#      previous answer file: none
#      enter an id: no
#      record marker: \w
y      # change included fields
#      field to be reversed: \d
;      # dividing character
#      change \d to another marker: yes
#      to the record marker \w
#      and \w to \d: yes
ps     # next field
#      no new marker
#      \ps precedes \d: yes
#      no more fields
#      change included fields: no
#      change field order: no
#      change selected records: no
#      change output file: no
out.ans
)",
     "\\w lump\n\\ps n\n\\d bola\n\n\\w tumor\n\\ps n\n\\d bola\n\n\\w to run\n\\ps v\n\\d kasa\n\n\\w table\n\\ps n\n\\d mesa\n\n\\w board\n\\ps n\n\\d mesa\n\n"},
    {"field_order",
     R"(5
#      previous answer file: none
#      enter an id: no
#      record marker: \w
#      change included fields: no
y      # change field order
d
w
#      no more
#      change field order: no
#      change selected records: no
#      change output file: no
out.ans
)",
     "\\d bola\n\\w lump; tumor\n\n\\d kasa\n\\w to run\n\n\\d mesa\n\\w table; board\n\n"},
    {"record_selection",
     R"(5
#      previous answer file: none
#      enter an id: no
#      record marker: \w
#      change included fields: no
#      change field order: no
y      # change selected records
n      # a range: no
y      # include particular records
n      # select on text
ps     # in the \ps field
#      AND: no text
#      AND: no field
#      OR: no text
#      OR: no field
n      # exclude: no
#      change selected records: no
#      change output file: no
out.ans
)",
     "\\w lump; tumor\n\\d bola\n\n\\w table; board\n\\d mesa\n\n"},
    {"range",
     R"(5
#      previous answer file: none
#      enter an id: no
#      record marker: \w
#      change included fields: no
#      change field order: no
y      # change selected records
y      # a range
b      # beginning
l      # end
n      # include: no
n      # exclude: no
#      change selected records: no
#      change these sort options: no
#      change output file: no
out.ans
)",
     "\\w lump; tumor\n\\d bola\n\n\\w to run\n\\d kasa\n\n"},
    {"range_sorting",
     R"(5
#      previous answer file: none
#      enter an id: no
#      record marker: \w
#      change included fields: no
#      change field order: no
y      # change selected records
y      # a range
a      # beginning
o      # end
n      # include: no
n      # exclude: no
#      change selected records: no
y      # change these sort options
y      # change the fields on which to sort
ps     # sort on \ps
#      no more
#      no begin character
#      change the fields: no
#      sequence file: none
#      upper and lower case equal: no
#      sorted from the left
#      main sequence: no change
#      secondary: no change
#      ignore: no change
#      break: no change
#      change these sort options: no
#      change output file: no
out.ans
)",
     "\\w lump; tumor\n\\d bola\n\n\\w table; board\n\\d mesa\n\n"},
    {"output_file",
     R"(5
#      previous answer file: none
#      enter an id: no
#      record marker: \w
#      change included fields: no
#      change field order: no
#      change selected records: no
y      # change output file
rev.txt
#      no font file
n      # retain blank lines: no
2      # blank lines
y      # a new \id line
Reversed entries
#      change output file: no
out.ans
)",
     "\\id Reversed entries\n\\w lump; tumor\n\\d bola\n\n\n\\w to run\n\\d kasa\n\n\n\\w table; board\n\\d mesa\n\n\n"},
};
// clang-format on

TEST(AnsqWithKivo, EverySectionOfTheReversalQuestionsGivesAFileKivoRuns) {
    // Shared by all the scripts, which is why the outputs are deleted before each run.
    test_support::ScratchDir work;
    work.copy_in(cases_dir / "small_dictionary.sfm", "dict.sfm");
    for (const ReversalScript& c : reversal_scripts) {
        SCOPED_TRACE(c.name);
        std::string answers;
        std::istringstream in(c.answers);
        for (std::string line; std::getline(in, line);) {
            // The line is emptied, not skipped, so it still sends a newline and accepts the
            // default. The answers_of helper drops such lines instead and would put these scripts
            // out of step.
            if (line.starts_with("#")) line.clear();
            // Two spaces must precede the "#", so an answer may itself contain "#" after a single
            // space. For "ps     # record marker" the match starts at the last two of the five
            // spaces, leaving "ps" and three spaces for the next loop to trim.
            if (std::size_t comment = line.find("  #"); comment != std::string::npos)
                line.erase(comment);
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            // The newline is added even to an empty line, since that is what answers a question
            // with its default.
            answers += line + "\n";
        }
        // A leftover out.ans or output file could make a later script pass on an earlier script's
        // result.
        for (const char* f : {"out.ans", "rev.txt", "reversed.sfm"})
            fs::remove(work / f);
        const test_support::Outcome asked = test_support::run({.argv = {YX_BIN_DIR "/ansq"},
                                                               .env = {"YX_STDIO_CRLF=0"},
                                                               .cwd = work.path(),
                                                               .input = answers,
                                                               .merge_error = true});
        // ASSERT ends the whole test here, since without a good out.ans the KIVO run would tell
        // nothing; the scripts that follow are then not tried.
        ASSERT_EQ(asked.status, 0) << asked.out;
        // The answer file names the output only where the script changes it.
        bool named = work.read("out.ans").find("rev.txt") != std::string::npos;
        test_support::Program kivo{.argv = {YX_BIN_DIR "/kivo", "-s", "-a", "out.ans"},
                                   .cwd = work.path(),
                                   .merge_error = true};
        // When the answer file names rev.txt, no -o is passed, so the output can only land there
        // if KIVO takes the name from the answer file.
        if (!named) kivo.argv.insert(kivo.argv.end(), {"-o", "reversed.sfm"});
        // Added last so that it follows the options whether or not -o was inserted.
        kivo.argv.push_back("dict.sfm");
        const test_support::Outcome r = test_support::run(kivo);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, "");
        // Reads the file the answer file or -o named, and drops carriage returns because the
        // expected texts use LF alone.
        EXPECT_EQ(test_support::strip_cr(work.read(named ? "rev.txt" : "reversed.sfm")),
                  c.reversed);
    }
}

} // namespace
