/*
 * Checks the order in which the data file lookup searches: the name as given comes first, then
 * either the directory held in a named variable or, when that is unset, the program's own
 * directory and PATH. The expectations depend on the setenv calls made just before them.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "dos_test_util.h"
#include "platform/dos/dos.h"

using dostest::ScratchDir;
using dostest::write_file;

TEST(DosEnvironment, DataFilesAreLookedUpInTheDocumentedOrder) {
    ScratchDir dir;
    for (const char* d : {"fonts", "p1", "p2"})
        ::mkdir((dir / d).c_str(), 0755);
    write_file(dir / "here.chr", "");
    write_file(dir / "fonts/FONT.CHR", "");
    write_file(dir / "p2/orva.str", "");
    write_file(dir / "p1/OTHER.PRT", "");
    // PATH belongs to the whole process, so the old value is kept and put back for tests that run
    // later.
    std::string old_path = dos::getenv("PATH");
    setenv("PATH", ((dir / "p1") + ":" + (dir / "p2")).c_str(), 1);
    unsetenv("ED");

    EXPECT_EQ(dos::find_data_file("HERE.CHR"), "here.chr");          // as given first
    EXPECT_EQ(dos::find_data_file("ORVA.STR"), dir / "p2/orva.str"); // then PATH
    EXPECT_EQ(dos::find_data_file("FONT.CHR", "ED"), "");            // ED unset: PATH only
    setenv("ED", (dir / "fonts").c_str(), 1);
    EXPECT_EQ(dos::find_data_file("font.chr", "ED"), dir / "fonts/FONT.CHR");
    EXPECT_EQ(dos::find_data_file("ORVA.STR", "ED"), ""); // with ED set, PATH is not searched
    EXPECT_EQ(dos::find_data_file("fonts/none.chr"), "");
    EXPECT_EQ(dos::find_data_file("FONTS\\FONT.CHR"), "fonts/FONT.CHR");
    // The programs' own directory comes before PATH.
    EXPECT_EQ(dos::find_data_file("dos_probe"), DOS_PROBE);

    // Every directory of PATH counts, however many there are.
    unsetenv("ED");
    // Forty-five directories that do not exist come before the one with the file, so a search that
    // gave up early would miss it.
    std::string many;
    for (int i = 0; i < 45; ++i)
        many += dir / ("none" + std::to_string(i)) + ":";
    setenv("PATH", (many + (dir / "p2")).c_str(), 1);
    EXPECT_EQ(dos::find_data_file("ORVA.STR"), dir / "p2/orva.str");

    setenv("PATH", old_path.c_str(), 1);
    // Starts as true so that the false below must have been written by the call.
    bool given = true;
    EXPECT_EQ(dos::getenv("YX_NOT_SET_ANYWHERE", given), "");
    EXPECT_FALSE(given);
}
