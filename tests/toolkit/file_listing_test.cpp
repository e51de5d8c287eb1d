// The file dialog's view of the disks, on a scratch tree mapped as drive C: with a drive A:
// that has no medium: names as they are on disk, directories and "..", the root's "\", the
// floppy test, places remembered and put back, full paths.
#include "toolkit/file_listing.h"

#include "platform/dos/criterr.h"
#include "platform/dos/errors.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/dos/names.h"

#include "tests/support/scratch.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Runs the listing functions in the test process itself, so the working directory, the environment
// and the drive state are shared with other tests and have to be put back.
class FileListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("C/Dict.ANS", "\\id x\r\n");
        dir_.write("C/notes.txt", "notes");
        dir_.write("C/A long Name with Spaces.ans", "\\id y\r\n");
        ::chmod(dir_.write("C/ReadOnly.ans", "\\id z\r\n").c_str(), 0444);
        dir_.write("C/sub/inner.ANS", "");
        dir_.write("C/sub/deeper/x", "");
        dir_.write("C/.hidden/y", "");
        dir_.write("C/Locked/z", "");
        // Directory and mapping are both in place before reset_drives(), so that the drive state
        // starts afresh from them.
        cwd_.emplace(dir_ / "C");
        drives_.emplace("YX_DRIVES", "A=,notready;C=" + dir_.file("C"));
        dos::internal::reset_drives();
    }
    void TearDown() override {
        // Environment and directory go back before the drives are reset, or the next test would
        // begin with this mapping. It also takes the process out of the scratch tree before dir_
        // is destroyed.
        drives_.reset();
        cwd_.reset();
        dos::internal::reset_drives();
    }
    test_support::ScratchDir dir_;
    // Optional, so that they can begin in SetUp() once the tree exists and end in TearDown() at a
    // chosen moment.
    std::optional<test_support::ScopedCwd> cwd_;
    std::optional<test_support::ScopedEnv> drives_;
};

TEST(FileListingPaths, SplitIntoDriveDirectoryNameAndExtension) {
    struct Case {
        const char* path;
        int drive;
        const char* directory;
        const char* name;
        const char* extension;
    };
    // The drive counts from 0 for A in either case, and -1 means none; a digit is no drive, so
    // "1:x" stays a name. The directory keeps its last separator. The extension starts at the last
    // dot, giving "x.tar" and ".gz", but a leading dot belongs to the name.
    const Case cases[] = {
        {"C:\\DICT\\HINDI.ANS", 2, "\\DICT\\", "HINDI", ".ANS"},
        {"*.ANS", -1, "", "*", ".ANS"},
        {"a:", 0, "", "", ""},
        {"b:sub/x.tar.gz", 1, "sub/", "x.tar", ".gz"},
        {"notes/.profile", -1, "notes/", ".profile", ""},
        {"dir\\", -1, "dir\\", "", ""},
        {"1:x", -1, "", "1:x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        PathParts p = fsel_split_path(c.path);
        EXPECT_EQ(p.drive, c.drive);
        EXPECT_EQ(p.directory, c.directory);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.extension, c.extension);
    }
    EXPECT_TRUE(fsel_has_wildcard("*.FNT"));
    EXPECT_TRUE(fsel_has_wildcard("A?.ANS"));
    EXPECT_FALSE(fsel_has_wildcard("A.ANS"));
}

TEST_F(FileListingTest, FilesAndDirectoriesAsTheyAreOnDisk) {
    EXPECT_EQ(fsel_place_text(fsel_place()), "C:\\");
    EXPECT_EQ(fsel_files("*.ans"),
              (Names{"A long Name with Spaces.ans", "Dict.ANS", "ReadOnly.ans"}));
    EXPECT_EQ(fsel_files("C:\\*.*"),
              (Names{"A long Name with Spaces.ans", "Dict.ANS", "ReadOnly.ans", "notes.txt"}));
    EXPECT_EQ(fsel_files("*.FNT"), Names{});
    // The root has no "." and shows "\" instead; hidden directories are not listed.
    EXPECT_EQ(fsel_directories(), (Names{"\\", "Locked", "sub"}));

    EXPECT_EQ(fsel_enter("SUB"), dos::kOk) << "found without regard to case";
    EXPECT_EQ(fsel_place_text(fsel_place()), "C:\\sub");
    // Below the root "." and ".." take the place of "\".
    EXPECT_EQ(fsel_directories(), (Names{".", "..", "deeper"}));
    EXPECT_EQ(fsel_files("*.*"), Names{"inner.ANS"});
    EXPECT_EQ(fsel_enter("."), dos::kOk);
    EXPECT_EQ(fsel_enter("deeper"), dos::kOk);
    EXPECT_EQ(fsel_place_text(fsel_place()), "C:\\sub\\deeper");
    EXPECT_EQ(fsel_enter(".."), dos::kOk);
    EXPECT_EQ(fsel_enter(".."), dos::kOk);
    EXPECT_EQ(fsel_place_text(fsel_place()), "C:\\");
    EXPECT_EQ(fsel_enter("\\"), dos::kOk) << "the root's \\ stays where it is";
    EXPECT_EQ(fsel_place_text(fsel_place()), "C:\\");
    // A failed move must leave the place as it was, which the next line checks.
    EXPECT_NE(fsel_enter("missing"), dos::kOk);
    EXPECT_EQ(fsel_place_text(fsel_place()), "C:\\");
}

TEST_F(FileListingTest, DrivesAndTheFloppyTest) {
    // 0 is A: and 2 is C:. A drive without a medium is still listed; only the readiness test tells
    // it apart.
    EXPECT_EQ(fsel_drives(), (std::vector<int>{0, 2}));
    EXPECT_FALSE(fsel_drive_ready(0)) << "no medium in A:";
    EXPECT_FALSE(fsel_drive_ready(1)) << "no B: at all";
    EXPECT_TRUE(fsel_drive_ready(2));
    EXPECT_FALSE(fsel_drive_ready(3));
    EXPECT_EQ(dos::current_drive(), 2) << "the test leaves the current drive alone";
}

TEST_F(FileListingTest, PlacesArePutBackWhateverWasBrowsed) {
    Place start = fsel_place();
    ASSERT_EQ(fsel_enter("sub"), dos::kOk);
    ASSERT_EQ(fsel_enter("deeper"), dos::kOk);
    Place deep = fsel_place();
    EXPECT_TRUE(fsel_restore_place(start));
    EXPECT_EQ(fsel_place_text(fsel_place()), "C:\\");
    EXPECT_TRUE(fsel_restore_place(deep));
    EXPECT_EQ(fsel_place_text(fsel_place()), "C:\\sub\\deeper");
    // A refused place must not move anything: the next check still finds the deeper directory.
    EXPECT_FALSE(fsel_restore_place(Place{1, ""})) << "there is no B:";
    EXPECT_EQ(fsel_place_text(fsel_place()), "C:\\sub\\deeper");
    EXPECT_TRUE(fsel_restore_place(start));
}

// A bare name gets drive and directory, and a leading backslash gets the drive only. A name with
// its own drive and a host path starting with "/" come back unchanged.
TEST_F(FileListingTest, FullPaths) {
    ASSERT_EQ(fsel_enter("sub"), dos::kOk);
    EXPECT_EQ(fsel_full_path("new.ans"), "C:\\sub\\new.ans");
    EXPECT_EQ(fsel_full_path("A:x.ans"), "A:x.ans");
    EXPECT_EQ(fsel_full_path("\\top.ans"), "C:\\top.ans");
    EXPECT_EQ(fsel_full_path("/tmp/host.ans"), "/tmp/host.ans");
    ASSERT_EQ(fsel_enter(".."), dos::kOk);
    // The root already ends in a backslash, so none may be added: C:\Dict.ANS, not C:\\Dict.ANS.
    EXPECT_EQ(fsel_full_path("Dict.ANS"), "C:\\Dict.ANS");
}

TEST_F(FileListingTest, ADirectoryThatCannotBeReadIsListedButNotReadable) {
    // The host refuses to list it (as it would for a directory without read permission, which
    // a test running as root cannot make): the search fails after the critical-error question.
    test_support::ScopedEnv fault("YX_FAULT", "find:" + dir_.file("C/Locked") + "/*.*:allow=f");
    // Called once the variable is set, so that the fault state starts over with it.
    dos::internal::reset_faults();
    int questions = 0;
    dos::set_critical_handler([&](uint16_t, uint16_t) {
        ++questions;
        return dos::kFail;
    });
    // Listing the root does not search inside Locked, so the fault does not hide it.
    EXPECT_EQ(fsel_directories(), (Names{"\\", "Locked", "sub"}));
    EXPECT_FALSE(fsel_directory_readable("Locked"));
    // Shows that the failure came by way of the handler; how often it is asked is left open.
    EXPECT_GT(questions, 0);
    EXPECT_TRUE(fsel_directory_readable("sub"));
    EXPECT_TRUE(fsel_directory_readable(".."));
    EXPECT_TRUE(fsel_directory_readable("\\"));
    EXPECT_FALSE(fsel_directory_readable("missing"));
    // The handler refers to a local variable, so it has to be removed before the test returns.
    dos::set_critical_handler({});
    dos::internal::reset_faults();
}

} // namespace
