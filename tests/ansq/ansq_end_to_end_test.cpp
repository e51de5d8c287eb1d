// Runs the real ansq on answer scripts and compares the answer file it writes, byte for
// byte, with the expected file of the case.
//
// A case NAME has tests/ansq/cases/NAME.script (the answers typed, one a line; "  # ..." to
// the end of a line is a comment, and a line that starts with "#" is only a comment) and,
// when ansq is to write out.ans, NAME.ans (lines end in LF here; ansq writes CR LF).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/ansq/answer_scripts.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

using test_support::crlf;
using test_support::read_file;

struct Case {
    const char* name;
    int status;                        // expected exit status
    std::vector<const char*> said;     // texts the program must print
    std::vector<const char*> fixtures; // files of cases/ copied into the working directory
    const char* existing;              // fixture copied as out.ans before the run
    const char* written;               // the file NAME.ans is compared with
    const char* env;                   // a setting for the run, e.g. "YX_DRIVES=..."

    Case(const char* n, int st, std::vector<const char*> s = {}, std::vector<const char*> f = {},
         const char* e = nullptr, const char* w = "out.ans", const char* v = "")
        : name(n), status(st), said(std::move(s)), fixtures(std::move(f)), existing(e), written(w),
          env(v) {}
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// ansq with `answers` on standard input in `work`, its messages and questions in `said`.
test_support::Outcome run_ansq(const fs::path& work, const std::string& answers,
                               const char* setting = "") {
    test_support::Program ansq{.argv = {YX_BIN_DIR "/ansq"},
                               .env = {"YX_STDIO_CRLF=0"},
                               .cwd = work,
                               .input = answers,
                               .merge_error = true};
    if (*setting) ansq.env.push_back(setting);
    return test_support::run(ansq);
}

using ansq_test::answers_of;
using ansq_test::cases_dir;

class AnsqCase : public testing::TestWithParam<Case> {};

TEST_P(AnsqCase, WritesTheExpectedAnswerFile) {
    const Case& c = GetParam();
    test_support::ScratchDir dir;
    const fs::path& work = dir.path();
    for (const char* f : c.fixtures)
        dir.copy_in(cases_dir / f);
    std::string before;
    if (c.existing) {
        before = read_file(cases_dir / c.existing);
        dir.write("out.ans", before);
    }
    const test_support::Outcome r =
        run_ansq(work, answers_of(read_file(cases_dir / (std::string(c.name) + ".script"))), c.env);
    const std::string& said = r.out;
    EXPECT_EQ(r.status, c.status) << said;
    for (const char* text : c.said)
        EXPECT_NE(said.find(text), std::string::npos) << text;

    fs::path expected = cases_dir / (std::string(c.name) + ".ans");
    bool writes = fs::exists(expected);
    if (writes) {
        ASSERT_TRUE(fs::exists(work / c.written)) << said;
        EXPECT_EQ(read_file(work / c.written), crlf(read_file(expected))) << said;
    }
    if (c.existing && !(writes && std::string(c.written) == "out.ans")) {
        EXPECT_EQ(read_file(work / "out.ans"), before) << "the existing file was changed";
    } else if (!writes) {
        EXPECT_FALSE(fs::exists(work / "out.ans")) << said;
    }
    // Nothing but the answer files is left behind (no temporary files).
    for (const auto& entry : fs::directory_iterator(work)) {
        std::string n = entry.path().filename().string();
        bool known = n == "out.ans" || n == c.written;
        for (const char* f : c.fixtures)
            known = known || n == f;
        EXPECT_TRUE(known) << "left behind: " << n;
    }
}

// The input ends right after the menu choice, for every program, with and without a previous
// answer file (whose name is then offered as the answer-file name): each section takes its
// defaults, the program ends with status 1 and nothing is written or replaced.
TEST(AnsqEndOfInput, EveryProgramStopsWithoutWriting) {
    for (const char* previous : {"", "prev.ans"}) {
        for (int program = 1; program <= 5; ++program) {
            SCOPED_TRACE(std::to_string(program) + " " + previous);
            test_support::ScratchDir dir;
            const fs::path& work = dir.path();
            const std::string old = "\\id kept\r\n";
            if (*previous) dir.write(previous, old);
            const test_support::Outcome r =
                run_ansq(work, std::to_string(program) + "\n" + previous + "\n");
            const std::string& said = r.out;
            EXPECT_EQ(r.status, 1) << said;
            EXPECT_TRUE(said.ends_with("\nNo reply: end of input.  No answer file was written.\n"))
                << said;
            size_t files = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work))
                ++files;
            EXPECT_EQ(files, *previous ? 1u : 0u) << said;
            if (*previous) {
                EXPECT_EQ(read_file(work / previous), old);
            }
        }
    }
}

// clang-format off
const Case cases[] = {
    // Menu
    {"menu_exit", 1, {"5. Reversal\n\n  Selection [Exit]? "}},
    {"menu_invalid_option", 1, {"\n    Invalid option\n\n1. Word list\n"}},
    {"menu_end_of_input", 1, {}},
    // Every default of each program
    {"reversal_defaults", 0, {"    The field \\d will be reversed.  It will be changed to \\w.\n"}},
    {"sort_format_defaults", 0, {"\nCURRENT SORTING:\n  Do you want to sort the records [No]? "}},
    {"word_list_defaults", 0, {"\nWORD LIST OUTPUT FEATURES:\n"}},
    {"concordance_defaults", 0, {"\nINTERACTIVE CONCORDANCE OUTPUT FEATURES:\n"}},
    {"word_segments_defaults", 0, {"    Input segments are required!\n"}},
    // Reversal questions, record selection and range sorting
    {"reversal_divider_fields_order", 0,
     {"    Marker already given!\n", "      The punctuation ; will be used to divide this field.\n",
      "    Markers after \\d:\n      The \\ex marker will be unchanged.\n"}},
    {"reversal_selection_range_sorting", 0,
     {"    Include records from b to m\n    Include records with\n      noun in the \\ps field\n"
      "      and the \\ex field in the record\n    Exclude records with\n"
      "      archaic anywhere in the record\n       or obs anywhere in the record\n",
      "\nRANGE SORTING:\n"}},
    {"reversal_marker_swap", 0,
     {"    The field \\ge will be reversed.\n",
      "    Markers after \\ge:\n      The \\ps marker will be changed to \\gr.\n"}},
    // Collating sequences and ansq's own checking of them
    {"word_list_collating_sequence", 0, {"    Main Sequence:       a=A b c ch d\n"}},
    {"word_list_rejected_sequences", 0,
     {"\n    ***Duplicate collating sequence element.***\n\n",
      "***\n\n\nCOLLATING SEQUENCE:\n    Upper and lower case are considered not equal.\n"
      "    Words will be sorted from the left side.\n    Main Sequence:       a b b\n",
      "\n    ***Too many sequence elements.***\n\n",
      "\n    ***Main collating sequence required.***\n\n",
      "      You must have a Main Sequence!\n",
      "    Collating sequence elements must have less than 64 characters.\n",
      "    missing.seq not found.\n",
      "    Unrecognized symbol: x\n    bad_numbers.seq is a bad collating sequence file.\n",
      "    No collating sequence found in no_sequence.seq\n"},
     {"many_entries.seq", "no_main.seq", "bad_numbers.seq", "no_sequence.seq"}},
    // Previous answer files
    {"previous_file_edited", 0,
     {"    missing.ans not found\n", "\n  Current answer file id is:\nA reversal of the\n",
      "  Answer file name [previous_reversal.ans]? "},
     {"previous_reversal.ans"}},
    {"previous_file_other_writer", 0, {"  Record marker [\\lx]? "}, {"other_writer.ans"}},
    {"bad_previous_file", 1,
     {"    Unrecognized symbol: A\n    not_answers.ans is a bad answer file\n"},
     {"not_answers.ans"}},
    // Sort and format, output files and temporary files
    {"sort_format_formatted", 0,
     {"    Field marker required.\n", "    The \\ps field will continue in the previous column.\n",
      "    Output file name required.\n", "    The output will be double spaced.\n"}},
    {"sort_format_field_selection", 0,
     {"    The following fields will be included: \\lx \\ge\n",
      "    Include records with\n      the \\sn field in the record\n"}},
    // Word programs: classes, segments, references, word and field selection, outputs
    {"concordance_changes", 0,
     {"    must be a letter\n", "    missing.txt not found.\n",
      "    There are 4 words to be excluded.\n",
      "      The text will print from column 16 to 16.\n"},
     {"common_words.txt"}},
    {"word_list_plain_text", 0, {"      Columns will print across the page.\n"}, {"two_outputs.ans"}},
    {"word_segments_standard", 0,
     {"  Change referencing [No]?   All references will be printed.\n",
      "    Fields whose text is excluded: \\t\n"}},
    // Answers refused and asked again
    {"answers_checked", 0,
     {"    Bad number\n", "    Must be yes or no\n", "    Too long\n", "    Invalid marker\n",
      "  Output file [SCREEN:]?     A file name cannot contain blanks.\n  Output file [SCREEN:]? ",
      "  Special characters font file?     A file name cannot contain blanks.\n"}},
    // Writing over an existing file, and the end of the input
    {"existing_file_replaced", 0, {"\nout.ans exists.  Do you want to delete the existing file [Yes]? "},
     {}, "existing.txt"},
    {"existing_file_kept", 0, {}, {}, "existing.txt", "other.ans"},
    {"existing_file_end_of_input", 1,
     {"Do you want to delete the existing file [Yes]? \nNo reply: end of input.  No answer file "
      "was written.\n"},
     {}, "existing.txt"},
    // A write that fails (a full disk) is reported, the name is asked again, and the old file
    // stays as it was.
    {"write_error_keeps_old_file", 1,
     {"\nError writing answer file.  Try again.\n\n\n  Answer file name? "}, {}, "existing.txt",
     "out.ans", "YX_DRIVES=C=/,free=100"},
    {"file_cannot_be_opened", 0, {"\nCan't open file no_such_directory/out.ans\n"}},
    {"name_end_of_input", 1,
     {"\n  Answer file name? \nNo reply: end of input.  No answer file was written.\n"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Scripts, AnsqCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& p) { return p.param.name; });

} // namespace
