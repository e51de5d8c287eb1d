/*
 * Checks how DOS file names, drives, attributes and directory searches are mapped onto host files.
 * Each test builds host files in a scratch directory, names them in DOS style through the layer,
 * and compares results, error codes or the host files afterwards. Drive mappings and the critical
 * error handler are global, so tests that change YX_DRIVES call reset_drives before relying on the
 * new mapping.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "dos_test_util.h"
#include "platform/dos/dos.h"

using dostest::ScratchDir;
using dostest::write_file;

namespace {

// Returns at most the first 256 bytes of a file, enough for the short texts here. A failed open
// gives a marker text instead of an error code, so one comparison covers both outcomes.
std::string read_all(const std::string& name) {
    int h = 0;
    if (dos::open(name, dos::kRead, h) != dos::kOk) return "<cannot open>";
    std::string data(256, '\0');
    size_t done = 0;
    dos::read(h, data.data(), data.size(), done);
    dos::close(h);
    data.resize(done);
    return data;
}

} // namespace

TEST(DosNames, LookupIgnoresCaseComponentByComponent) {
    ScratchDir dir;
    ::mkdir((dir / "Dict").c_str(), 0755);
    write_file(dir / "Dict/words.txt", "abc");
    write_file(dir / "notes.TXT", "xyz");
    EXPECT_EQ(read_all("DICT\\WORDS.TXT"), "abc");
    EXPECT_EQ(read_all("dict/Words.Txt"), "abc");
    EXPECT_EQ(read_all(dir / "DICT\\WORDS.TXT"), "abc");
    EXPECT_EQ(read_all("Notes.txt"), "xyz");
    EXPECT_EQ(read_all("NOPE\\WORDS.TXT"), "<cannot open>");

    int h = 0;
    // Two different errors: a missing last component is a file not found, a missing directory
    // before it is a path not found.
    EXPECT_EQ(dos::open("DICT\\NONE.TXT", dos::kRead, h), dos::kFileNotFound);
    EXPECT_EQ(dos::open("NOPE\\WORDS.TXT", dos::kRead, h), dos::kPathNotFound);

    // A new file keeps the case typed, in the directory found without regard to case.
    ASSERT_EQ(dos::create("dict\\New.Ans", 0, h), dos::kOk);
    dos::close(h);
    // Goes to the host directly, because the layer ignores case and could not tell New.Ans from
    // new.ans.
    EXPECT_EQ(::access((dir / "Dict/New.Ans").c_str(), F_OK), 0);
    EXPECT_TRUE(dos::exists("DICT/NEW.ANS"));
    EXPECT_FALSE(dos::exists("DICT/OLD.ANS"));
}

TEST(DosNames, DriveLettersFromSettings) {
    ScratchDir dir;
    ::mkdir((dir / "a").c_str(), 0755);
    ::mkdir((dir / "c").c_str(), 0755);
    write_file(dir / "a/file.txt", "on a");
    write_file(dir / "c/file.txt", "on c");

    // Default: C: is the host root, and host paths work as typed.
    unsetenv("YX_DRIVES");
    dos::internal::reset_drives();
    EXPECT_EQ(read_all("C:" + dir.path() + "/c/file.txt"), "on c");
    EXPECT_EQ(read_all("c:" + dir.path() + "\\A\\FILE.TXT"), "on a");
    // Drives count from 0 here, so 2 is C:.
    EXPECT_EQ(dos::current_drive(), 2);

    // Entries are separated by semicolons, and each gives a letter its own host directory as root.
    // Letters left out, such as B, do not exist.
    setenv("YX_DRIVES", ("A=" + (dir / "a") + ";C=" + (dir / "c")).c_str(), 1);
    dos::internal::reset_drives();
    EXPECT_EQ(read_all("A:FILE.TXT"), "on a");
    EXPECT_EQ(read_all("a:\\file.txt"), "on a");
    EXPECT_EQ(read_all("C:\\FILE.TXT"), "on c");
    // With ".." held at the root of A: the name means c/file.txt below the host directory "a", and
    // there is none.
    EXPECT_EQ(read_all("A:\\..\\..\\c\\file.txt"), "<cannot open>"); // ".." stops at the root
    EXPECT_TRUE(dos::drive_exists(0));
    EXPECT_FALSE(dos::drive_exists(1));
    int h = 0;
    EXPECT_EQ(dos::open("B:FILE.TXT", dos::kRead, h), dos::kInvalidDrive);

    // Directories per drive; selecting a drive moves the host's current directory.
    ::mkdir((dir / "a/sub").c_str(), 0755);
    EXPECT_EQ(dos::change_directory("A:\\SUB"), dos::kOk);
    std::string cwd;
    // This call counts drives from 1, with 0 for the current one, whereas select_drive and
    // drive_exists count from 0. So 1 here and 0 in the next call are both A:.
    EXPECT_EQ(dos::current_directory(1, cwd), dos::kOk);
    EXPECT_EQ(cwd, "sub");
    dos::select_drive(0);
    EXPECT_EQ(dos::current_drive(), 0);
    char buf[4096];
    // The directory was changed on A: while another drive was current, and it becomes the host's
    // own directory only with the selection.
    ASSERT_NE(::getcwd(buf, sizeof buf), nullptr);
    EXPECT_EQ(std::string(buf), dir / "a/sub");
    EXPECT_EQ(dos::current_directory(0, cwd), dos::kOk);
    EXPECT_EQ(cwd, "sub");
    unsetenv("YX_DRIVES");
}

// The host lets root write to a file of mode 0444, so the layer has to judge by the mode bits
// itself. Every way to change, replace, rename or delete the file must give the same refusal.
TEST(DosNames, ReadOnlyFilesAreRefusedEvenForRoot) {
    ScratchDir dir;
    write_file(dir / "ro.ans", "keep");
    ::chmod((dir / "ro.ans").c_str(), 0444);
    int h = 0;
    EXPECT_EQ(dos::open("RO.ANS", dos::kWrite, h), dos::kAccessDenied);
    EXPECT_EQ(dos::open("RO.ANS", dos::kReadWrite, h), dos::kAccessDenied);
    EXPECT_EQ(dos::create("RO.ANS", 0, h), dos::kAccessDenied);
    EXPECT_EQ(dos::remove("RO.ANS"), dos::kAccessDenied);
    EXPECT_EQ(dos::rename("RO.ANS", "OTHER.ANS"), dos::kAccessDenied);
    // The stream functions return only a null pointer, so the reason has to be fetched with
    // last_error.
    EXPECT_EQ(dos::fopen("ro.ans", "a"), nullptr);
    EXPECT_EQ(dos::last_error(), dos::kAccessDenied);
    // The modes are those of the C access function: 2 asks for writing, 4 for reading.
    EXPECT_FALSE(dos::access("ro.ans", 2));
    EXPECT_TRUE(dos::access("ro.ans", 4));
    EXPECT_EQ(dostest::read_file(dir / "ro.ans"), "keep");

    uint8_t attr = 0;
    ASSERT_EQ(dos::get_attributes("RO.ANS", attr), dos::kOk);
    EXPECT_EQ(attr, dos::kAttrReadOnly | dos::kAttrArchive);
    // Attributes are set as a whole, so leaving out the read-only bit clears it, and the delete
    // that was refused above now works.
    ASSERT_EQ(dos::set_attributes("RO.ANS", dos::kAttrArchive), dos::kOk);
    EXPECT_EQ(dos::remove("RO.ANS"), dos::kOk);
    EXPECT_FALSE(dos::exists("ro.ans"));

    // Setting read-only through the layer, and a directory is never deleted.
    write_file(dir / "w.txt", "");
    ASSERT_EQ(dos::set_attributes("W.TXT", dos::kAttrReadOnly), dos::kOk);
    EXPECT_EQ(dos::open("w.txt", dos::kWrite, h), dos::kAccessDenied);
    ::mkdir((dir / "d").c_str(), 0755);
    EXPECT_EQ(dos::remove("D"), dos::kAccessDenied);
}

TEST(DosNames, RenameAndDelete) {
    ScratchDir dir;
    write_file(dir / "one.txt", "1");
    write_file(dir / "two.txt", "2");
    // Unlike the host's rename, which would silently replace two.txt.
    EXPECT_EQ(dos::rename("ONE.TXT", "TWO.TXT"), dos::kAccessDenied); // never over a file
    EXPECT_EQ(dos::rename("ONE.TXT", "Three.txt"), dos::kOk);
    EXPECT_EQ(dostest::read_file(dir / "Three.txt"), "1");
    EXPECT_EQ(dos::remove("missing.txt"), dos::kFileNotFound);
    EXPECT_EQ(dos::remove("TWO.TXT"), dos::kOk);
}

// Base and extension are matched separately, so "*" alone takes only names without an extension. A
// "?" may match nothing at the end of a part, as in KIVO?.ANS, but elsewhere needs a character.
// What follows a "*" within a part is ignored, which is why A*Z.TXT takes abc.txt.
TEST(DosNames, WildcardsMatchBaseAndExtension) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*.ANS", "kivo.ans", true},
        {"*.ANS", "kivo.ant", false},
        {"*", "README", true},
        {"*", "notes.txt", false},
        {"K?VO.*", "kivo.ans", true},
        {"KIVO?.ANS", "kivo.ans", true},
        {"KI?.ANS", "kivo.ans", false},
        {"*.A?", "x.a", true},
        {"*.A?", "x.abc", false},
        {"A*Z.TXT", "abc.txt", true},
        {"*.", "README", true},
        {"*.", "x.y", false},
        {"?", "", true},
        {"KIVO", "kivo", true},
        {"KIVO", "kivo.x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dos::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
    }
}

TEST(DosNames, FindFirstNextUsesTheAttributeRule) {
    ScratchDir dir;
    write_file(dir / "b.ans", "12345");
    write_file(dir / "A.ANS", "");
    write_file(dir / "c.txt", "");
    write_file(dir / ".hidden.ans", "");
    write_file(dir / "ro.ans", "");
    ::chmod((dir / "ro.ans").c_str(), 0444);
    ::mkdir((dir / "sub.ans").c_str(), 0755);

    // Collects names in the order the search gives them, so the comparisons below also fix that
    // order. Any result other than kOk ends the loop, whether it means no more files or an error.
    auto list = [](const std::string& pattern, uint8_t attr) {
        std::vector<std::string> names;
        dos::FindData f;
        for (int r = dos::find_first(pattern, attr, f); r == dos::kOk; r = dos::find_next(f)) {
            names.push_back(f.name);
        }
        return names;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(list("*.ANS", 0), (V{"A.ANS", "b.ans", "ro.ans"}));
    // The attribute adds directories to the ordinary files, it does not restrict the search to
    // them. Read-only files are listed even with attribute 0.
    EXPECT_EQ(list("*.ans", dos::kAttrDirectory), (V{"A.ANS", "b.ans", "ro.ans", "sub.ans"}));
    // A leading dot makes a host file hidden, so it is absent from the lists above.
    EXPECT_EQ(list("*.ANS", dos::kAttrHidden), (V{".hidden.ans", "A.ANS", "b.ans", "ro.ans"}));
    EXPECT_EQ(list("*.*", dos::kAttrDirectory),
              (V{".", "..", "A.ANS", "b.ans", "c.txt", "ro.ans", "sub.ans"}));
    EXPECT_EQ(list(dir.path() + "\\SUB.ANS\\*.*", dos::kAttrDirectory), (V{".", ".."}));
    EXPECT_EQ(list("/*.*", dos::kAttrDirectory).front() != ".", true); // none in a root

    dos::FindData f;
    ASSERT_EQ(dos::find_first("B.ANS", 0, f), dos::kOk);
    EXPECT_EQ(f.size, 5u);
    EXPECT_EQ(f.attributes, dos::kAttrArchive);
    EXPECT_NE(f.date, 0);
    // Running out after a match has its own code, while a search without a first match gives
    // kFileNotFound.
    EXPECT_EQ(dos::find_next(f), dos::kNoMoreFiles);
    ASSERT_EQ(dos::find_first("RO.ANS", 0, f), dos::kOk);
    EXPECT_EQ(f.attributes, dos::kAttrReadOnly | dos::kAttrArchive);
    EXPECT_EQ(dos::find_first("*.XYZ", 0, f), dos::kFileNotFound);
    EXPECT_EQ(dos::find_first("NODIR\\*.*", 0, f), dos::kPathNotFound);
}

TEST(DosNames, FreeSpaceClampedToTheDosRangeAndExactInBytes) {
    ScratchDir dir;
    dos::DiskFree info;
    ASSERT_EQ(dos::free_space(0, info), dos::kOk);
    EXPECT_EQ(info.sectors_per_cluster, 64);
    EXPECT_EQ(info.bytes_per_sector, 512);
    // A cluster is 64 * 512 = 32768 bytes, and 65535 of them, the most a 16-bit count can hold,
    // make this limit.
    EXPECT_LE(info.bytes(), 2147450880u);
    EXPECT_GT(info.total_clusters, 0);
    // Counts from 1 with 0 for the current drive, so 3 is C: and 26 is Z:.
    EXPECT_EQ(dos::free_space(2 + 1, info), dos::kOk);
    EXPECT_EQ(dos::free_space(26, info), dos::kInvalidDrive); // Z: is not mapped
    // The exact figure, not capped or rounded to clusters: at least what the DOS view shows.
    int64_t free_b = dos::free_bytes("out.txt");
    EXPECT_GT(free_b, 0);
    EXPECT_GE(free_b, int64_t(info.bytes()));
    // Beyond 65535 bytes the DOS view counts whole clusters (capped at 16 bits); free_bytes
    // stays exact, also past 2 GiB.
    for (long long quota : {100000LL, 5000000000LL}) {
        // 100000 is three clusters of 32768 and 1696 bytes more, so rounding would show.
        // 5000000000 does not fit in 32 bits.
        setenv("YX_DRIVES", ("C=/;E=" + dir.path() + ",free=" + std::to_string(quota)).c_str(), 1);
        dos::internal::reset_drives();
        EXPECT_EQ(dos::free_bytes("E:\\NEW.TXT"), quota);
    }
    unsetenv("YX_DRIVES");
    dos::internal::reset_drives();
}

TEST(DosNames, DriveFlagsWriteProtectNotReadyAndQuota) {
    ScratchDir dir;
    ::mkdir((dir / "c").c_str(), 0755);
    ::mkdir((dir / "d").c_str(), 0755);
    write_file(dir / "d/old.txt", "old");
    setenv("YX_DRIVES",
           ("A=,notready;C=" + (dir / "c") + ",free=1000;D=" + (dir / "d") + ",ro").c_str(), 1);
    dos::internal::reset_drives();
    std::vector<uint16_t> seen;
    // Packs each call into one word, the drive from the low byte of AX above the error from the
    // low byte of DI, and answers Fail so that the service returns an error instead of ending the
    // program.
    dos::set_critical_handler([&](uint16_t ax, uint16_t di) {
        seen.push_back(uint16_t((ax & 0xFF) << 8 | (di & 0xFF)));
        return int(dos::kFail);
    });
    int h = 0;
    dos::FindData f;
    EXPECT_EQ(dos::find_first("A:*.*", 0, f), dos::kFailOnCriticalError);
    EXPECT_EQ(dos::create("D:\\NEW.TXT", 0, h), dos::kFailOnCriticalError);
    EXPECT_EQ(dos::remove("D:OLD.TXT"), dos::kFailOnCriticalError);
    EXPECT_EQ(read_all("D:OLD.TXT"), "old"); // reading a write-protected disk is fine
    // The search on A: (drive 0) reports error 2, not ready. The create and the remove on D:
    // (drive 3) report error 0, write-protected. The read in between raised nothing.
    EXPECT_EQ(seen, (std::vector<uint16_t>{0x0002, 0x0300, 0x0300}));

    // free=1000: the reported space shrinks as the layer writes; beyond it writes are short.
    dos::DiskFree info;
    ASSERT_EQ(dos::free_space(3, info), dos::kOk);
    EXPECT_EQ(info.bytes(), 1000u);
    dos::Stream* s = dos::fopen("C:\\OUT.TXT", "wb");
    ASSERT_NE(s, nullptr);
    dos::fputs(std::string(600, 'x'), s);
    // The space counts as used once data is really written, so the flush is needed before asking:
    // 1000 - 600 = 400.
    EXPECT_EQ(dos::fflush(s), 0);
    EXPECT_EQ(dos::free_bytes("C:\\OTHER.TXT"), 400);
    dos::fputs(std::string(600, 'y'), s);
    // Only 400 of the second 600 bytes fit, so the flush fails and the file ends at exactly 1000
    // bytes.
    EXPECT_NE(dos::fflush(s), 0);
    EXPECT_TRUE(dos::ferror(s));
    dos::fclose(s);
    EXPECT_EQ(dostest::read_file(dir / "c/OUT.TXT").size(), 1000u);
    // The handler refers to the local vector, so it must be gone before the test returns.
    dos::set_critical_handler(nullptr);
    unsetenv("YX_DRIVES");
}
