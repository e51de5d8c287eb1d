// Run: the argument vector of each program type and input mode, the temporary answer file a
// stand-in program is handed (its bytes, its mode, the environment it gets), the log of
// YX_EXEC=log, and the real kivo run on the document with a file destination.
#include "orva/run.h"

#include "orva/ans_read.h"
#include "tests/orva/orva_program_util.h"
#include "tests/orva/orva_test_util.h"
#include "tests/toolkit/fake_machine.h"

#include "platform/dos/console.h"

#include <regex>

namespace {

using namespace orva_test;
using test_support::read_file;
using test_support::ScopedCwd;
using test_support::ScopedEnv;

const auto* const strings_env = testing::AddGlobalTestEnvironment(new StringsEnvironment);
const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/orva/golden";
const fs::path kExamples = fs::path(YX_SOURCE_DIR) / "examples";

struct ArgumentsCase {
    int type;
    int input_mode;
    const char* input_file; // null: none
    const char* run_output;
    std::vector<std::string> expected;
};

TEST(RunArguments, ProgramAnswerFileDestinationAndListFile) {
    const ArgumentsCase cases[] = {
        {0, 1, nullptr, "screen:", {}},
        {5, 1, nullptr, "screen:", {"KIVO", "-a", "F.ANS", "-o", "screen:"}},
        {5, 2, "D.LST", "PRN:", {"KIVO", "-a", "F.ANS", "-o", "PRN:", "-i", "D.LST"}},
        // Only input mode 2 hands the list file over.
        {5, 1, "D.LST", "PRN:", {"KIVO", "-a", "F.ANS", "-o", "PRN:"}},
        {5, 3, "D.LST", "out file.sfm", {"KIVO", "-a", "F.ANS", "-o", "out file.sfm"}},
        {5, 2, "", "", {"KIVO", "-a", "F.ANS", "-o", "screen:"}},
        {1, 1, nullptr, "SCREEN:", {"QEL", "-a", "F.ANS", "-o", "SCREEN:"}},
        {2, 1, nullptr, "CON:", {"UV", "-a", "F.ANS", "-o", "CON:"}},
        {3, 2, "my;list", "screen:", {"ZAM", "-a", "F.ANS", "-o", "screen:", "-i", "my;list"}},
        {4, 1, nullptr, "screen:", {"JO", "-a", "F.ANS", "-o", "screen:"}},
    };
    for (const ArgumentsCase& c : cases) {
        Document doc = fresh_doc(c.type);
        doc.input_mode = static_cast<int16_t>(c.input_mode);
        if (c.input_file) doc.input_file = c.input_file;
        doc.outputs[0].run_output = c.run_output;
        EXPECT_EQ(run_arguments(doc, "F.ANS"), c.expected) << c.type << " " << c.input_mode;
    }
}

// The real kivo run from ORVA on the example's settings, with a list file of inputs and a
// file as the run destination, writes what kivo writes when started by hand; the screen is
// left and brought back each time, the changed mark stays, and no temporary file is left.
TEST(CmdRun, RunsTheRealKivoWithTheDocumentsSettings) {
    test_support::ScratchDir dir;
    ScopedCwd cwd(dir.path());
    fs::create_directories(dir / "tmp");
    ScopedEnv path("PATH", YX_BIN_DIR ":/usr/bin:/bin");
    ScopedEnv tmp("TMPDIR", dir.file("tmp"));
    FakeMachine machine;
    machine.install(false);
    dos::set_key_source([](bool) { return 0x1C0D; }); // the key after the run
    dir.write("INPUTS.LST", (kExamples / "hdi.db.sfm").string() + "\n");

    test_support::Program direct{.argv = {YX_BIN_DIR "/kivo", "-s", "-a",
                                          (kExamples / "hdi.ans").string(), "-o", "direct.sfm",
                                          (kExamples / "hdi.db.sfm").string()},
                                 .cwd = dir.path()};
    ASSERT_EQ(test_support::run(direct).status, 0);

    AlertRecorder alerts;
    the_doc = fresh_doc();
    ASSERT_TRUE(ans_read(the_doc, (kExamples / "hdi.ans").string()));
    the_doc.input_mode = 2;
    the_doc.input_file = "INPUTS.LST";
    int runs = 0;
    for (bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "changed" : "unchanged");
        const std::string out = changed ? "finder1.sfm" : "finder2.sfm";
        the_doc.outputs[0].run_output = out;
        the_doc.doc_changed = changed;
        cmd_run();
        ++runs;
        EXPECT_EQ(the_doc.doc_changed, changed);
        EXPECT_EQ(machine.closes, runs);
        EXPECT_EQ(machine.reopens, runs);
        ASSERT_TRUE(dir.exists(out));
        EXPECT_EQ(read_file(dir / out), read_file(dir / "direct.sfm"));
        EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the temporary answer file is removed";
    }
    EXPECT_TRUE(alerts.shown.empty());
    // Type 0: nothing to run, nothing written.
    the_doc.program_type = 0;
    cmd_run();
    EXPECT_EQ(machine.closes, runs);
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    dos::set_key_source(nullptr);
}

// A stand-in for an analysis program: it keeps a copy of the answer file it is given, that
// file's mode, its arguments and the YX_ settings it got.
constexpr const char* kStandIn = "#!/bin/sh\n"
                                 "name=$(basename \"$0\")\n"
                                 "cp \"$2\" \"copy-$name.ans\"\n"
                                 "stat -c %a \"$2\" > \"mode-$name\"\n"
                                 "printf '%s\\n' \"$@\" > \"args-$name\"\n"
                                 "env | grep '^YX_' | sort > \"env-$name\"\n"
                                 "echo \"$name ran\"\n";

TEST_F(OrvaRun, RunHandsEachProgramATemporaryAnswerFileOfItsOwn) {
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "tmp");
    const char* const programs[] = {"UV", "zam", "JO"};
    for (const char* p : programs) {
        dir_.write(std::string("bin/") + p, kStandIn);
        fs::permissions(dir_ / "bin" / p, fs::perms::owner_all);
    }
    const std::string path = "PATH=" + dir_.file("bin") + ":/usr/bin:/bin";
    int type = 2;
    for (const char* p : {"UV", "ZAM", "JO"}) {
        SCOPED_TRACE(p);
        dir_.write("IN.ANS", "\\id &&" + std::to_string(type) +
                                 "&& Words of the example\n"
                                 "\\inp 2048 1 \\id 2 \\c 2 \\v\n");
        Session s = run({"IN.ANS"},
                        "wait 5\nkey alt+f\nwait 2\nkey r\nwait 5\nkey space\nwait 5\nsnap back\n",
                        {path, "TMPDIR=" + dir_.file("tmp")});
        EXPECT_EQ(s.status, 0) << s.err;
        std::string name = type == 3 ? "zam" : p;
        EXPECT_NE(s.out.find(name + " ran\nPress any key to return to ORVA.\n"), std::string::npos)
            << s.out;
        test_support::expect_golden_file(dir_ / ("copy-" + name + ".ans"),
                                         kGolden / ("run_type" + std::to_string(type) + ".ans"));
        EXPECT_EQ(read_file(dir_ / ("mode-" + name)), "600\n");
        const std::string args = read_file(dir_ / ("args-" + name));
        EXPECT_TRUE(std::regex_match(args, std::regex("-a\n" + dir_.file("tmp") +
                                                      "/orva[A-Za-z0-9]{6}\\.ANS\n-o\nscreen:\n")))
            << args;
        // The child shows its screen the same way, and never replays ORVA's keys.
        EXPECT_EQ(read_file(dir_ / ("env-" + name)), "YX_DISPLAY=headless\nYX_MACHINE=vga\n");
        EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
        // Back from the program, ORVA shows its window again.
        test_support::expect_golden_picture(
            snap("back.png"), kGolden / ("run_back_type" + std::to_string(type) + ".png"));
        ++type;
    }
}

TEST_F(OrvaRun, AProgramThatIsNotThereIsSaidSo) {
    dir_.write("IN.ANS", "\\id &&2&& Words\n");
    Session s = run({"IN.ANS"}, "wait 5\nkey alt+f\nwait 2\nkey r\nwait 5\nkey space\nwait 5\n",
                    {"PATH=/usr/bin:/bin"});
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out.find("UV: no such program beside the programs or along PATH.\n"
                         "Press any key to return to ORVA.\n"),
              std::string::npos)
        << s.out;
}

TEST_F(OrvaRun, ExecLogShowsTheArgumentVector) {
    fs::create_directories(dir_ / "tmp");
    Session s = run({(kExamples / "hdi.ans").string()},
                    "wait 5\nkey alt+f\nwait 2\nkey r\nwait 5\nkey space\nwait 3\n",
                    {"YX_EXEC=log", "YX_EXEC_LOG=exec.log", "TMPDIR=" + dir_.file("tmp")});
    EXPECT_EQ(s.status, 0) << s.err;
    const std::string log = read_file(dir_ / "exec.log");
    EXPECT_TRUE(std::regex_match(
        log, std::regex("KIVO -a " + dir_.file("tmp") + "/orva[A-Za-z0-9]{6}\\.ANS -o screen:\n")))
        << log;
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

} // namespace
