// ORVA reads each fixture answer file of tests/orva/cases and writes it back: the bytes
// written must be those of NAME.written (kept with LF line ends; the writer writes CR LF), the
// alerts those of the table. What ORVA wrote reads back without an alert and is written again
// byte for byte.
#include "orva/ans_read.h"
#include "orva/ans_write.h"
#include "tests/orva/orva_test_util.h"

namespace {

using namespace orva_test;

const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);

struct Case {
    const char* name;
    std::vector<Alert> alerts;
    bool crlf_input = false; // the fixture is fed with CR LF line ends
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class AnswerCase : public testing::TestWithParam<Case> {};

TEST_P(AnswerCase, IsWrittenBackAsExpected) {
    const Case& c = GetParam();
    ScratchDir dir;
    std::string input = read_file(kCases / (std::string(c.name) + ".ans"));
    ASSERT_FALSE(input.empty());
    dir.write("in.ans", c.crlf_input ? crlf(input) : input);

    Document doc = fresh_doc();
    AlertRecorder alerts;
    ASSERT_TRUE(ans_read(doc, (dir / "in.ans").string()));
    EXPECT_EQ(alerts.shown, c.alerts);
    ASSERT_TRUE(ans_write(doc, (dir / "out.ans").string(), false));
    std::string written = dir.read("out.ans");
    expect_written(written, kCases / (std::string(c.name) + ".written"));

    Document again = fresh_doc();
    alerts.shown.clear();
    ASSERT_TRUE(ans_read(again, (dir / "out.ans").string()));
    EXPECT_EQ(alerts.shown, std::vector<Alert>{});
    ASSERT_TRUE(ans_write(again, (dir / "again.ans").string(), false));
    EXPECT_EQ(dir.read("again.ans"), written);
}

// Alert entries: 134 unknown field, 136 missing sub-field, 138 bad value.
const std::string kNoMembers = "the end of the file, where the \\clas field needs its \\e line of "
                               "members";
const std::string kNoRecords = "the end of the file, where the \\ffrm field needs at least one "
                               "\\f line";
const std::string kNoList = "the end of the file, where the \\fsel field needs its \\f line of "
                            "markers";

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerCase,
    testing::Values(
        Case{"field_names",
             {{138, "notes before the first field", "notes"}, {134, "\\output 1 PRN", ""}},
             true},
        Case{"numbers", {{138, "\\conc 1 -3", "-3"}, {138, "\\wlis 2", "2"}}}, Case{"id_wrap", {}},
        Case{"id_text_only", {}}, Case{"lists_wrap", {}},
        Case{"odd_mcng", {{138, "\\mcng \\lx \\hw \\ge", "\\ge"}}},
        Case{"outputs",
             {{138, "\\out 2 LOST.TXT", "2"}, {138, "\\out 0 con: w c r 120 2 66 1 7", "7"}}},
        Case{"subfields",
             {{136, "\\cseq 0 0", ""},
              {138, "\\x not one of them", "\\x"},
              {134, "\\m c d", ""},
              {136, kNoMembers, ""}}},
        Case{"formatting",
             {{136, "\\mcng", ""},
              {138, "\\f ge 10 -5 -1", "-5"},
              {138, "\\f ge 10 -5 -1", "-1"},
              {138, "\\f \\xv -2 70 2", "-2"},
              {136, kNoRecords, ""}}},
        Case{"selections",
             {{138, "\\s 9 \\ps n", "9"},
              {136, "\\l aa", ""},
              {134, "\\s 3 de", ""},
              {138, "\\fsel 2", "2"},
              {136, kNoList, ""}}},
        Case{"plain_text", {{138, "\\wprt _x 1 1 1 1", "_x"}, {138, "\\wprt = 0 1 0 2", "2"}}},
        Case{"word_selection",
             {{138, "\\wsel 3", "3"}, {138, "\\x stray", "\\x"}, {138, "\\tidx -2 A B", "-2"}}}),
    [](const testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

} // namespace
