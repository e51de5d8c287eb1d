// The generated UTF-8 screen fonts load through the screen-font library and match UTF-8 text
// with the longest key, including a font generated right up to the loader's limits.
#include "screenfont/screenfont.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace {

const std::string kBin = YX_BIN_DIR;

struct Entry {
    int key_length = 0;
    std::string definition;
};

// The matched entry for the start of `text`, read from its bytes.
Entry match(std::string_view text) {
    const std::uint8_t* e = sf_find_entry(text, 1);
    if (!e) return {};
    const int length = e[0] | (e[1] << 8);
    const int key_length = e[3];
    return {key_length, std::string(reinterpret_cast<const char*>(e) + 4 + key_length,
                                    length - 4 - key_length)};
}

class Utf8Font : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { sf_unload_font(); }
};

TEST_P(Utf8Font, LoadsAndMatchesTheLongestKey) {
    const int height = GetParam();
    const std::string path = kBin + "/UTF8-" + std::to_string(height) + ".CHR";
    ASSERT_EQ(sf_load_font(nullptr, path.c_str()), 1) << sf_error_text(sf_error());
    EXPECT_EQ(sf_font_height(), height);
    EXPECT_EQ(sf_font_width(), 8);

    // é, precomposed or as e + combining acute, is the code page 437 character 0x82.
    EXPECT_EQ(match("\xC3\xA9t").definition, "\x82");
    Entry e_acute = match("e\xCC\x81t");
    EXPECT_EQ(e_acute.key_length, 3);
    EXPECT_EQ(e_acute.definition, "\x82");
    // A plain letter followed by something else matches nothing: it shows as itself.
    EXPECT_EQ(match("et").key_length, 0);
    // Schwa with acute is a bitmap glyph of its own, longer key than the schwa alone.
    Entry schwa = match("\xC9\x99x");
    Entry schwa_acute = match("\xC9\x99\xCC\x81x");
    EXPECT_EQ(schwa.key_length, 2);
    EXPECT_EQ(schwa_acute.key_length, 4);
    ASSERT_EQ(schwa_acute.definition.size(), 4u + height);
    EXPECT_EQ(static_cast<unsigned char>(schwa_acute.definition[0]), SF_CODE_GLYPH);
    EXPECT_NE(schwa.definition, schwa_acute.definition);
    // a + macron + acute: three code points, one key.
    EXPECT_EQ(match("a\xCC\x84\xCC\x81").key_length, 5);
}

INSTANTIATE_TEST_SUITE_P(Heights, Utf8Font, ::testing::Values(16, 14, 8));

TEST(Utf8FontGenerator, AFontFilledToTheLimitsStillLoads) {
    test_support::ScratchDir dir;
    const std::string out = dir.file("FULL.CHR");
    const std::string data = std::string(YX_SOURCE_DIR) + "/data/utf8font";
    const test_support::Outcome r = test_support::run(
        {.argv = {"python3",     data + "/mkutf8font.py",
                  "--height",    "16",
                  "--unifont",   YX_UNIFONT_HEX,
                  "--console",   std::string(YX_CONSOLE_FONTS) + "/Uni2-VGA16.psf.gz",
                  "--inventory", data + "/inventory.txt",
                  "--extra",     "0x0370-0x03FF",
                  "--extra",     "0x0400-0x052F",
                  "--extra",     "0x1E00-0x1FFF",
                  "--extra",     "0x2000-0x2BFF",
                  "--out",       out},
         .deadline_seconds = 120});
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 15000); // close to the 20,000-byte buffer
    EXPECT_EQ(sf_load_font(nullptr, out.c_str()), 1) << sf_error_text(sf_error());
    EXPECT_EQ(match("\xC9\x99\xCC\x81").key_length, 4);
    sf_unload_font();
}

} // namespace
