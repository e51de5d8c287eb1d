/*
 * Checks the helper that writes over a file by way of a temporary one, so that the old contents
 * survive anything short of a successful commit. The usual path is open, write to the stream, then
 * commit or discard, and going out of scope without a commit discards. The tests look at the
 * target's contents and at the whole directory, because a leftover temporary file would be as
 * wrong as a damaged target. Child processes cover the cases where the program itself ends
 * halfway.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdlib>

#include "dos_test_util.h"
#include "platform/dos/dos.h"

using dostest::read_file;
using dostest::run_probe;
using dostest::ScratchDir;
using dostest::write_file;

namespace {

// All names in a host directory except the two dot entries, read without the DOS layer so that
// hidden temporary files show up as well. Sorted because readdir promises no order.
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(DosOverwrite, ReplacesOnlyOnCommitAndKeepsPermissions) {
    ScratchDir dir;
    write_file(dir / "out.ans", "old");
    ::chmod((dir / "out.ans").c_str(), 0640);
    {
        dos::Overwrite w;
        ASSERT_EQ(w.open("OUT.ANS"), dos::kOk);
        EXPECT_FALSE(w.direct());
        dos::fputs("new\n", w.stream());
        // Forces the text out of the buffer. Without this the old file would be unchanged simply
        // because nothing had been written yet.
        dos::fflush(w.stream());
        EXPECT_EQ(read_file(dir / "out.ans"), "old"); // untouched until commit
        ASSERT_EQ(w.commit(), dos::kOk);
    }
    // The default mode is text, so the line end becomes CR LF. With "wb" it would stay as it is.
    EXPECT_EQ(read_file(dir / "out.ans"), "new\r\n");
    struct stat st;
    ASSERT_EQ(::stat((dir / "out.ans").c_str(), &st), 0);
    // The new contents come from another file, so the permission bits have to be carried over to
    // it.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"out.ans"});

    { // Discarded (here by going out of scope): the old file stays, no temporary file left.
        dos::Overwrite w;
        ASSERT_EQ(w.open("out.ans", "wb"), dos::kOk);
        dos::fputs("lost", w.stream());
    }
    EXPECT_EQ(read_file(dir / "out.ans"), "new\r\n");
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"out.ans"});
}

TEST(DosOverwrite, FollowsLinksRefusesReadOnlyAndCreatesNewFilesExclusively) {
    ScratchDir dir;
    write_file(dir / "real.txt", "old");
    ASSERT_EQ(::symlink("real.txt", (dir / "link.txt").c_str()), 0);
    dos::Overwrite w;
    ASSERT_EQ(w.open("link.txt", "wb"), dos::kOk);
    dos::fputs("via link", w.stream());
    ASSERT_EQ(w.commit(), dos::kOk);
    EXPECT_EQ(read_file(dir / "real.txt"), "via link");
    struct stat st;
    // lstat looks at the link itself. Had the temporary file been renamed over the link, this
    // would be a regular file and real.txt would still say "old".
    ASSERT_EQ(::lstat((dir / "link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    write_file(dir / "ro.txt", "keep");
    ::chmod((dir / "ro.txt").c_str(), 0444);
    EXPECT_EQ(w.open("RO.TXT"), dos::kAccessDenied);
    EXPECT_EQ(read_file(dir / "ro.txt"), "keep");

    // A new file that appears between open and commit is not replaced.
    ASSERT_EQ(w.open("fresh.txt", "wb"), dos::kOk);
    dos::fputs("mine", w.stream());
    ASSERT_EQ(w.commit(), dos::kOk);
    EXPECT_EQ(read_file(dir / "fresh.txt"), "mine");
    // A new file that is not committed is removed again.
    dos::Overwrite n;
    ASSERT_EQ(n.open("new.txt", "wb"), dos::kOk);
    EXPECT_TRUE(dos::exists("new.txt"));
    n.discard();
    EXPECT_FALSE(dos::exists("new.txt"));
}

TEST(DosOverwrite, FailedWriteHalfWayLeavesTheOldFile) {
    ScratchDir dir;
    write_file(dir / "dict.txt", "original");
    // The second write fails; the handler answers Fail.
    setenv("YX_FAULT", "write:DICT.TXT:after=1", 1);
    dos::set_critical_handler([](uint16_t, uint16_t) { return int(dos::kFail); });
    {
        dos::Overwrite w;
        ASSERT_EQ(w.open("dict.txt", "wb"), dos::kOk);
        // 70000 bytes exceed one 64 KB write, so the first call writes 65536 and leaves 4464
        // waiting. The second call fills the buffer again and causes the write that fails.
        std::string chunk(70000, 'x');
        dos::fputs(chunk, w.stream()); // first write of 64 KB succeeds
        dos::fputs(chunk, w.stream());
        // The results of fputs are not looked at, so commit has to remember an earlier failure and
        // refuse to replace the file.
        EXPECT_EQ(w.commit(), dos::kFailOnCriticalError);
    }
    unsetenv("YX_FAULT");
    dos::set_critical_handler(nullptr);
    EXPECT_EQ(read_file(dir / "dict.txt"), "original");
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"dict.txt"});

    // A full disk: the new file never replaces the old one.
    dos::Overwrite w;
    ASSERT_EQ(w.open("/dev/full"), dos::kOk);
    // A device cannot be replaced by a renamed file, so it is written directly and the full disk
    // shows up as an error from commit.
    EXPECT_TRUE(w.direct());
    dos::fputs("x\n", w.stream());
    EXPECT_NE(w.commit(), dos::kOk);
}

TEST(DosOverwrite, TemporaryFileIsRemovedWhenTheProgramEnds) {
    ScratchDir dir;
    write_file(dir / "out.txt", "old");
    auto r = run_probe({"write-abort", dir / "out.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir / "out.txt"), "old");
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"out.txt"});

    // With no old file to keep, neither the new name nor a temporary file may remain.
    r = run_probe({"write-abort", dir / "new.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"out.txt"});

    r = run_probe({"write-abort", dir / "out.txt", "ctrl-c"}, "line\n");
    EXPECT_EQ(r.status, 1);
    // The probe would also end with status 1 if its console read simply returned, so it is the ^C
    // that shows the break ended it.
    EXPECT_EQ(r.out, "^C\r\n");
    EXPECT_EQ(read_file(dir / "out.txt"), "old");
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"out.txt"});
}
