// The built-in printer (INT 45h) and the floppy verify (INT 13h).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dos/devices.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/pc/bios.h"
#include "platform/pc/pc.h"
#include "platform/pc/prt45.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;

namespace {

TEST(BuiltInPrinter, CommandsReachThePrinterSinkAndStatusReportsPaperOut) {
    test_support::ScratchDir dir;
    fs::path out = dir / "printer.out";
    test_support::ScopedEnv printer("YX_PRINTER", out.string());
    test_support::ScopedEnv paper_out("YX_INT45_PAPEROUT", "2");
    ASSERT_TRUE(pc::select_machine("vga"));
    EXPECT_EQ(prt45::call(10, 0x1B30, 0), 0); // initialise: nothing sent
    // The two bytes of 0x1B40 go out high byte first, followed by the high byte of 0x4100: 1B 40
    // 41. Its low byte is not sent.
    EXPECT_EQ(prt45::call(10, 0x1B40, 0x4100), 0);
    EXPECT_EQ(prt45::call(10, 0x1B2A, 0x0500), 0);
    // With YX_INT45_PAPEROUT at 2, the first two status calls give a nonzero answer and the third
    // gives 0; none of them adds a byte to the output.
    EXPECT_NE(prt45::call(10, 0x1B6A, 0), 0);
    EXPECT_NE(prt45::call(10, 0x1B6A, 0), 0);
    EXPECT_EQ(prt45::call(10, 0x1B6A, 0), 0);
    ASSERT_TRUE(dos::printer_flush());
    EXPECT_EQ(test_support::read_file(out), std::string("\x1B\x40\x41\x1B\x2A\x05", 6));
}

TEST(DiskVerify, MappedFloppyAnswersOthersTimeOut) {
    test_support::ScratchDir dir;
    fs::path a = dir / "floppy_a";
    fs::create_directories(a);
    std::string drives = "A=" + a.string() + ";B=" + (a / "missing").string() + ";C=/";
    setenv("YX_DRIVES", drives.c_str(), 1);
    // Needed after each change of YX_DRIVES, so that the next call works from the new value.
    dos::internal::reset_drives();
    EXPECT_EQ(bios::disk_verify(0, 0, 0, 1, 1), 0x00);
    // B: is in the map, but its directory was never made.
    EXPECT_EQ(bios::disk_verify(1, 0, 0, 1, 1), 0x80);
    // A drive marked notready has no medium, though its directory is there.
    drives = "A=" + a.string() + ",notready;C=/";
    setenv("YX_DRIVES", drives.c_str(), 1);
    dos::internal::reset_drives();
    EXPECT_EQ(bios::disk_verify(0, 0, 0, 1, 1), 0x80);
    // 0x80 is the first hard disk in BIOS numbering: it gets 01h, not a timeout, even with C:
    // mapped.
    EXPECT_EQ(bios::disk_verify(0x80, 0, 0, 1, 1), 0x01);
    unsetenv("YX_DRIVES");
    dos::internal::reset_drives();
}

} // namespace
