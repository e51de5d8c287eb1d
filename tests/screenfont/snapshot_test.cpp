// Drawing on each adapter, compared with the expected pictures: the demo program draws text in
// every attribute, a screen font's glyphs, interface symbols and restored rectangles, and its
// headless snapshot must match the picture in golden/ pixel for pixel (and, in text mode, the
// text snapshot too). YX_UPDATE_GOLDEN=1 writes the new pictures into golden/ instead.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/picture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGolden = fs::path(YX_SOURCE_DIR) / "tests/screenfont/golden";

using test_support::first_difference;
using test_support::Picture;
using test_support::read_file;
using test_support::read_png;

// Runs `command` with the headless presenter on `machine`, snapshots into a fresh directory;
// returns that directory ("" when the program failed, with its messages in `errors`).
fs::path run_headless(const std::string& machine, const std::string& command,
                      const std::string& script, std::string& errors) {
    char tmpl[] = "/tmp/sfsnapXXXXXX";
    if (!mkdtemp(tmpl)) return {};
    const fs::path dir = tmpl;
    std::ofstream(dir / "script") << script;
    const std::string cmd = "YX_DISPLAY=headless YX_MACHINE=" + machine + " YX_SCRIPT='" +
                            (dir / "script").string() + "' YX_SNAPSHOT='" + dir.string() + "' " +
                            command + " >/dev/null 2>'" + (dir / "stderr").string() + "'";
    const int status = std::system(cmd.c_str());
    errors = read_file(dir / "stderr");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fs::remove_all(dir);
        return {};
    }
    return dir;
}

// Compares the snapshot NAME.png (and NAME.txt when there is one) in `dir` with golden/.
void expect_golden(const fs::path& dir, const std::string& name) {
    std::vector<std::string> files = {name + ".png"};
    if (fs::exists(dir / (name + ".txt"))) files.push_back(name + ".txt");
    if (std::getenv("YX_UPDATE_GOLDEN")) {
        for (const std::string& f : files)
            fs::copy_file(dir / f, kGolden / f, fs::copy_options::overwrite_existing);
    }
    const Picture got = read_png(dir / (name + ".png"));
    const Picture want = read_png(kGolden / (name + ".png"));
    ASSERT_TRUE(got.ok);
    ASSERT_TRUE(want.ok) << "no expected picture " << (kGolden / (name + ".png"));
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_TRUE(got.rgb == want.rgb) << name << ": " << first_difference(got, want);
    if (files.size() > 1) {
        EXPECT_EQ(read_file(dir / files[1]), read_file(kGolden / files[1]));
    }
}

class Snapshot : public ::testing::TestWithParam<const char*> {};

TEST_P(Snapshot, MatchesTheExpectedPicture) {
    // "MACHINE" draws in graphics, "MACHINE text" in text mode.
    const std::string param = GetParam();
    const std::string machine = param.substr(0, param.find(' '));
    const std::string text_mode = param.find(' ') == std::string::npos ? "" : " text";
    const std::string name = "draw-" + machine + (text_mode.empty() ? "" : "-text");
    std::string errors;
    const fs::path dir = run_headless(machine,
                                      "'" + std::string(YX_DEMO_SCREEN) + "' '" + YX_BIN_DIR +
                                          "/CHARS.RSC' '" + YX_DEMO_FONT + "' " + name + text_mode,
                                      "", errors);
    ASSERT_FALSE(dir.empty()) << errors;
    expect_golden(dir, name);
    fs::remove_all(dir);
}

#ifdef YX_KIVO
// The example answer file shows its dictionary through the sample phonetic font: letters
// with diacritics laid over them and phonetic letters, in graphics on a VGA.
TEST(PhoneticExample, ReversalShowsTheFontOnTheScreen) {
    std::string errors;
    const std::string examples = std::string(YX_SOURCE_DIR) + "/examples";
    const fs::path dir = run_headless(
        "vga", "sh -c \"cd '" + examples + "' && exec '" + YX_KIVO + "' -s -a phonetic.ans\"",
        "snap kivo-phonetic-vga\nkey enter\n", errors);
    ASSERT_FALSE(dir.empty()) << errors;
    expect_golden(dir, "kivo-phonetic-vga");
    fs::remove_all(dir);
}

// On a CGA the base set comes from the character-set file. A copy of the program alone in a
// directory, started by name through PATH with ED there, finds no CHARSETS.BIN and reads the
// base sets appended to its own file: the screen is the same.
TEST(PhoneticExample, ReversalWithoutCharsetsFileUsesItsOwnTail) {
    const std::string examples = std::string(YX_SOURCE_DIR) + "/examples";
    char tmpl[] = "/tmp/sfkivoXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path alone = tmpl;
    fs::copy_file(YX_KIVO, alone / "kivo");
    fs::copy_file(fs::path(YX_BIN_DIR) / "PHONETIC.CHR", alone / "PHONETIC.CHR");
    for (const bool own_tail : {false, true}) {
        std::string errors;
        const std::string run =
            own_tail
                ? "sh -c \"cd '" + examples + "' && ED='" + alone.string() + "' PATH='" +
                      alone.string() + "' exec kivo -s -a phonetic.ans\""
                : "sh -c \"cd '" + examples + "' && exec '" + YX_KIVO + "' -s -a phonetic.ans\"";
        const fs::path dir =
            run_headless("cga", run, "snap kivo-phonetic-cga\nkey enter\n", errors);
        ASSERT_FALSE(dir.empty()) << errors;
        expect_golden(dir, "kivo-phonetic-cga");
        fs::remove_all(dir);
    }
    fs::remove_all(alone);
}

// The whole example dictionary reversed onto the screen of each machine profile with the
// UTF-8 font of its cell height: the closing screen, after some 8,000 lines scrolled, is the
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
    const std::string examples = std::string(YX_SOURCE_DIR) + "/examples";
    std::string errors;
    const fs::path dir =
        run_headless(c.profile,
                     "timeout 300 sh -c \"cd '" + examples + "' && exec '" + YX_KIVO +
                         "' -s -a hdi.ans -f '" + YX_BIN_DIR + "/" + c.font + "' hdi.db.sfm\"",
                     std::string("@wait snap ") + c.golden + "\n@wait key enter\n", errors);
    ASSERT_FALSE(dir.empty()) << errors;
    expect_golden(dir, c.golden);
    fs::remove_all(dir);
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
                      ExampleCase{"cga+hercules", "UTF8-14.CHR", "example-cga-hercules"},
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
#endif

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
