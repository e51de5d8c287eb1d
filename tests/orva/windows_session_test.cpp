// The program windows in the orva program run headless: the road a user takes from the
// example answer file to a reversed dictionary with another division, through the KIVO
// window, the input files and output dialogs and Run with the real kivo.
#include "tests/orva/orva_program_util.h"

namespace {

using namespace orva_test;
using test_support::read_file;

const fs::path kExamples = fs::path(YX_SOURCE_DIR) / "examples";

// KIVO run by hand on the example with the comma as its divider: what ORVA's Run must give.
std::string reversed_by_hand(const fs::path& dir) {
    std::string answers = read_file(kExamples / "hdi.ans");
    answers.replace(answers.find("\\drev \\lx 59"), 12, "\\drev \\lx 44");
    test_support::write_file(dir / "byhand.ans", answers + "\\ifil hdi.db.sfm\n");
    test_support::Program kivo{
        .argv = {YX_BIN_DIR "/kivo", "-s", "-a", "byhand.ans", "-o", "byhand.sfm"},
        .cwd = dir,
        .deadline_seconds = 60};
    EXPECT_EQ(test_support::run(kivo).status, 0);
    return read_file(dir / "byhand.sfm");
}

TEST_F(OrvaRun, TheExampleReversedWithAnotherDivisionThroughRun) {
    fs::copy_file(kExamples / "hdi.ans", dir_ / "hdi.ans");
    fs::copy_file(kExamples / "hdi.db.sfm", dir_ / "hdi.db.sfm");
    // In the KIVO window the divider becomes a comma; the input file is listed in the input
    // files dialog; the first output's run destination is a file; then Run, and back.
    // Each key is given some polls to be taken: the presenter's key queue holds fifteen, and
    // it holds the shift state of the last key given.
    auto keys = [](std::initializer_list<std::string> steps) {
        std::string script;
        for (const std::string& step : steps) {
            if (step.front() == '"') {
                for (char c : step.substr(1, step.size() - 2))
                    script += std::string("type \"") + c + "\"\nwait 3\n";
            } else {
                script += "key " + step + "\nwait 3\n";
            }
        }
        return script + "wait 20\n";
    };
    const std::initializer_list<std::string> rub_out = {"end",       "backspace", "backspace",
                                                        "backspace", "backspace", "backspace",
                                                        "backspace", "backspace", "backspace"};
    std::string script = "wait 20\n" + keys({"alt+d", "tab"}) + keys(rub_out) + keys({"\",\""}) +
                         keys({"alt+i", "f"}) +
                         keys({"alt+b", "alt+f", "\"hdi.db.sfm\"", "enter"}) +
                         keys({"alt+o", "f"}) + keys({"alt+m", "tab"}) + keys(rub_out) +
                         keys({"\"finder.sfm\"", "enter"}) + keys({"alt+f", "r"}) +
                         keys({"space"}) + keys({"alt+f", "x"}) + keys({"alt+n"});
    Session s = run({"hdi.ans"}, script);
    EXPECT_EQ(s.status, 0) << s.out << s.err;
    ASSERT_TRUE(dir_.exists("finder.sfm")) << s.out << s.err;
    const std::string finder = read_file(dir_ / "finder.sfm");
    EXPECT_NE(finder.find("\\lx with no reason"), std::string::npos);
    EXPECT_EQ(finder, reversed_by_hand(dir_.path()));
    EXPECT_EQ(read_file(dir_ / "hdi.ans"), read_file(kExamples / "hdi.ans")) << "not saved";
}

} // namespace
