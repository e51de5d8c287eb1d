// Drawing on each adapter, compared with the expected pictures: the demo program draws text in
// every attribute, a screen font's glyphs, interface symbols and restored rectangles, and its
// headless snapshot must match the picture in golden/ pixel for pixel (and, in text mode, the
// text snapshot too). YX_UPDATE_GOLDEN=1 writes the new pictures into golden/ instead.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/screenfont/golden";
const std::string kExamples = std::string(YX_SOURCE_DIR) + "/examples";

// Runs `program` with the headless presenter on `machine`, snapshots into `dir`; a fatal
// failure, with the program's messages, unless it ends with status 0.
void run_headless(const test_support::ScratchDir& dir, const std::string& machine,
                  test_support::Program program, const std::string& script = "") {
    dir.write("script", script);
    program.env.insert(program.env.end(),
                       {"YX_DISPLAY=headless", "YX_MACHINE=" + machine,
                        "YX_SCRIPT=" + dir.file("script"), "YX_SNAPSHOT=" + dir.path().string()});
    const test_support::Outcome r = test_support::run(program);
    ASSERT_EQ(r.status, 0) << r.err;
}

// Compares the snapshot NAME.png (and NAME.txt when there is one) in `dir` with golden/.
void expect_golden(const test_support::ScratchDir& dir, const std::string& name) {
    test_support::expect_golden_picture(dir / (name + ".png"), kGolden / (name + ".png"));
    if (dir.exists(name + ".txt"))
        test_support::expect_golden_file(dir / (name + ".txt"), kGolden / (name + ".txt"));
}

class Snapshot : public ::testing::TestWithParam<const char*> {};

TEST_P(Snapshot, MatchesTheExpectedPicture) {
    // "MACHINE" draws in graphics, "MACHINE text" in text mode.
    const std::string param = GetParam();
    const std::string machine = param.substr(0, param.find(' '));
    const bool text_mode = param.find(' ') != std::string::npos;
    const std::string name = "draw-" + machine + (text_mode ? "-text" : "");
    test_support::Program demo{
        .argv = {YX_DEMO_SCREEN, std::string(YX_BIN_DIR) + "/CHARS.RSC", YX_DEMO_FONT, name}};
    if (text_mode) demo.argv.push_back("text");
    test_support::ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(run_headless(dir, machine, demo));
    expect_golden(dir, name);
}

// The example answer file shows its dictionary through the sample phonetic font: letters
// with diacritics laid over them and phonetic letters, in graphics on a VGA.
TEST(PhoneticExample, ReversalShowsTheFontOnTheScreen) {
    test_support::ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(run_headless(
        dir, "vga",
        {.argv = {YX_KIVO, "-s", "-a", "phonetic.ans", "phonetic.sfm"}, .cwd = kExamples},
        "snap kivo-phonetic-vga\nkey enter\n"));
    expect_golden(dir, "kivo-phonetic-vga");
}

// The README's command for the example, run as it is written, from the repository's top: the
// same screen as from the examples.
TEST(PhoneticExample, TheReadmeCommandWorksFromTheTop) {
    const std::string readme = test_support::read_file(fs::path(YX_SOURCE_DIR) / "README.md");
    const std::string program = "\n  build/bin/kivo ";
    const std::size_t at = readme.find(program + "-a examples/phonetic.ans");
    ASSERT_NE(at, std::string::npos) << "the README no longer shows the command";
    const std::size_t from = at + program.size();
    std::istringstream words(readme.substr(from, readme.find('\n', from) - from));
    std::vector<std::string> argv = {YX_KIVO, "-s"};
    for (std::string w; words >> w;)
        argv.push_back(w);
    ASSERT_EQ(argv, (std::vector<std::string>{YX_KIVO, "-s", "-a", "examples/phonetic.ans",
                                              "examples/phonetic.sfm"}));
    test_support::ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(run_headless(dir, "vga", {.argv = argv, .cwd = YX_SOURCE_DIR},
                                         "snap kivo-phonetic-vga\nkey enter\n"));
    expect_golden(dir, "kivo-phonetic-vga");
}

// On a CGA the base set comes from the character-set file. A copy of the program alone in a
// directory, started by name through PATH with ED there, finds no CHARSETS.BIN and reads the
// base sets appended to its own file: the screen is the same.
TEST(PhoneticExample, ReversalWithoutCharsetsFileUsesItsOwnTail) {
    test_support::ScratchDir alone;
    alone.copy_in(YX_KIVO, "kivo");
    alone.copy_in(fs::path(YX_BIN_DIR) / "PHONETIC.CHR");
    fs::permissions(alone / "kivo", fs::perms::owner_exec, fs::perm_options::add);
    for (const bool own_tail : {false, true}) {
        SCOPED_TRACE(own_tail ? "its own tail" : "CHARSETS.BIN");
        test_support::Program kivo{.argv = {YX_KIVO, "-s", "-a", "phonetic.ans", "phonetic.sfm"},
                                   .cwd = kExamples};
        if (own_tail) {
            kivo.argv[0] = "kivo";
            kivo.env = {"ED=" + alone.path().string(), "PATH=" + alone.path().string()};
        }
        test_support::ScratchDir dir;
        ASSERT_NO_FATAL_FAILURE(
            run_headless(dir, "cga", kivo, "snap kivo-phonetic-cga\nkey enter\n"));
        expect_golden(dir, "kivo-phonetic-cga");
    }
}

// The whole example dictionary reversed onto the screen of each machine profile with the
// UTF-8 font of its cell height: the closing screen, after some 10,000 lines scrolled, is the
// expected one (profiles with the same display share a picture).
struct ExampleCase {
    const char* profile;
    const char* font;
    const char* golden;
};

void PrintTo(const ExampleCase& c, std::ostream* os) {
    *os << c.profile;
}

class ExampleScreen : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(ExampleScreen, ClosingScreenOfTheWholeReversal) {
    const ExampleCase c = GetParam();
    test_support::ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(
        run_headless(dir, c.profile,
                     {.argv = {YX_KIVO, "-s", "-a", "hdi.ans", "-f",
                               std::string(YX_BIN_DIR) + "/" + c.font, "hdi.db.sfm"},
                      .cwd = kExamples},
                     std::string("@wait snap ") + c.golden + "\n@wait key enter\n"));
    expect_golden(dir, c.golden);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, ExampleScreen,
    ::testing::Values(ExampleCase{"vga", "UTF8-16.CHR", "example-vga"},
                      ExampleCase{"vga+mda", "UTF8-16.CHR", "example-vga"},
                      ExampleCase{"ega", "UTF8-14.CHR", "example-ega"},
                      ExampleCase{"ega-colour", "UTF8-14.CHR", "example-ega"},
                      ExampleCase{"ega-mono", "UTF8-14.CHR", "example-ega"},
                      ExampleCase{"cga", "UTF8-8.CHR", "example-cga"},
                      ExampleCase{"mcga", "UTF8-8.CHR", "example-cga"},
                      ExampleCase{"hercules", "UTF8-14.CHR", "example-hercules"},
                      ExampleCase{"cga+hercules", "UTF8-14.CHR", "example-hercules"},
                      ExampleCase{"toshiba-t3100", "UTF8-16.CHR", "example-toshiba-t3100"},
                      ExampleCase{"toshiba-t1000se", "UTF8-16.CHR", "example-toshiba-t3100"},
                      ExampleCase{"mda", "UTF8-16.CHR", "example-mda"}),
    [](const auto& p) {
        std::string n = p.param.profile;
        for (char& c : n) {
            if (c == '-' || c == '+') c = '_';
        }
        return n;
    });

INSTANTIATE_TEST_SUITE_P(Adapters, Snapshot,
                         ::testing::Values("vga", "ega", "cga", "hercules", "toshiba-t3100", "mda",
                                           "vga text"),
                         [](const auto& p) {
                             std::string n = p.param;
                             for (char& c : n) {
                                 if (c == '-' || c == ' ') c = '_';
                             }
                             return n;
                         });

} // namespace
