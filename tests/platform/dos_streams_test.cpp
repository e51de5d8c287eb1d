/*
 * Checks the buffered streams: line end translation, the Ctrl-Z end of text, positions, device
 * names and write errors. Files are written through one route and read through the other, layer
 * against host, so that a mistake made the same way in both directions cannot hide. Much of the
 * data is sized so that a line end falls on the edge of the 65536-byte read-ahead buffer. Standard
 * output and the printer and serial sinks are tested through child processes, each with its own
 * environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "dos_test_util.h"
#include "platform/dos/dos.h"

using dostest::read_file;
using dostest::run_probe;
using dostest::ScratchDir;
using dostest::write_file;

TEST(DosStreams, TextModeWritesCrLfAndBinaryDoesNot) {
    ScratchDir dir;
    dos::Stream* t = dos::fopen("text.txt", "w");
    ASSERT_NE(t, nullptr);
    dos::fputs("one\ntwo\n", t);
    dos::fprintf(t, "%d|%s\n", 42, "x");
    // Positions count bytes in the file, not characters passed in: 5 + 5 for the two lines and 6
    // for "42|x" with its CR LF.
    EXPECT_EQ(dos::ftell(t), 16);
    EXPECT_EQ(dos::fclose(t), 0);
    EXPECT_EQ(read_file(dir / "text.txt"), "one\r\ntwo\r\n42|x\r\n");

    dos::Stream* b = dos::fopen("bin.dat", "wb");
    dos::fputs("one\ntwo\n", b);
    dos::fclose(b);
    EXPECT_EQ(read_file(dir / "bin.dat"), "one\ntwo\n");

    // The name differs in case from the existing file, so the append must find that file and not
    // create a second one.
    dos::Stream* a = dos::fopen("TEXT.TXT", "a");
    dos::fputs("end\n", a);
    dos::fclose(a);
    EXPECT_EQ(read_file(dir / "text.txt"), "one\r\ntwo\r\n42|x\r\nend\r\n");
}

TEST(DosStreams, TextModeReadsCrLfLfAndStopsAtCtrlZ) {
    ScratchDir dir;
    // The literal is split after \x1A because the "af" of "after" would otherwise be read as more
    // hexadecimal digits. The length is 10 bytes of text, the Ctrl-Z and 6 bytes after it.
    write_file(dir / "in.txt", std::string("a\r\nb\nc\rd\r\n\x1A"
                                           "after\n",
                                           17));
    dos::StreamPtr s(dos::fopen("in.txt", "r"));
    ASSERT_TRUE(s);
    std::string line;
    std::vector<std::string> lines;
    while (dos::read_line(s.get(), line))
        lines.push_back(line);
    // A CR without an LF is ordinary text, so the third line keeps it.
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\rd"}));
    EXPECT_TRUE(dos::feof(s.get()));
    EXPECT_EQ(dos::ftell(s.get()), 10); // at the Ctrl-Z

    // The same bytes in binary mode, with fgets, ungetc and seeking.
    dos::StreamPtr r(dos::fopen("in.txt", "rb"));
    char buf[8];
    ASSERT_NE(dos::fgets(buf, sizeof buf, r.get()), nullptr);
    EXPECT_STREQ(buf, "a\r\n");
    EXPECT_EQ(dos::fgetc(r.get()), 'b');
    EXPECT_EQ(dos::ungetc('B', r.get()), 'B');
    // Reading 'b' moved the position from 3 to 4, and pushing a character back moves it down
    // again. The character pushed back need not be the one that was read.
    EXPECT_EQ(dos::ftell(r.get()), 3);
    EXPECT_EQ(dos::fgetc(r.get()), 'B');
    // In binary mode the Ctrl-Z at offset 10 is plain data, and reading goes on past it to the
    // real end.
    EXPECT_EQ(dos::fseek(r.get(), 10, dos::kFromStart), 0);
    EXPECT_EQ(dos::fgetc(r.get()), 0x1A);
    ASSERT_NE(dos::fgets(buf, sizeof buf, r.get()), nullptr);
    EXPECT_STREQ(buf, "after\n");
    EXPECT_EQ(dos::fgetc(r.get()), dos::kEof);
    EXPECT_TRUE(dos::feof(r.get()));

    // A CR LF split across the end of the read-ahead buffer is still one line end.
    std::string big(65535, 'x');
    write_file(dir / "big.txt", big + "\r\nz\r\n");
    dos::StreamPtr g(dos::fopen("big.txt", "r"));
    ASSERT_TRUE(dos::read_line(g.get(), line));
    EXPECT_EQ(line.size(), 65535u);
    ASSERT_TRUE(dos::read_line(g.get(), line));
    EXPECT_EQ(line, "z");
    EXPECT_FALSE(dos::read_line(g.get(), line));
}

TEST(DosStreams, FreadTranslatesWholeBlocks) {
    // Larger than the read-ahead buffer, with a CR LF across its end, lone CRs (one just before
    // the Ctrl-Z) and a Ctrl-Z in the middle of the second block; read in odd-sized pieces.
    ScratchDir dir;
    // What text mode must change here: two CR LF pairs... no, only the pair after the first run
    // shrinks to LF, while the CR before "c" and the CR before the Ctrl-Z stay.
    std::string raw = std::string(65535, 'a') + "\r\n" + std::string(1000, 'b') + "\rc\n" +
                      std::string(3000, 'd') + "\r\x1A" + "after\r\n";
    write_file(dir / "big.txt", raw);
    std::string text = std::string(65535, 'a') + "\n" + std::string(1000, 'b') + "\rc\n" +
                       std::string(3000, 'd') + "\r";
    struct Case {
        const char* mode;
        std::string expected;
    } cases[] = {{"r", text}, {"rb", raw}};
    for (const Case& c : cases) {
        dos::StreamPtr s(dos::fopen("big.txt", c.mode));
        ASSERT_TRUE(s);
        std::string got;
        // 4093 is prime, so the pieces do not line up with the buffer or with blocks of a power of
        // two.
        char piece[4093];
        std::size_t n;
        while ((n = dos::fread(piece, 1, sizeof piece, s.get())) > 0)
            got.append(piece, n);
        EXPECT_EQ(got, c.expected) << c.mode;
        EXPECT_TRUE(dos::feof(s.get())) << c.mode;
    }
    // A short final count of whole items; the text after the Ctrl-Z is not read.
    dos::StreamPtr s(dos::fopen("big.txt", "r"));
    std::string all(text.size() + 10, '\0');
    // The text has 69540 characters, so 17385 whole items of 4 are returned although 17387 were
    // asked for.
    EXPECT_EQ(dos::fread(all.data(), 4, all.size() / 4, s.get()), text.size() / 4);
    // The position stays at the Ctrl-Z in the raw file. It is one more than the text length
    // because one CR was dropped.
    EXPECT_EQ(dos::ftell(s.get()), std::int64_t(raw.find('\x1A')));
}

TEST(DosStreams, FreadFindsEveryLineEndWhateverItsPlace) {
    // CR LF, lone CRs, runs of CRs and LFs at every place in 16-byte blocks and across the end
    // of the read-ahead buffer, against the text read a character at a time.
    ScratchDir dir;
    std::string raw;
    // A fixed start value gives the same file on every run, so a failure can be repeated.
    unsigned state = 7;
    const char* const pieces[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r", "x"};
    while (raw.size() < 70000) {
        state = state * 1103515245u + 12345u;
        // Values 0 to 5 pick one of the pieces, and 6 to 63 give a run of 0 to 57 letters, so line
        // ends drift through every position in a block.
        unsigned r = (state >> 16) % 64;
        raw += r < 6 ? std::string(pieces[r]) : std::string(r - 6, 'a');
    }
    raw += "\r"; // a CR at the very end is kept
    write_file(dir / "lines.txt", raw);
    std::string expected;
    {
        dos::StreamPtr s(dos::fopen("lines.txt", "r"));
        for (int c; (c = dos::fgetc(s.get())) != dos::kEof;)
            expected += char(c);
    }
    // Guards the reference itself: if the character reads had stopped early, two equally short
    // results would compare equal.
    ASSERT_GT(expected.size(), 60000u);
    ASSERT_EQ(expected.back(), '\r');
    // One byte at a time, sizes just around one and two 16-byte blocks, an odd size, and the whole
    // buffer at once.
    for (std::size_t piece : {1, 15, 16, 17, 33, 4093, 65536}) {
        dos::StreamPtr s(dos::fopen("lines.txt", "r"));
        std::string got;
        std::vector<char> block(piece);
        while (std::size_t n = dos::fread(block.data(), 1, piece, s.get()))
            got.append(block.data(), n);
        EXPECT_EQ(got, expected) << piece;
    }
}

TEST(DosStreams, StandardStreamsWriteCrLfUnlessSwitchedOff) {
    EXPECT_EQ(run_probe({"print", "a\nb\n"}).out, "a\r\nb\r\n");
    EXPECT_EQ(run_probe({"print", "a\nb\n"}, "", {"YX_STDIO_CRLF=0"}).out, "a\nb\n");
    // "-" and CON are standard output too, with the same line ends.
    EXPECT_EQ(run_probe({"write", "-", "x\n"}).out, "x\r\nresult=0\r\n");
    // The setting follows the device rather than the way it was opened, so the helper's text
    // output also loses its CR here.
    EXPECT_EQ(run_probe({"write", "CON:", "x\n"}, "", {"YX_STDIO_CRLF=0"}).out, "x\nresult=0\n");
}

TEST(DosStreams, DeviceNames) {
    // Case and a trailing colon do not matter, but the name must stand alone: a directory, an
    // extension or a drive letter makes it an ordinary file. Printers go up to LPT3 and serial
    // ports up to COM4.
    struct Case {
        const char* name;
        dos::Device device;
    } cases[] = {
        {"CON", dos::Device::con},       {"con:", dos::Device::con},
        {"-", dos::Device::dash},        {"NUL", dos::Device::nul},
        {"Prn:", dos::Device::printer},  {"LPT1", dos::Device::printer},
        {"lpt3:", dos::Device::printer}, {"LPT4", dos::Device::none},
        {"AUX", dos::Device::aux},       {"com4:", dos::Device::aux},
        {"COM5", dos::Device::none},     {"notes/con.sfm", dos::Device::none},
        {"aux.txt", dos::Device::none},  {"C:NUL", dos::Device::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::device_of(c.name), c.device) << c.name;

    ScratchDir dir;
    dos::Stream* n = dos::fopen("nul", "w");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(dos::fputs("gone\n", n), 0);
    EXPECT_EQ(dos::fclose(n), 0);
    EXPECT_FALSE(dos::exists(dir / "nul"));

    uint16_t info = 0;
    int h = 0;
    ASSERT_EQ(dos::open("NUL:", dos::kRead, h), dos::kOk);
    ASSERT_EQ(dos::device_info(h, info), dos::kOk);
    EXPECT_EQ(info & (dos::kDevIsDevice | dos::kDevNull), dos::kDevIsDevice | dos::kDevNull);
    // The raw bit can be set on a device and is read back below. For a disk file the same request
    // is refused as an invalid function.
    EXPECT_EQ(dos::set_device_info(h, info | dos::kDevRaw), dos::kOk);
    ASSERT_EQ(dos::device_info(h, info), dos::kOk);
    EXPECT_TRUE(info & dos::kDevRaw);
    dos::close(h);
    write_file(dir / "f.txt", "");
    ASSERT_EQ(dos::open("f.txt", dos::kRead, h), dos::kOk);
    ASSERT_EQ(dos::device_info(h, info), dos::kOk);
    EXPECT_EQ(info & dos::kDevIsDevice, 0);
    EXPECT_EQ(dos::set_device_info(h, dos::kDevRaw), dos::kInvalidFunction);
    dos::close(h);
    EXPECT_TRUE(dos::is_device("/dev/null"));
    EXPECT_FALSE(dos::is_device("f.txt"));

    // Without a configured sink there is no serial device to open.
    unsetenv("YX_AUX");
    EXPECT_EQ(dos::open("COM1", dos::kWrite, h), dos::kFileNotFound);
}

TEST(DosStreams, PrinterAndAuxGoToTheirSinks) {
    ScratchDir dir;
    // Each child has its own printer sink; the file gets what PRN and LPT2 were sent.
    std::vector<std::string> env{"YX_PRINTER=" + (dir / "printer.out"),
                                 "YX_AUX=" + (dir / "aux.out")};
    auto r = run_probe({"write", "PRN", "page\n"}, "", env);
    EXPECT_EQ(r.out, "result=0\r\n");
    run_probe({"write", "lpt2:", "more\n"}, "", env);
    // Two separate processes wrote these lines, so the sink is appended to and not truncated on
    // opening.
    EXPECT_EQ(read_file(dir / "printer.out"), "page\r\nmore\r\n");
    run_probe({"write", "AUX", "serial\n"}, "", env);
    EXPECT_EQ(read_file(dir / "aux.out"), "serial\r\n");
    EXPECT_FALSE(dos::exists(dir / "PRN"));
}

TEST(DosStreams, ShortWriteIsAStreamError) {
    ScratchDir dir;
    // This host device refuses every write for lack of space. The short text can wait in the
    // buffer, so closing, which writes it out, has to report the failure.
    dos::Stream* s = dos::fopen("/dev/full", "w");
    ASSERT_NE(s, nullptr);
    dos::fputs("data\n", s);
    EXPECT_NE(dos::fclose(s), 0);
}
