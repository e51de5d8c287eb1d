// The printer driver: descriptions, their statuses, the commands, the imitations of bold,
// underline and wide characters, horizontal moves, half lines and bit-image graphics.
#include <optional>

#include "framework/utilit.h"
#include "printer_test.h"

namespace {

using namespace prt_test;
using printer_files::Command;
using printer_files::Description;
using printer_files::Font;

// A description whose commands are readable tags, written to the file CAPTURE.
Description tag_printer() {
    Description d;
    d.device = "CAPTURE";
    d.real_underline = true;
    d.default_spacing = 30;
    d.default_pitch = 12;
    d.move_step = 4;
    d.commands = {
        {1, "<init>"},   {'v', "<v%d>"}, {'g', "<g%d>"}, {10, "<10cpi>"}, {8, "<12cpi>"},
        {7, "<17cpi>"},  {20, "<bs>"},   {21, "</bs>"},  {19, "<step>"},  {'s', "<unit>"},
        {30, "<ul>"},    {31, "</ul>"},  {'b', "<b>"},   {'r', "<r>"},    {'e', "<e>"},
        {'d', "<down>"}, {'u', "<up>"},  {'1', "<one>"}, {'p', "<p>"},
    };
    return d;
}

class Driver : public PrinterTest {
protected:
    std::string print(const Description& d, const std::string& text) {
        put("TAGS.PRT", description_file(d));
        ScopedEnv prtdir("PRTDIR", dir_.string());
        EXPECT_TRUE(prt_open("TAGS:"));
        EXPECT_EQ(prt_status(), PRT_DESC_LOADED);
        prt_write(text);
        EXPECT_TRUE(prt_finish());
        return get("CAPTURE");
    }
};

TEST_F(Driver, OpeningSendsInitialisationSpacingAndPitch) {
    EXPECT_EQ(print(tag_printer(), "ab\n"), "<init><v30><10cpi>ab\r\n");
}

TEST_F(Driver, CodesBecomeCommands) {
    struct Case {
        std::string text, sent;
    } cases[] = {
        {"|-a b|_", "<ul>a b</ul>"},
        {"|ex|r", "<e>x <r>"}, // no wide-by-itself: a space follows
        {"|h07a|h10b|h12", "<17cpi>a<12cpi>b<10cpi>"},
        {"|v24x", "<v24>x"},
        {"|1|p|q", "<one><p>\x19q"},
        {"a\bb", "a<bs>\b</bs>b"}, // overstrike mode until the next printable character
        {"|d", "<bs><down><v15>\n<v30></bs>"},
        {"|h1x", "|h1x"},                   // not two digits: the bytes as they came
        {"|h99a|h10", "<bs></bs>a<12cpi>"}, // pitch 99: overstrike mode
        {"a\x1e\x1f"
         "b",
         "ab"}, // column moves outside graphics are dropped
    };
    for (const Case& c : cases) {
        EXPECT_EQ(print(tag_printer(), c.text + "\n"), "<init><v30><10cpi>" + c.sent + "\r\n")
            << c.text;
    }
}

TEST_F(Driver, SettingsOfTheDescription) {
    Description d = tag_printer();
    d.commands.push_back({'y', "<pound>"});
    d.commands.push_back({'i', "<i>"});
    struct Case {
        std::string text, sent;
    } cases[] = {
        {"|yx", "<pound>x"},
        {"|ex|1y|r", "<e>x <one><e>y <r>"}, // a mode command in wide mode: wide again after it
        {"|ix|r", "<i>x<r>"},
        {"|-|i x|r|_", "<ul><i> x<r></ul>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(print(d, c.text + "\n"), "<init><v30><10cpi>" + c.sent + "\r\n") << c.text;
    // The offset is added to the numbers of "h" and "v" and was added to the stored defaults.
    d.offset = 10;
    d.move_command = true;
    d.commands.push_back({'h', "<h%d>"});
    EXPECT_EQ(print(d, "|v24|h10a|s|s\n"), "<init><v40><h22><v34><h20>a<h12> <h20>\r\n");
    // Half lines are left out when the printer has none; without italic, italic is underlined.
    d = tag_printer();
    d.no_half_lines = true;
    d.real_underline = false;
    EXPECT_EQ(print(d, "a|d|ub|ic|r\n"), "<init><v30><10cpi>ab_\bc<r>\r\n");
}

TEST_F(Driver, ImitatesBoldUnderlineAndWide) {
    Description d = tag_printer();
    d.real_underline = false;
    d.commands.erase(std::remove_if(d.commands.begin(), d.commands.end(),
                                    [](const Command& c) { return c.code == 'b' || c.code == 30; }),
                     d.commands.end());
    // No bold command: each character struck three times; underline by overstriking "_".
    EXPECT_EQ(print(d, "|bab|r|-c d|_\n"), "<init><v30><10cpi>a\ba\bab\bb\bb<r>_\bc__\bd</ul>\r\n");
    // With a move command the strikes are shifted by one unit.
    d.move_command = true;
    d.commands.push_back({'h', "<h%d>"});
    EXPECT_EQ(print(d, "|ba\n"), "<init><v30><h12>a\b<h1>a<h11>a<h12>\r\n");
}

// On a printer that takes UTF-8 a character is struck over as a whole: its letter with the
// combining marks after it, so that a page filter that keeps the last strike (col -b) keeps the
// marks too.
TEST_F(Driver, OnAUtf8PrinterALetterWithItsMarksIsStruckAsOne) {
    Description d = tag_printer();
    d.utf8 = true;
    d.real_underline = false;
    d.commands.erase(std::remove_if(d.commands.begin(), d.commands.end(),
                                    [](const Command& c) { return c.code == 'b' || c.code == 30; }),
                     d.commands.end());
    const std::string schwa_grave = "\xC9\x99\xCC\x80";     // ə with a combining grave
    const std::string a_macron_acute = "a\xCC\x84\xCC\x81"; // a, macron, acute
    struct Case {
        std::string text, sent;
    } cases[] = {
        {"|b" + schwa_grave + "|r", schwa_grave + "\b" + schwa_grave + "\b" + schwa_grave + "<r>"},
        {"|-" + a_macron_acute + "x|_", "_\b" + a_macron_acute + "_\bx</ul>"},
        {"|b\xC3\xBAl|r", "\xC3\xBA\b\xC3\xBA\b\xC3\xBAl\bl\bl<r>"}, // precomposed ú
        {"\xCC\x81"
         "a",
         "\xCC\x81"
         "a"},                          // a mark with no letter before it is a character
        {"e\xCC\x81 e", "e\xCC\x81 e"}, // a space ends the character
    };
    for (const Case& c : cases)
        EXPECT_EQ(print(d, c.text + "\n"), "<init><v30><10cpi>" + c.sent + "\r\n") << c.text;
}

// Command 2, when the description has one, ends the job as the printer language expects it
// (a page printer ejects the last page and resets).
TEST_F(Driver, TheEndOfTheOutputSendsTheEndOfJobCommand) {
    Description d = tag_printer();
    EXPECT_EQ(print(d, "ab\n"), "<init><v30><10cpi>ab\r\n");
    d.commands.push_back({2, "<end>"});
    EXPECT_EQ(print(d, "ab\n"), "<init><v30><10cpi>ab\r\n<end>");
    EXPECT_EQ(print(d, "ab"), "<init><v30><10cpi>ab\r\n<end>"); // after the last line
}

TEST_F(Driver, SpaceUnitsBecomeMoves) {
    Description d = tag_printer();
    // Without a move command: one step command per full step, then single units.
    EXPECT_EQ(print(d, "a|s|s|s|s|s|sb\n"), "<init><v30><10cpi>a<step><unit><unit>b\r\n");
    d.move_command = true;
    d.commands.push_back({'h', "<h%d>"});
    EXPECT_EQ(print(d, "a|s|s|s|s|s|sb\n"), "<init><v30><h12>a<h4> <h2> <h12>b\r\n");
}

TEST_F(Driver, GraphicsCountForms) {
    const std::string cols(6, '\x11'); // two columns of three bytes
    Description d = tag_printer();
    d.column_bytes = 3;
    d.commands[2] = {'g', std::string("\x1b*'%c\0", 6)};
    EXPECT_EQ(print(d, "|g02" + cols + "x\n"),
              "<init><v30><10cpi>\x1b*'" + std::string("\x02\x00", 2) + cols + "x\r\n");

    // "%c" elsewhere: at most 127 columns a command.
    d.commands[2] = {'g', "<g%c>"};
    std::string glyphs;
    for (int i = 0; i < 2; ++i)
        glyphs += "|g99" + std::string(99 * 3, '\x01');
    std::string sent = print(d, glyphs + "\n");
    EXPECT_EQ(sent.substr(0, 22), "<init><v30><10cpi><g\x7f>");
    EXPECT_EQ(sent.substr(22 + 127 * 3, 4), "<g\x47>"); // 198 - 127 = 71 columns
    EXPECT_EQ(sent.size(), 18 + 4 + 4 + 198 * 3 + 2);
}

TEST_F(Driver, GraphicsOverprintUnderlineAndBold) {
    Description d = tag_printer();
    d.column_bytes = 3;
    const std::string z(2, '\0');
    // Two columns, back to their start (byte 30), overprinted.
    EXPECT_EQ(print(d, "|g02\x40" + z + "\x04" + z + "\x1e|g02\x02" + z + "\x20" + z + " \n"),
              "<init><v30><10cpi><g2>\x42" + z + "\x24" + z + " \r\n");
    // Underlined: the lowest dot of every column; bold: each column ORed with its neighbour.
    EXPECT_EQ(print(d, "|-|b|g02\x40" + z + "\x04" + z + " \n"),
              "<init><v30><10cpi><ul><b><g2>\x40" + std::string("\0\x01\x44\0\x01", 5) + " \r\n");
}

TEST_F(Driver, GraphicsTabWideModeAndLongLines) {
    Description d = tag_printer();
    d.column_bytes = 1;
    d.commands.push_back({9, "<tab>"});
    // The region marked by "9" is positioned with command 9 and sent on its own; byte 31 goes
    // back one column and overprints it.
    EXPECT_EQ(print(d, "|g02AB|9|g02CD\x1f|g01\x40 \n"),
              "<init><v30><10cpi><g2>AB<tab><g2>C\x44 \r\n");
    // Wide: mode commands off around the line, every column sent twice.
    d = tag_printer();
    d.column_bytes = 1;
    EXPECT_EQ(print(d, "|e|g02AB \n"), "<init><v30><10cpi><e><r><g4>AABB<e>  \r\n");
    // A line longer than the 8192-byte buffer: all but its last 90 columns go out first.
    std::string text;
    for (int i = 0; i < 84; ++i)
        text += "|g99" + std::string(99, static_cast<char>('A' + i % 26));
    std::string sent = print(d, text + " \n");
    const std::size_t first = 82 * 99 - 90; // printed when the 83rd glyph does not fit
    EXPECT_EQ(sent.substr(0, 25), "<init><v30><10cpi><g8028>");
    EXPECT_EQ(sent.substr(25 + first, 7), "<g288>D"); // column 8028 is of the 82nd glyph
    EXPECT_EQ(sent.size(), 25 + 6 + 84 * 99 + 3);
}

TEST_F(Driver, DescriptionStatuses) {
    put("TAGS.PRT", description_file(tag_printer()));
    std::string bad = description_file(tag_printer());
    put("OLD.PRT", "\x01\x02" + bad.substr(2));
    std::string pool = bad;
    pool[4 + 19 + 14] = '\xff'; // the first string's offset runs past the pool
    pool[4 + 19 + 15] = '\x7f';
    put("POOL.PRT", pool);
    ScopedEnv prtdir("PRTDIR", dir_.string());
    struct Case {
        std::string name;
        int status;
    } cases[] = {
        {"TAGS.TXT", PRT_DESC_NOT_PRINTER}, {"TAGS", PRT_DESC_NOT_PRINTER},
        {"NONE:", PRT_DESC_NOT_FOUND},      {"OLD:", PRT_DESC_BAD_VALIDITY},
        {"POOL:", PRT_DESC_BAD_VALIDITY},   {"TAGS:", PRT_DESC_NO_MEMORY},
        {"TAGS:", PRT_DESC_CANNOT_OPEN},
    };
    for (const Case& c : cases) {
        std::optional<ScopedEnv> fault;
        if (c.status == PRT_DESC_NO_MEMORY) fault.emplace("YX_HEAP_FAIL", "1-");
        if (c.status == PRT_DESC_CANNOT_OPEN) fault.emplace("YX_FAULT", "openfail:TAGS.PRT");
        // Without a description the name is a plain file and keeps the "|" codes; a
        // description that exists but cannot be used opens nothing.
        const bool plain = c.status == PRT_DESC_NOT_PRINTER || c.status == PRT_DESC_NOT_FOUND;
        EXPECT_EQ(prt_open(c.name), plain) << c.name;
        fault.reset();
        EXPECT_EQ(prt_status(), c.status) << c.name;
        EXPECT_FALSE(prt_has_description());
        prt_write("|bx\n");
        prt_close();
        if (plain) {
            EXPECT_EQ(get(c.name), "|bx\r\n") << c.name;
        } else {
            EXPECT_FALSE(fs::exists(dir_ / c.name)) << c.name;
        }
    }
}

// Each damaged copy of a good description is refused as damaged, never read past its end, and
// nothing is written under the name.
TEST_F(Driver, DamagedDescriptionsAreRefused) {
    const std::string good = description_file(tag_printer());
    const std::size_t n = static_cast<unsigned char>(good[2]); // commands in the file
    const std::size_t settings = 4 + n, offsets = settings + 14, pool = offsets + 2 * n;
    const std::size_t device = good.size() - std::string("CAPTURE").size() - 1;
    auto with = [&](std::size_t at, std::string bytes) {
        std::string f = good;
        f.replace(at, bytes.size(), bytes);
        return f;
    };
    struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"only the validity code", good.substr(0, 2)},
        {"command count beyond the file", with(2, "\xff\xff")},
        {"truncated in the settings", good.substr(0, settings + 5)},
        {"truncated in the offsets", good.substr(0, offsets + 3)},
        {"truncated in the strings", good.substr(0, pool + 4)},
        {"pool size beyond the file", with(settings + 12, "\xff\x7f")},
        {"last string without its NUL", with(device - 1, "x")},
        {"five bytes a graphics column", with(settings + 6, "\x05")},
        {"device line of 20 characters", good.substr(0, device) + std::string(20, 'D')},
    };
    ScopedEnv prtdir("PRTDIR", dir_.string());
    for (const Case& c : cases) {
        put("BAD.PRT", c.file);
        EXPECT_FALSE(prt_open("BAD:")) << c.what;
        EXPECT_EQ(prt_status(), PRT_DESC_BAD_VALIDITY) << c.what;
        EXPECT_FALSE(fs::exists(dir_ / "BAD:")) << c.what;
    }
    // Nineteen characters are a whole device line.
    put("LONG.PRT", good.substr(0, device) + std::string(19, 'D'));
    ASSERT_TRUE(prt_open("LONG:"));
    EXPECT_EQ(prt_status(), PRT_DESC_LOADED);
}

TEST_F(Driver, ExitWhileWritingAFileKeepsTheOldOne) {
    put("OUT.TXT", "old\r\n");
    EXPECT_EXIT(
        {
            prt_open("OUT.TXT");
            prt_write("new\n");
            exit_program(1, false);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_EQ(get("OUT.TXT"), "old\r\n");
}

TEST_F(Driver, EmptyDeviceLineUsesTheBuiltInPrinter) {
    Description d;
    d.device = "";
    d.commands = {{1, "\x1b@"},
                  {'b', "\x1b"
                        "E"},
                  {'r', std::string("\x1b"
                                    "F\x1b"
                                    "5\x1bW\0",
                                    7)}};
    put("BUILTIN.PRT", description_file(d));
    ScopedEnv prtdir("PRTDIR", dir_.string());
    ASSERT_TRUE(prt_open("BUILTIN:"));
    EXPECT_EQ(prt_status(), PRT_DESC_LOADED);
    prt_write("|bhi|r\n");
    ASSERT_TRUE(prt_finish());
    // Commands go through the interface three bytes a call ("r" in three calls), the text to
    // the printer sink between them; the empty "v" command makes no call.
    EXPECT_EQ(get("printer.out"), std::string("\x1b@\0"
                                              "\x1b"
                                              "E\0"
                                              "hi"
                                              "\x1b"
                                              "F\x1b"
                                              "5\x1bW\0\0\0"
                                              "\r\n",
                                              19));
}

TEST_F(Driver, PrinterNamesWithoutADescriptionArePlainDevices) {
    for (const char* name : {"PRN", "lpt1", "LPT2:"}) {
        EXPECT_EQ(render(name, "|bx|f01\n", "printer.out"), "|bx\r\n") << name;
        EXPECT_EQ(prt_status(), PRT_DESC_NONE);
        std::filesystem::remove(path("printer.out"));
        dos::internal::printer_close();
    }
}

TEST_F(Driver, DashIsStandardOutputInBinaryMode) {
    testing::internal::CaptureStdout();
    ASSERT_TRUE(prt_open("-"));
    EXPECT_TRUE(prt_is_stdout());
    prt_write("|bx\n");
    EXPECT_TRUE(prt_finish());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "|bx\r\n");
}

TEST_F(Driver, DeviceThatCannotBeOpenedOpensNothing) {
    Description d = tag_printer();
    d.device = "no/such/dir/out";
    put("NODEV.PRT", description_file(d));
    ScopedEnv prtdir("PRTDIR", dir_.string());
    EXPECT_FALSE(prt_open("NODEV:"));
    EXPECT_EQ(prt_status(), PRT_DESC_NO_DEVICE);
    EXPECT_FALSE(fs::exists(dir_ / "NODEV:"));
}

TEST_F(Driver, SpacingAboveNinetyNineIsRestoredAfterAMultiPassLine) {
    Font tall;
    tall.passes = 2;
    tall.pass_feed = 30;
    put("TALL.FNT", font_file({tall}));
    ASSERT_EQ(prt_load_fonts(nullptr, "TALL"), 1);
    Description d = tag_printer();
    d.default_spacing = 120;
    // 120 - 30 = 90 still to go with the line feed, then the description's own 120 again.
    EXPECT_EQ(print(d, "a\n"), "<init><v120><10cpi>a<v30>\r\n <v90>\r\n<v120>");
}

TEST_F(Driver, GraphicsSlicesOfEachPassAreKeptToTheirSize) {
    Font one;
    one.number = 1;
    one.glyphs = {{"Z", 3, "\x19g03A"}}; // two columns short
    Font two;
    two.number = 2;
    two.passes = 2;
    two.pass_feed = 24;
    two.glyphs = {{"X", 2, "\x19g02ABCD"}, {"Y", 2, "\x19g02AB"}};
    put("G.FNT", font_file({one, two}));
    ASSERT_EQ(prt_load_fonts(nullptr, "G"), 1);
    Description d = tag_printer();
    d.column_bytes = 1;
    const std::string z2(2, '\0');
    EXPECT_EQ(print(d, "Z.\n|f02XY|f01\n"),
              "<init><v30><10cpi><g3>A" + z2 + ".\r\n" +
                  // pass one: the first slice of each glyph
                  "<g4>ABAB<v24>\r\n" +
                  // pass two: the second slices, the short one padded with zeros
                  "<g4>CD" + z2 + "<v6>\r\n<v30>");
}

} // namespace
