// Loading .CHR and .FNT screen fonts: the compiled block, the file rules, search and errors.
#include "font_test_util.h"
#include "platform/dos/criterr.h"

#include <gtest/gtest.h>

using namespace sftest;
using sf::detail::get16;

namespace {

// The library keeps the loaded font and its height between calls, so the reset runs both before
// and after a test. Without it, a height left by one font would carry over to a later font that
// sets none. The tests write their files to the scratch directory, and a full path into it keeps
// the ED and PATH search out of play unless a test sets that search up itself.
class FontLoad : public ::testing::Test {
protected:
    void SetUp() override {
        reset_library();
        // With ED set, PATH would not be searched, and a real PATH could turn up a font of the
        // host. Both are neutralised so that only files made by the test can be found.
        unsetenv("ED");
        setenv("PATH", "/nonexistent-dir", 1);
    }
    void TearDown() override { reset_library(); }
    test_support::ScratchDir dir;
};

// One byte per row, four rows, to match the height of 4 that the sample font declares.
const Bytes kGlyph4 = {0x18, 0x24, 0x42, 0x81};

// Height 4; "a" -> bitmap, "b" -> substitution 'B', "c\x08" ...
Bytes sample_chr() {
    // A leading 253 and a number set the height. After that, 254 opens a key, 253 ends the key and
    // opens its definition, 127 announces a bitmap of as many bytes as the height, and 225 adds
    // 128 to the byte after it. The keys are deliberately out of byte order (a, b, ', 0xC1) so
    // that the sorting done by the compiler shows.
    return cat({{253, 4},
                {254},
                text("a"),
                {253, 127},
                kGlyph4,
                {254},
                text("b"),
                {253},
                text("B"),
                {254},
                text("'"),
                {253, 8, 127},
                {1, 2, 3, 4},
                {254},
                {225, 0x41},
                {253, 225, 0x42}});
}

TEST_F(FontLoad, ChrBecomesCompiledBlock) {
    const std::string path = dir.write("SAMPLE.CHR", sample_chr());
    ASSERT_EQ(sf_load_font(nullptr, path.c_str()), 1);
    EXPECT_EQ(sf_error(), 0);
    EXPECT_EQ(sf_font_width(), 8);
    EXPECT_EQ(sf_font_height(), 4);
    EXPECT_STREQ(sf_font_path(), path.c_str());
    EXPECT_TRUE(sf_test_flags(SF_FLAG_FONT));

    std::size_t size = 0;
    // The block starts with its own size, then a word that is zero when no description follows.
    // 256 offset words, one for each first key byte, run from 4 to 4 + 2 * 256 = 516. Ten more
    // bytes bring the first entry to 526.
    const std::uint8_t* block = sf_font_block(1, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(get16(block), size);
    EXPECT_EQ(get16(block + 2), 0u);
    EXPECT_EQ(Bytes(block + 516, block + 526), (Bytes{0, 0, 8, 8, 4, 0, 4, 0, 0, 0}));
    // No key starts with z, and an offset of zero is how the table says so.
    EXPECT_EQ(get16(block + 4 + 2 * 'z'), 0u);
    const unsigned first = get16(block + 4 + 2 * '\'');
    EXPECT_EQ(first, 526u); // byte values in ascending order: ' comes before a, b and 0xC1

    // An entry holds its total length in a word, one more byte, the key length at index 3, the key
    // from index 4 and then the definition. For "a" the definition therefore starts at index 5.
    const std::uint8_t* a = sf_find_entry("a", 1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a[2], 8);
    // The 127 mark does not survive compiling: a bitmap is stored as 25, 'm', 8, the height and
    // the row bytes, so it carries its own height and no longer depends on the font's.
    EXPECT_EQ(definition(a), cat({{25, 'm', 8, 4}, kGlyph4}));
    EXPECT_EQ(definition(sf_find_entry("b", 1)), text("B"));
    // The backspace before a bitmap is an overstrike.
    EXPECT_EQ(definition(sf_find_entry("'", 1)), (Bytes{30, 25, 'm', 8, 4, 1, 2, 3, 4}));
    // 225 escapes: key byte 0x41 + 128, definition 0x42 + 128.
    const std::string high = "\xC1";
    EXPECT_EQ(definition(sf_find_entry(high, 1)), Bytes{0xC2});

    // Unloading has to empty the slot, zero both sizes and drop the flag together, since
    // reset_library relies on this call to give the next case a fresh start.
    sf_unload_font();
    EXPECT_EQ(sf_font_block(1), nullptr);
    EXPECT_EQ(sf_font_width(), 0);
    EXPECT_EQ(sf_font_height(), 0);
    EXPECT_FALSE(sf_test_flags(SF_FLAG_FONT));
}

TEST_F(FontLoad, ChrFileRules) {
    struct Case {
        const char* what;
        Bytes file;
        const char* key;
        Bytes expected;
    };
    // Expected bytes are the compiled form. In the escape case the height is 2 and the bitmap
    // source is 225, 0x7F, 0x01: the pair gives 0x7F + 128 = 0xFF, so three source bytes fill two
    // rows. In the end mark case 225, 26 gives 26 + 128 = 154 as text, and the bitmap after it is
    // read as usual. Bytes 26 and 254 lose their special meaning while bitmap rows are being
    // counted off.
    const Case cases[] = {
        {"trailing end marks dropped", cat({{254}, text("x"), {253}, text("X"), {26, 26, 26}}), "x",
         text("X")},
        {"end marks followed by bytes kept",
         cat({{254}, text("x"), {253}, {'X', 26, 26, 'Y'}}),
         "x",
         {'X', 26, 26, 'Y'}},
        {"key may begin with 253", cat({{254, 253}, text("k"), {253}, text("K")}), "\xFDk",
         text("K")},
        {"225 inside a bitmap is an escape",
         cat({{253, 2, 254}, text("g"), {253, 127, 225, 0x7F, 0x01}}),
         "g",
         {25, 'm', 8, 2, 0xFF, 0x01}},
        {"26 inside a bitmap is a bitmap byte",
         cat({{253, 2, 254}, text("g"), {253, 127, 26, 26}, text("Z")}),
         "g",
         {25, 'm', 8, 2, 26, 26, 'Z'}},
        {"backspace after a bitmap",
         cat({{253, 1, 254}, text("g"), {253, 127, 0x80, 8}}),
         "g",
         {25, 'm', 8, 1, 0x80, 30}},
        {"a key may begin with an end mark",
         cat({{253, 1, 254, 26, 253, 127, 225, 0x01}}),
         "\x1A",
         {25, 'm', 8, 1, 0x81}},
        {"an end mark after an escape is the escaped byte",
         cat({{253, 1, 254}, text("g"), {253, 225, 26, 127, 225, 0x01}}),
         "g",
         {26 + 128, 25, 'm', 8, 1, 0x81}},
        {"254 inside a bitmap is bitmap data",
         cat({{253, 1, 254}, text("g"), {253, 127, 254}, text("q")}),
         "g",
         {25, 'm', 8, 1, 254, 'q'}},
    };
    for (const Case& c : cases) {
        // Some of these fonts set no height and would otherwise inherit the one from the case
        // before.
        reset_library();
        const std::string path = dir.write("RULES.CHR", c.file);
        ASSERT_EQ(sf_load_font(nullptr, path.c_str()), 1) << c.what;
        const std::uint8_t* e = sf_find_entry(c.key, 1);
        // This must be fatal, because definition() reads through the pointer at once.
        ASSERT_NE(e, nullptr) << c.what;
        EXPECT_EQ(definition(e), c.expected) << c.what;
    }
}

TEST_F(FontLoad, ChrWithoutHeightKeepsCurrentHeight) {
    const Bytes substitution = cat({{254}, text("x"), {253}, text("X")});
    // The order of the three loads matters. The first follows a reset and finds no height to keep,
    // the second sets 6, and the third loads the first file again without an unload between, so
    // the 6 stays.
    const std::string path = dir.write("NOHEIGHT.CHR", substitution);
    ASSERT_EQ(sf_load_font(nullptr, path.c_str()), 1);
    EXPECT_EQ(sf_font_height(), 0);
    // A bitmap with height 0 carries no bytes.
    const std::string tall = dir.write("TALL.CHR", cat({{253, 6}, substitution}));
    ASSERT_EQ(sf_load_font(nullptr, tall.c_str()), 1);
    EXPECT_EQ(sf_font_height(), 6);
    ASSERT_EQ(sf_load_font(nullptr, path.c_str()), 1);
    EXPECT_EQ(sf_font_height(), 6);
}

TEST_F(FontLoad, RefusedFiles) {
    Bytes many;
    // Each entry takes 5 bytes, so 1600 of them make 8000 bytes, far below the size at which text
    // fills the buffer. Only the entry table can run out here. The keys are all different: the
    // first character cycles through 90 values and the second goes up by one after each cycle.
    for (int i = 0; i < 1600; ++i) {
        many.insert(many.end(), {254, static_cast<std::uint8_t>('!' + i % 90),
                                 static_cast<std::uint8_t>('!' + i / 90), 253, 'x'});
    }
    Bytes big = cat({{254}, text("x"), {253}});
    // resize counts the three bytes already there, so the whole file is exactly 20000 bytes, the
    // smallest size refused. The 19999 bytes of just_fits are the largest accepted.
    big.resize(20000, 'y');
    Bytes just_fits = cat({{254}, text("x"), {253}});
    just_fits.resize(19999, 'y');
    Bytes tall_glyph = cat({{253, 33, 254}, text("g"), {253, 127}});
    // All 33 rows are supplied, so the refusal comes from the height and not from a bitmap that is
    // cut short.
    tall_glyph.resize(tall_glyph.size() + 33, 1);

    struct Case {
        const char* what;
        Bytes file;
        int error;
    };
    const Case cases[] = {
        {"empty", {}, 7},
        {"first byte not 253 or 254", text("hello"), 7},
        {"bitmap cut short", cat({{253, 8, 254}, text("g"), {253, 127, 1, 2}}), 7},
        {"key without its end", cat({{254}, text("abc")}), 7},
        {"text fills the buffer", big, 2},
        {"more entries than the table holds", many, 2},
        {"glyph taller than a cell can be", tall_glyph, 7},
        {"just below the buffer size", just_fits, 0},
    };
    for (const Case& c : cases) {
        // The check that slot 1 is empty after a failure only means something if no font was
        // loaded before the attempt.
        reset_library();
        const std::string path = dir.write("BAD.CHR", c.file);
        EXPECT_EQ(sf_load_font(nullptr, path.c_str()), c.error == 0 ? 1 : 0) << c.what;
        EXPECT_EQ(sf_error(), c.error) << c.what;
        if (c.error != 0) {
            EXPECT_EQ(sf_font_block(1), nullptr) << c.what;
            EXPECT_FALSE(sf_test_flags(SF_FLAG_FONT)) << c.what;
        }
    }
    reset_library();
    // The name has no extension, so this fails only after the font extensions have been tried as
    // well.
    EXPECT_EQ(sf_load_font(nullptr, dir.file("MISSING").c_str()), 0);
    EXPECT_EQ(sf_error(), SF_ERR_NOT_FOUND);
    // A directory is no font file.
    std::filesystem::create_directory(dir.file("ADIR.CHR"));
    EXPECT_EQ(sf_load_font(nullptr, dir.file("ADIR").c_str()), 0);
    EXPECT_EQ(sf_error(), SF_ERR_NOT_FOUND);
    // A font that is found is read through the DOS services: a file that cannot be opened (the
    // open refused, as YX_FAULT makes it) or read (a read error answered Fail) is reported.
    dir.write("SHUT.CHR", {254, 'x', 253});
    dos::set_critical_handler([](std::uint16_t, std::uint16_t) { return int(dos::kFail); });
    // The first fault stops the open and the second lets it succeed but breaks the read. Both end
    // in the same error code, so a caller can't tell them apart.
    for (const char* fault : {"openfail:*.CHR", "read:*.CHR"}) {
        SCOPED_TRACE(fault);
        test_support::ScopedEnv refused("YX_FAULT", fault);
        EXPECT_EQ(sf_load_font(nullptr, dir.file("SHUT").c_str()), 0);
        EXPECT_EQ(sf_error(), SF_ERR_OPEN);
    }
    // The checks in the loop are not fatal, so this line is reached even when one fails and the
    // handler does not leak into other tests. The load that follows shows that the file itself is
    // valid, although its definition is empty.
    dos::set_critical_handler({});
    EXPECT_EQ(sf_load_font(nullptr, dir.file("SHUT").c_str()), 1);
}

TEST_F(FontLoad, ErrorTexts) {
    // The texts are looked up by number. One past the known codes and a negative one both get the
    // same fallback text instead of a null pointer.
    EXPECT_STREQ(sf_error_text(0), "No error");
    EXPECT_STREQ(sf_error_text(6), "Screen font file was not found");
    EXPECT_STREQ(sf_error_text(3),
                 "Sorry, this version does not support screen output to\nthe Sharp PC-5000 LCD");
    EXPECT_STREQ(sf_error_text(8), "Unknown error in screen font system");
    EXPECT_STREQ(sf_error_text(-1), "Unknown error in screen font system");
}

// A .FNT file holding the given blocks, each with an optional description line.
Bytes fnt_file(const std::vector<std::pair<int, Bytes>>& blocks, bool describe) {
    // The file starts with the word 1086, low byte first: 0x3E, 0x04. A loader given a name with
    // an extension tells the two formats apart by this word.
    Bytes out = {1086 & 0xFF, 1086 >> 8};
    for (const auto& [number, block] : blocks) {
        Bytes b = block;
        // The word at offset 2 announces a description line after the block. It is set in the
        // copy, so the caller's block can still be compared with what was loaded.
        if (describe) b[2] = 1;
        // One byte names the slot. No length is written for the block, because its first word
        // already holds its size.
        out.push_back(static_cast<std::uint8_t>(number));
        out.insert(out.end(), b.begin(), b.end());
        if (describe) out = cat({out, text("A sample font\r\n")});
    }
    return out;
}

Bytes compiled(const Bytes& chr) {
    // Only the block is passed on and the error is dropped, so the source given here has to be one
    // that compiles.
    return sf::detail::compile_chr(chr, 0).block;
}

TEST_F(FontLoad, FntBlocksFillTheirSlots) {
    const Bytes one = compiled(sample_chr());
    // The height of 10 differs from the 4 of the first block, so the height check below can tell
    // which block supplied it.
    const Bytes two = compiled(cat({{253, 10, 254}, text("z"), {253}, text("Z")}));
    // With descriptions on, the reader has to get past the text line after block 3 before it can
    // find the slot number 7.
    const std::string path = dir.write("MULTI.FNT", fnt_file({{3, one}, {7, two}}, true));
    ASSERT_EQ(sf_load_font("Loading font", path.c_str()), 1);
    EXPECT_EQ(sf_font_block(1), nullptr);
    EXPECT_NE(sf_find_entry("a", 3), nullptr);
    EXPECT_EQ(sf_find_entry("z", 3), nullptr);
    EXPECT_EQ(definition(sf_find_entry("z", 7)), text("Z"));
    EXPECT_EQ(sf_font_height(), 4); // from the first block
    EXPECT_EQ(sf_font_width(), 8);
}

TEST_F(FontLoad, FntSameBlockAsChr) {
    const Bytes block = compiled(sample_chr());
    // Without a description the word at offset 2 stays zero, so the loaded bytes can be compared
    // with the compiled ones from end to end.
    dir.write("SAME.FNT", fnt_file({{1, block}}, false));
    ASSERT_EQ(sf_load_font(nullptr, dir.file("SAME.FNT").c_str()), 1);
    std::size_t size = 0;
    const std::uint8_t* loaded = sf_font_block(1, &size);
    EXPECT_EQ(Bytes(loaded, loaded + size), block);
}

TEST_F(FontLoad, CorruptFntRefused) {
    const Bytes block = compiled(sample_chr());
    // Damages a copy of a good block and wraps it in an intact file, so each refusal is due to
    // that one change.
    auto with = [&](auto change) {
        Bytes b = block;
        change(b);
        return fnt_file({{1, b}}, false);
    };
    // The size and description words, the offset table and the ten bytes after it take 4 + 512 +
    // 10 = 526 bytes.
    const std::size_t first_entry = 526;
    const Bytes whole = fnt_file({{1, block}}, false);
    struct Case {
        const char* what;
        Bytes file;
    };
    const Case cases[] = {
        {"truncated block", Bytes(whole.begin(), whole.end() - 5)},
        {"zero entry length", with([&](Bytes& b) { b[first_entry] = b[first_entry + 1] = 0; })},
        {"entry past the block", with([&](Bytes& b) { b[first_entry + 1] = 0x7F; })},
        {"offset into the middle of an entry", with([](Bytes& b) { b[4 + 2 * 'a'] += 1; })},
        {"offset past the block", with([](Bytes& b) {
             // The sample has no key starting with q, so this word was zero. It becomes 0xFFFF, an
             // offset that belongs to no entry.
             b[4 + 2 * 'q'] = 0xFF;
             b[5 + 2 * 'q'] = 0xFF;
         })},
        {"glyph longer than its entry", with([](Bytes& b) {
             // From the start of the entry, 4 bytes of header and 1 of key lead to the definition,
             // where the height is at index 3 after 25, 'm' and 8. The entry holds 4 rows but now
             // claims 32.
             const unsigned at = get16(&b[4 + 2 * 'a']);
             b[at + 4 + 1 + 3] = 32; // glyph height
         })},
        {"length word without a block", cat({fnt_file({{1, block}}, false), {2}})},
    };
    for (const Case& c : cases) {
        reset_library();
        const std::string path = dir.write("BAD.FNT", c.file);
        EXPECT_EQ(sf_load_font(nullptr, path.c_str()), 0) << c.what;
        EXPECT_EQ(sf_error(), SF_ERR_INVALID) << c.what;
    }
}

// Short memory: the file buffer and the entry table are halved until they can be had, and a
// font that needs more fails with error 2, leaving nothing loaded.
TEST_F(FontLoad, ShortMemoryHalvesTheBuffers) {
    using sf::detail::compile_chr;
    using sf::detail::read_fnt;
    // Builds count entries of 5 bytes with distinct keys. Even 400 of them are only 2000 bytes, so
    // they test the table and not the file buffer.
    auto entries = [](int count) {
        Bytes b;
        for (int i = 0; i < count; ++i)
            b.insert(b.end(), {254, static_cast<std::uint8_t>('!' + i % 90),
                               static_cast<std::uint8_t>('!' + i / 90), 253, 'x'});
        return b;
    };
    Bytes long_text = cat({{254}, text("x"), {253}});
    // 12000 bytes fit the full buffer but not the halved one of 10000.
    long_text.resize(12000, 'y');
    // Nothing over 10,000 bytes: the buffer becomes 10,000 bytes and the table, at 16 bytes
    // an entry, 375 entries.
    const auto short_memory = [](std::size_t bytes) { return bytes > 10000; };
    // Each refusal under short memory is paired with the same source compiled without a limit,
    // which proves the source good. 400 entries would need 400 * 16 = 6400 bytes, less than the
    // limit, yet they fail: the table is only ever halved, and the size it lands on holds 375.
    EXPECT_EQ(compile_chr(long_text, 0).error, 0);
    EXPECT_EQ(compile_chr(long_text, 0, short_memory).error, 2);
    EXPECT_EQ(compile_chr(entries(300), 0, short_memory).error, 0);
    EXPECT_EQ(compile_chr(entries(400), 0).error, 0);
    EXPECT_EQ(compile_chr(entries(400), 0, short_memory).error, 2);
    // No memory at all.
    const auto no_memory = [](std::size_t) { return true; };
    EXPECT_EQ(compile_chr(entries(1), 0, no_memory).error, 2);
    // The block is compiled with memory available, so the error can only come from read_fnt.
    const Bytes fnt = fnt_file({{1, compiled(entries(3))}}, false);
    const sf::detail::FntResult r = read_fnt(fnt, no_memory);
    EXPECT_EQ(r.error, 2);
    EXPECT_TRUE(r.blocks.empty());
}

TEST_F(FontLoad, NameSearchOrder) {
    // The two fonts share no key, so finding "c" or "f" tells which file was loaded. BOTH exists
    // in both formats and must give "c": .CHR is tried before .FNT.
    const Bytes chr = cat({{254}, text("c"), {253}, text("C")});
    const Bytes fnt = fnt_file({{1, compiled(cat({{254}, text("f"), {253}, text("F")}))}}, false);
    dir.write("BOTH.CHR", chr);
    dir.write("BOTH.FNT", fnt);
    dir.write("ONLY.FNT", fnt);
    dir.write("FNT.DAT", fnt); // an extension: the first word decides
    dir.write("CHR.DAT", chr);
    struct Case {
        const char* name;
        const char* key;
    };
    for (const Case& c :
         {Case{"BOTH", "c"}, Case{"ONLY", "f"}, Case{"FNT.DAT", "f"}, Case{"CHR.DAT", "c"}}) {
        reset_library();
        ASSERT_EQ(sf_load_font(nullptr, dir.file(c.name).c_str()), 1) << c.name;
        EXPECT_NE(sf_find_entry(c.key, 1), nullptr) << c.name;
    }
    // A name with an extension is not given another one.
    reset_library();
    // BOTH.CHR and BOTH.FNT are both there, so a loader that swapped or added extensions would
    // succeed here.
    EXPECT_EQ(sf_load_font(nullptr, dir.file("BOTH.X").c_str()), 0);
    EXPECT_EQ(sf_error(), SF_ERR_NOT_FOUND);
}

TEST_F(FontLoad, FindFileWithEdAndPath) {
    std::filesystem::create_directories(dir.file("ed"));
    // p1 stays empty, so the search has to go on past a directory without a match.
    std::filesystem::create_directories(dir.file("p1"));
    std::filesystem::create_directories(dir.file("p2"));
    dir.write("p2/ONPATH.CHR", {254, 'x', 253});
    dir.write("ed/INED.CHR", {254, 'x', 253});

    // Along PATH (split at ':', empty parts and trailing separators as nothing), found
    // without regard to case.
    test_support::ScopedEnv path("PATH", dir.file("p1") + "::" + dir.file("p2") + "/");
    test_support::ScopedEnv ed("ED", std::nullopt);
    EXPECT_EQ(sf_find_file("ONPATH.CHR"), dir.file("p2") + "/ONPATH.CHR");
    // The result carries the name as it is on disk, not as it was asked for.
    EXPECT_EQ(sf_find_file("onpath.chr"), dir.file("p2") + "/ONPATH.CHR");
    EXPECT_EQ(sf_find_file("INED.CHR"), "");

    // With ED set, PATH is not searched at all.
    setenv("ED", dir.file("ed").c_str(), 1);
    EXPECT_EQ(sf_find_file("INED.CHR"), dir.file("ed") + "/INED.CHR");
    EXPECT_EQ(sf_find_file("ONPATH.CHR"), "");
    // Loading goes through the same search: the bare name gets its extension and is found in the
    // ED directory.
    ASSERT_EQ(sf_load_font(nullptr, "INED"), 1);
}

} // namespace
