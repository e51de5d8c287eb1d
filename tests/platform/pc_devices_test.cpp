// The built-in printer (INT 45h) and the floppy verify (INT 13h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/dos/devices.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/pc/bios.h"
#include "platform/pc/pc.h"
#include "platform/pc/prt45.h"

namespace fs = std::filesystem;

namespace {

// A directory of this test process's own, removed at the end.
struct ScratchDir {
    fs::path path;
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "yx_pcdev-XXXXXX").string();
        if (mkdtemp(tmpl.data())) path = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

TEST(BuiltInPrinter, CommandsReachThePrinterSinkAndStatusReportsPaperOut) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path.empty());
    fs::path out = dir.path / "printer.out";
    setenv("YX_PRINTER", out.c_str(), 1);
    setenv("YX_INT45_PAPEROUT", "2", 1);
    ASSERT_TRUE(pc::select_machine("vga"));
    EXPECT_EQ(prt45::call(10, 0x1B30, 0), 0); // initialise: nothing sent
    EXPECT_EQ(prt45::call(10, 0x1B40, 0x4100), 0);
    EXPECT_EQ(prt45::call(10, 0x1B2A, 0x0500), 0);
    EXPECT_NE(prt45::call(10, 0x1B6A, 0), 0);
    EXPECT_NE(prt45::call(10, 0x1B6A, 0), 0);
    EXPECT_EQ(prt45::call(10, 0x1B6A, 0), 0);
    ASSERT_TRUE(dos::printer_flush());
    std::string bytes;
    if (FILE* f = std::fopen(out.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;)
            bytes += static_cast<char>(c);
        std::fclose(f);
    }
    EXPECT_EQ(bytes, std::string("\x1B\x40\x41\x1B\x2A\x05", 6));
    unsetenv("YX_INT45_PAPEROUT");
    unsetenv("YX_PRINTER");
}

TEST(DiskVerify, MappedFloppyAnswersOthersTimeOut) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path.empty());
    fs::path a = dir.path / "floppy_a";
    fs::create_directories(a);
    std::string drives = "A=" + a.string() + ";B=" + (a / "missing").string() + ";C=/";
    setenv("YX_DRIVES", drives.c_str(), 1);
    dos::internal::reset_drives();
    EXPECT_EQ(bios::disk_verify(0, 0, 0, 1, 1), 0x00);
    EXPECT_EQ(bios::disk_verify(1, 0, 0, 1, 1), 0x80);
    EXPECT_EQ(bios::disk_verify(0x80, 0, 0, 1, 1), 0x01);
    unsetenv("YX_DRIVES");
    dos::internal::reset_drives();
}

} // namespace
