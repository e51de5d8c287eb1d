// Loading printer font files: the search, the error codes, damaged files, and glyph lookup.
#include "framework/utilit.h"
#include "printer_test.h"

namespace {

using namespace prt_test;
using printer_files::Font;
using printer_files::Glyph;

class FontLoader : public PrinterTest {};

// Builds the one-block font that the tests below load or damage. "a" is stored ahead of the longer
// "a'" on purpose, so a lookup that took the first match would be caught, and "ng" has no plain
// "n" beside it, so a lone "n" must find nothing.
Font sample_font(int number) {
    Font f;
    f.number = number;
    f.width_factor = 2;
    f.select = "SEL";
    f.glyphs = {{"a", 10, "A"}, {"a'", 12, "a\b'"}, {"ng", 14, "N"}, {"b", 9, "B"}};
    return f;
}

TEST_F(FontLoader, FindsTheFileWithFntAddedAndInThePrinterDirectory) {
    fs::create_directories(path("fonts"));
    write_file(path("fonts/SAMPLE.FNT"), font_file({sample_font(1)}));
    ScopedEnv prtdir("PRTDIR", path("fonts").string());
    // Capturing has to start before the load, because the message, a space, the full path and CR
    // LF are written to standard error during it.
    testing::internal::CaptureStderr();
    EXPECT_EQ(prt_load_fonts("Loading font", "SAMPLE"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Loading font " + path("fonts").string() + "/SAMPLE.FNT\r\n");
    EXPECT_EQ(prt_error(), PRT_OK);
    // The factor comes from the loaded block: sample_font sets it to 2.
    EXPECT_EQ(prt_width_factor(), 2);
}

TEST_F(FontLoader, PathIsSearchedOnlyWithoutAPrinterDirectory) {
    fs::create_directories(path("bin"));
    fs::create_directories(path("fonts"));
    write_file(path("bin/ONPATH.FNT"), font_file({sample_font(1)}));
    // ONPATH.FNT exists only in bin, so the first lookup can succeed only through PATH.
    ScopedEnv on_path("PATH", path("bin").string() + ":/usr/bin:/bin");
    EXPECT_EQ(find_library_file("ONPATH.FNT"), path("bin").string() + "/ONPATH.FNT");
    // From here PRTDIR names a directory without the file. The lookup must come back empty, not
    // fall back to PATH, and the loader reports that as not found.
    ScopedEnv prtdir("PRTDIR", path("fonts").string());
    EXPECT_EQ(find_library_file("ONPATH.FNT"), "");
    EXPECT_EQ(prt_load_fonts(nullptr, "ONPATH"), 0);
    EXPECT_EQ(prt_error(), PRT_NOT_FOUND);
}

TEST_F(FontLoader, ErrorCodes) {
    put("WRONG.FNT", std::string("\x3f\x04", 2) + std::string(600, '\0'));
    EXPECT_EQ(prt_load_fonts(nullptr, "MISSING"), 0);
    EXPECT_EQ(prt_error(), PRT_NOT_FOUND);
    EXPECT_EQ(prt_load_fonts(nullptr, "WRONG.FNT"), 0);
    EXPECT_EQ(prt_error(), PRT_BAD_VALIDITY);
    // The device exists, so this is the "cannot open" error, not "not found".
    EXPECT_EQ(prt_load_fonts(nullptr, "/dev/null"), 0);
    EXPECT_EQ(prt_error(), PRT_CANNOT_OPEN);
    put("GOOD.FNT", font_file({sample_font(1)}));
    {
        // The failure lasts only for this scope. The same file must load right after it, so a load
        // that ran out of memory must not spoil the next one.
        ScopedEnv no_memory("YX_HEAP_FAIL", "1-");
        EXPECT_EQ(prt_load_fonts(nullptr, "GOOD.FNT"), 0);
        EXPECT_EQ(prt_error(), PRT_NO_MEMORY);
    }
    EXPECT_EQ(prt_load_fonts(nullptr, "GOOD.FNT"), 1);
    const char* texts[] = {"No error\n",
                           "Font file was not found\n",
                           "Unable to open printer font file\n",
                           "Incorrect validity code on printer font file\n",
                           "Not enough memory to load printer font file\n",
                           "Unknown error in print font system\n"};
    for (int code = 0; code <= 5; ++code)
        EXPECT_STREQ(printer_font_error_text(code), texts[code]) << code;
    // Codes outside the table, below as well as above, share the last text.
    EXPECT_STREQ(printer_font_error_text(-1), texts[5]);
}

TEST_F(FontLoader, GlyphLookupTriesLongerSourcesFirst) {
    put("S.FNT", font_file({sample_font(1)}));
    ASSERT_EQ(prt_load_fonts(nullptr, "S.FNT"), 1);
    // Both "a" and "a'" match here; the longer source wins and the "x" is left over.
    auto g = find_glyph("a'x", 1);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->source, "a'");
    EXPECT_EQ(g->output, "a\b'");
    EXPECT_EQ(g->width, 12);
    EXPECT_EQ(find_glyph("ax", 1)->output, "A");
    EXPECT_EQ(find_glyph("ng", 1)->output, "N");
    // "n" does begin a stored source, "ng", but a partial match counts as none; "c" begins no
    // source, and font 2 was not loaded.
    EXPECT_FALSE(find_glyph("nx", 1));
    EXPECT_FALSE(find_glyph("c", 1));
    EXPECT_FALSE(find_glyph("a", 2));
}

TEST_F(FontLoader, LaterBlockReplacesEarlierAndOutOfRangeNumbersAreSkipped) {
    Font first = sample_font(3);
    Font second = sample_font(3);
    second.glyphs = {{"a", 1, "second"}};
    second.note = "a description line that the loader skips";
    Font stray = sample_font(0);
    Font high = sample_font(150);
    // The unusable numbers 0 and 150 stand between and after the two blocks for font 3, so the
    // loader has to step over a skipped block, and over the note, to reach what follows. They do
    // not make the load fail.
    put("D.FNT", font_file({first, stray, second, high}));
    ASSERT_EQ(prt_load_fonts(nullptr, "D.FNT"), 1);
    EXPECT_EQ(find_glyph("a", 3)->output, "second");
    EXPECT_FALSE(find_glyph("a", 1));
}

// Each damaged copy of a good file is refused with the validity error, never read past its end.
TEST_F(FontLoader, DamagedFilesAreRefused) {
    const std::string good = font_file({sample_font(1)});
    // Overwrites bytes in place, so the file keeps its size and only the named field is wrong.
    // Values holding a zero byte are passed with an explicit length, since a plain literal would
    // end at it.
    auto with = [&](std::size_t at, std::string bytes) {
        std::string f = good;
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    // Offsets within a block count from here. The table of first-byte offsets starts 4 bytes in,
    // two bytes an entry, low byte first: the entry for 'a' (97) is at 3 + 4 + 194 = 201 in the
    // file.
    const std::size_t block = 3; // validity word, then the number byte
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"truncated in the block", good.substr(0, good.size() - 3)},
        {"only a number byte after the validity code", good + "\x01"},
        {"block length beyond the file", with(block, "\xff\x7f")},
        {"block length below the table", with(block, std::string("\x10\x00", 2))},
        {"first-byte offset beyond the block", with(block + 4 + 2 * 'a', "\xff\x7f")},
        {"first-byte offset into the header",
         with(block + 4 + 2 * 'a', std::string("\x10\x00", 2))},
        {"font-select length beyond the block", with(block + 522, "\xff\x7f")},
        {"a stored text line of more than 80 characters",
         [&] {
             Font f = sample_font(1);
             f.note = "x";
             std::string file = font_file({f});
             // Drops the note's "x", CR and LF, then puts 90 characters and a new line end in
             // their place, which is over the limit of 80.
             return file.substr(0, file.size() - 3) + std::string(90, 'x') + "\r\n";
         }()},
    };
    for (const Case& c : cases) {
        put("BAD.FNT", c.file);
        EXPECT_EQ(prt_load_fonts(nullptr, "BAD.FNT"), 0) << c.what;
        EXPECT_EQ(prt_error(), PRT_BAD_VALIDITY) << c.what;
    }
    // A glyph record whose length is 0 would make the walk endless.
    std::string zero = good;
    // Reads the table entry for 'a' to find its first record. The casts keep a byte of 0x80 or
    // more from being sign-extended and spoiling the offset.
    std::size_t rec = static_cast<unsigned char>(good[block + 4 + 2 * 'a']) |
                      static_cast<unsigned char>(good[block + 5 + 2 * 'a']) << 8;
    // The record's length is its first two bytes, so both are cleared.
    zero[block + rec] = 0;
    zero[block + rec + 1] = 0;
    put("ZERO.FNT", zero);
    EXPECT_EQ(prt_load_fonts(nullptr, "ZERO.FNT"), 0);
    EXPECT_EQ(prt_error(), PRT_BAD_VALIDITY);
}

} // namespace
