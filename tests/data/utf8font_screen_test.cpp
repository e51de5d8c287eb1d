// KIVO shows UTF-8 records on the emulated screen with the generated UTF-8 fonts: three
// records of the example dictionary (accented letters, IPA letters, a schwa with a combining
// grave) reversed with examples/hdi.ans through the headless presenter, and the snapshot taken
// at the closing "Press <ENTER>" compared with the expected one in utf8font_screen/: the pixels
// of a graphics screen, the characters of a text screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

const fs::path kHere = fs::path(YX_SOURCE_DIR) / "tests/data/utf8font_screen";

// Runs kivo on the records with `font` on `machine`; the snapshots land in `dir`.
void show(const test_support::ScratchDir& dir, const std::string& machine,
          const std::string& font) {
    dir.write("keys.txt", "snap screen\nkey enter\n");
    const test_support::Outcome r = test_support::run(
        {.argv = {YX_BIN_DIR "/kivo", "-s", "-a", YX_SOURCE_DIR "/examples/hdi.ans", "-f",
                  std::string(YX_BIN_DIR) + "/" + font, (kHere / "records.sfm").string()},
         .env = {"YX_MACHINE=" + machine, "YX_DISPLAY=headless",
                 "YX_SCRIPT=" + dir.file("keys.txt"), "YX_SNAPSHOT=" + dir.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
}

TEST(Utf8FontScreen, GraphicsScreensShowTheGlyphsOfEachHeight) {
    const struct {
        const char* machine;
        const char* font;
    } cases[] = {{"vga", "UTF8-16.CHR"}, {"ega", "UTF8-14.CHR"}, {"cga", "UTF8-8.CHR"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        test_support::ScratchDir dir;
        ASSERT_NO_FATAL_FAILURE(show(dir, c.machine, c.font));
        test_support::expect_golden_picture(dir / "screen.png",
                                            kHere / (std::string(c.machine) + ".png"));
    }
}

TEST(Utf8FontScreen, TextModeShowsTheCodePage437Characters) {
    // Keys defined as code page 437 characters show as those characters; bitmap glyphs cannot
    // be shown in a text mode.
    test_support::ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(show(dir, "mda", "UTF8-16.CHR"));
    test_support::expect_golden_file(dir / "screen.txt", kHere / "mda.txt");
    EXPECT_NE(dir.read("screen.txt").find("\\dn fum\xC3\xA9"), std::string::npos);
}

} // namespace
