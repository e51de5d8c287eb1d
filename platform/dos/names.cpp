/*
 * Maps DOS names and drive letters onto host directories, and builds searches, attributes,
 * renaming, deletion, current directories and free space on that mapping. One drive table, filled
 * from YX_DRIVES by load() on first use, is the shared state. A name passes through resolve(),
 * which lets host_form() pick the starting directory and then matches each component without
 * regard to case; the operations work on the host path it returns. The current drive's directory
 * is the host process's own working directory, while other drives keep theirs in the table until
 * select_drive() moves there. A search needs find_first() before find_next().
 */
#include "platform/dos/names.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/dos/devices.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/internal/dos_internal.h"
#include "platform/settings.h"

namespace dos {
namespace {

// One drive letter. While `mapped` is false the other fields keep their defaults, and a name with
// that letter gets kInvalidDrive. `cwd` is out of date for the current drive, whose directory is
// read from the host instead.
struct Drive {
    bool mapped = false;
    internal::DriveFlags flags;
    long long used = 0; // bytes written to a quota drive
    std::string root;   // host directory, no trailing '/' except for "/"
    std::string cwd;    // DOS form below the root: "" or "SUB\DIR"
};

struct DriveTable {
    bool loaded = false;
    Drive drives[26];
    // Counted from 0 for A, so 2 is C. load() replaces it with the drive that holds the host's
    // current directory.
    int current = 2;
};

DriveTable& table() {
    static DriveTable t;
    return t;
}

// Changes ASCII letters only, whatever the locale; other bytes pass as they are, so accented
// letters match only when their bytes are equal.
char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool same_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (upper(a[i]) != upper(b[i])) return false;
    }
    return true;
}

std::string host_cwd() {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return "/";
    return buf;
}

// Keeps a lone "/", so "/srv/d//" becomes "/srv/d" but "/" stays. under() relies on this form: it
// expects the separator right after the root's last character.
std::string strip_slashes(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// True when host path p lies in directory root; rest = the part below it.
bool under(const std::string& root, const std::string& p, std::string& rest) {
    // The root "/" already ends in the separator, so the test below for a '/' after the prefix
    // cannot serve it.
    if (root == "/") {
        if (p.empty() || p[0] != '/') return false;
        rest = p.substr(1);
        return true;
    }
    if (p.compare(0, root.size(), root) != 0) return false;
    if (p.size() == root.size()) {
        rest.clear();
        return true;
    }
    // The prefix must end at a component boundary: with root "/srv/d", the path "/srv/data" is
    // outside, while "/srv/d/x/y" gives "x/y".
    if (p[root.size()] != '/') return false;
    rest = p.substr(root.size() + 1);
    return true;
}

std::string to_dos(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// Reads items such as "C=/srv/c;D=/srv/d,ro,free=1000" once; later calls return at once until
// reset_drives(). Relative directories are anchored at the host directory current at that moment,
// so a later chdir does not move a root. When a letter appears twice, the last item wins.
void load() {
    DriveTable& t = table();
    if (t.loaded) return;
    t.loaded = true;
    std::string value = plat::setting("YX_DRIVES");
    size_t i = 0;
    // `<=` together with i = end + 1 ends the loop after the last item, and an empty value gives
    // one empty item that the '=' test drops.
    while (i <= value.size()) {
        size_t end = value.find(';', i);
        if (end == std::string::npos) end = value.size();
        std::string item = value.substr(i, end - i);
        i = end + 1;
        size_t eq = item.find('=');
        // The '=' must be the second character, which leaves exactly one character for the letter;
        // other items are skipped without an error.
        if (eq != 1) continue;
        char letter = upper(item[0]);
        if (letter < 'A' || letter > 'Z') continue;
        std::string dir = item.substr(2);
        internal::DriveFlags flags;
        size_t comma = dir.find(',');
        if (comma != std::string::npos) {
            // The added comma closes the last flag, so "ro,free=1000" becomes "ro,free=1000," and
            // each flag ends at a comma the loop can find. Unknown flags are ignored.
            std::string rest = dir.substr(comma + 1) + ",";
            dir.resize(comma);
            for (size_t k = 0, e; (e = rest.find(',', k)) != std::string::npos; k = e + 1) {
                std::string flag = rest.substr(k, e - k);
                if (flag == "ro") flags.read_only = true;
                if (flag == "notready") flags.not_ready = true;
                if (flag.rfind("free=", 0) == 0) flags.quota = std::atoll(flag.c_str() + 5);
            }
        }
        if (dir.empty()) dir = "/nonexistent-drive"; // a drive with no medium
        if (dir[0] != '/') dir = host_cwd() + "/" + dir;
        Drive& d = t.drives[letter - 'A'];
        d.mapped = true;
        d.root = strip_slashes(dir);
        d.flags = flags;
    }
    // With no usable item at all, C: becomes the whole host tree. If some other letter is mapped,
    // C: stays unmapped.
    if (!t.drives[2].mapped) {
        bool any = false;
        for (const Drive& d : t.drives)
            any = any || d.mapped;
        if (!any) {
            t.drives[2].mapped = true;
            t.drives[2].root = "/";
        }
    }
    // The current drive is the one holding the host's current directory (deepest root first).
    std::string cwd = host_cwd();
    int best = -1;
    size_t best_len = 0;
    for (int d = 0; d < 26; ++d) {
        std::string rest;
        if (t.drives[d].mapped && under(t.drives[d].root, cwd, rest)) {
            // With C=/ and D=/home/u, the directory /home/u/src lies in both roots and the longer
            // one selects D. Equal roots keep the lower letter, as the comparison is strict.
            if (best < 0 || t.drives[d].root.size() > best_len) {
                best = d;
                best_len = t.drives[d].root.size();
            }
        }
    }
    if (best < 0) {
        // No root holds the host directory: C: is taken if mapped, otherwise the first mapped
        // letter. The search ends because the block above maps C: when nothing else is mapped.
        best = t.drives[2].mapped ? 2 : 0;
        while (!t.drives[best].mapped)
            ++best;
    }
    t.current = best;
}

// The current directory of drive d as a host path.
std::string drive_cwd_host(int d) {
    DriveTable& t = table();
    // The live host directory is used here because change_directory() on the current drive moves
    // the process and leaves the table's `cwd` alone.
    if (d == t.current) return host_cwd();
    const Drive& dr = t.drives[d];
    if (dr.cwd.empty()) return dr.root;
    std::string rel = dr.cwd;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    // A root of "/" is dropped before joining, so "SUB\DIR" gives "/SUB/DIR" and not "//SUB/DIR".
    return (dr.root == "/" ? "" : dr.root) + "/" + rel;
}

// Takes both separators and drops empty components, so "\A\\B/" gives A and B. The leading
// separator is lost here, which is why host_form() looks at it first.
std::vector<std::string> split_components(std::string_view s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == '/' || c == '\\') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir == "/") return "/" + name;
    return dir + "/" + name;
}

// Finds `name` in host directory dir: exact first, then the first case-insensitive match in
// byte order. Returns false when there is none.
bool find_entry(const std::string& dir, const std::string& name, std::string& found) {
    struct stat st;
    // lstat accepts a symbolic link whose target is missing, so the link itself can still be
    // found, for example to be removed.
    if (::lstat(join(dir.empty() ? "." : dir, name).c_str(), &st) == 0) {
        found = name;
        return true;
    }
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // Keeping the smallest name makes the choice independent of the order readdir returns: of
        // "Readme" and "README", "README" wins because 'E' sorts before 'e'.
        if (same_nocase(n, name) && (!ok || n < found)) {
            found = n;
            ok = true;
        }
    }
    ::closedir(d);
    return ok;
}

// Builds the host form of a name before the case-insensitive walk: the directory to start
// from and the components below it. Returns 0 or kInvalidDrive.
int host_form(std::string_view name, std::string& start, std::vector<std::string>& parts,
              bool& clamp) {
    // Four kinds of name are told apart. "D:X" starts at D's root with D's current directory put
    // in front, and "D:\X" at D's root alone. "/x" is a host path, and "\X" starts at the current
    // drive's root. Other names are left relative to the process directory.
    load();
    DriveTable& t = table();
    int drive = internal::split_drive(name);
    clamp = false;
    std::vector<std::string> base;
    if (drive >= 0) {
        if (!t.drives[drive].mapped) return kInvalidDrive;
        const Drive& d = t.drives[drive];
        start = d.root;
        clamp = true;
        if (name.empty() || (name[0] != '/' && name[0] != '\\')) {
            // `rest` stays empty when the directory lies outside the drive's root, and the name is
            // then taken from the root.
            std::string rest;
            under(d.root, drive_cwd_host(drive), rest);
            base = split_components(rest);
        }
    } else if (!name.empty() && name[0] == '/') {
        start = "/";
    } else if (!name.empty() && name[0] == '\\') {
        start = t.drives[t.current].root;
        clamp = true;
    } else {
        start = ""; // relative to the host's current directory, as typed
    }
    parts = base;
    for (auto& p : split_components(name))
        parts.push_back(p);
    if (clamp) {
        // "." and ".." inside a drive stay inside its directory.
        std::vector<std::string> out;
        for (auto& p : parts) {
            if (p == ".") continue;
            if (p == "..") {
                // ".." at the top is dropped, so with D=/srv/d the name "D:\..\..\X" still gives
                // /srv/d/X.
                if (!out.empty()) out.pop_back();
                continue;
            }
            out.push_back(p);
        }
        parts = out;
    }
    return kOk;
}

// Derives the DOS bits from the host file: read-only from the owner's write bit alone, hidden from
// a leading dot. "." and ".." are not hidden, and anything that is not a directory carries the
// archive bit.
uint8_t attributes_of(const std::string& name_on_disk, const struct stat& st) {
    uint8_t a = 0;
    if (S_ISDIR(st.st_mode)) {
        a |= kAttrDirectory;
    } else {
        a |= kAttrArchive;
    }
    if (!(st.st_mode & S_IWUSR)) a |= kAttrReadOnly;
    if (name_on_disk.size() > 1 && name_on_disk[0] == '.' && name_on_disk != "..") {
        a |= kAttrHidden;
    }
    return a;
}

// Packs local time into the DOS words: hours, minutes and two-second units, then years since 1980,
// month and day. 5 March 2024 14:30:10 gives time 0x73C5 (14, 30, 5) and date 0x5865 (44, 3, 5).
void dos_time(time_t t, uint16_t& time, uint16_t& date) {
    struct tm tm {};
    ::localtime_r(&t, &tm);
    int year = tm.tm_year + 1900;
    // Earlier dates cannot be stored and become midnight on 1 January 1980.
    if (year < 1980) {
        time = 0;
        date = (1 << 5) | 1;
        return;
    }
    // The year has seven bits, so 1980 + 127 is the last that fits; month, day and time are kept.
    if (year > 2107) year = 2107;
    time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
    date = uint16_t(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

// Follows symbolic links, so a link with a missing target counts as absent here although resolve()
// accepts it.
bool stat_name(std::string_view name, struct stat& st) {
    std::string host;
    if (resolve(name, host) != kOk) return false;
    return ::stat(host.c_str(), &st) == 0;
}

} // namespace

namespace internal {

// Cuts the "X:" prefix from the caller's view and returns 0 for A to 25 for Z. With no drive
// letter it returns -1 and leaves the view alone. Whether the drive is mapped is not checked.
int split_drive(std::string_view& name) {
    if (name.size() >= 2 && name[1] == ':') {
        char c = upper(name[0]);
        if (c >= 'A' && c <= 'Z') {
            name.remove_prefix(2);
            return c - 'A';
        }
    }
    return -1;
}

// Chooses the deepest root holding the path, as load() does for the current drive. A path outside
// all roots is charged to the current drive, so the result is always a usable table index.
int drive_of_host(const std::string& host_path) {
    load();
    DriveTable& t = table();
    std::string p = host_path;
    if (p.empty() || p[0] != '/') p = host_cwd() + "/" + p;
    int best = -1;
    size_t best_len = 0;
    for (int d = 0; d < 26; ++d) {
        std::string rest;
        if (t.drives[d].mapped && under(t.drives[d].root, p, rest) &&
            (best < 0 || t.drives[d].root.size() > best_len)) {
            best = d;
            best_len = t.drives[d].root.size();
        }
    }
    return best < 0 ? t.current : best;
}

DriveFlags drive_flags(int drive) {
    load();
    if (drive < 0 || drive >= 26) return DriveFlags{};
    return table().drives[drive].flags;
}

// Meaningful only for a drive whose quota is 0 or more, which free_space() and free_bytes() check
// first. `drive` must be 0 to 25. Use beyond the quota gives 0 and not a negative count: quota
// 1000 with 1200 used leaves 0.
long long quota_left(int drive) {
    load();
    const Drive& d = table().drives[drive];
    return d.flags.quota < d.used ? 0 : d.flags.quota - d.used;
}

void quota_use(int drive, long long bytes) {
    load();
    table().drives[drive].used += bytes;
}

// Also clears `loaded`, so the next call that needs the table reads YX_DRIVES again. Quota use and
// the remembered directories are lost; the process directory is not changed.
void reset_drives() {
    table() = DriveTable{};
}

} // namespace internal

// Success does not mean the file exists: a missing last component is accepted so that new files
// can be named, and callers must stat the result. A missing or non-directory component before it
// gives kPathNotFound, and an unmapped letter kInvalidDrive. `host_path` is written only on
// success.
int resolve(std::string_view name, std::string& host_path) {
    std::string start;
    std::vector<std::string> parts;
    bool clamp = false;
    int err = host_form(name, start, parts, clamp);
    if (err != kOk) return err;
    // Fast path: the name exists as written.
    std::string direct = start;
    for (auto& p : parts)
        direct = join(direct, p);
    if (direct.empty()) direct = ".";
    struct stat st;
    if (::lstat(direct.c_str(), &st) == 0) {
        host_path = direct;
        return kOk;
    }
    // The walk starts over from the first component, since any of them may differ in case:
    // "SUB\FILE.TXT" can become "sub/File.txt".
    std::string cur = start;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        bool last = i + 1 == parts.size();
        std::string found;
        // Only names without a drive root still hold these; host_form() has already folded them
        // for the others.
        if (p == "." || p == "..") {
            found = p;
        } else if (!find_entry(cur, p, found)) {
            if (!last) return kPathNotFound;
            found = p; // a new file keeps the case typed
        }
        cur = join(cur, found);
        // stat follows links, so a symbolic link to a directory can be walked through.
        if (!last && ::stat(cur.c_str(), &st) != 0) return kPathNotFound;
        if (!last && !S_ISDIR(st.st_mode)) return kPathNotFound;
    }
    host_path = cur.empty() ? "." : cur;
    return kOk;
}

// Device names are asked about first, as they exist without any host file behind them.
bool exists(std::string_view name) {
    if (device_of(name) != Device::none) return true;
    struct stat st;
    return stat_name(name, st);
}

bool is_directory(std::string_view name) {
    struct stat st;
    return stat_name(name, st) && S_ISDIR(st.st_mode);
}

// Device and inode number together identify a file, so two spellings or hard links of one file
// compare equal. Device names have no identity and give false.
bool file_id(std::string_view name, FileId& id) {
    struct stat st;
    if (device_of(name) != Device::none || !stat_name(name, st)) return false;
    id = FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

bool handle_file_id(int handle, FileId& id) {
    struct stat st;
    int fd = host_fd(handle);
    if (fd < 0 || ::fstat(fd, &st) != 0) return false;
    id = FileId{uint64_t(st.st_dev), uint64_t(st.st_ino)};
    return true;
}

// Bit 2 of `mode` asks for writing and is answered from the owner's write bit, the same source as
// the read-only attribute; other modes only need the name to exist.
bool access(std::string_view name, int mode) {
    if (device_of(name) != Device::none) return true;
    struct stat st;
    if (!stat_name(name, st)) return false;
    if (mode & 2) return (st.st_mode & S_IWUSR) != 0;
    return true;
}

int get_attributes(std::string_view name, uint8_t& attributes) {
    std::string host;
    int err = resolve(name, host);
    if (err != kOk) return err;
    struct stat st;
    // resolve() lets a missing last component through, so the missing file shows up here.
    if (::stat(host.c_str(), &st) != 0) return errno == ENOENT ? kFileNotFound : kPathNotFound;
    size_t slash = host.find_last_of('/');
    // The name on disk is used, not the one typed, because the hidden bit depends on its leading
    // dot.
    attributes = attributes_of(slash == std::string::npos ? host : host.substr(slash + 1), st);
    return kOk;
}

// Only the read-only bit has an effect; the others are accepted and ignored. Setting it clears
// write permission for everybody, clearing it gives back only the owner's: 0664 becomes 0444, then
// 0644.
int set_attributes(std::string_view name, uint8_t attributes) {
    std::string host;
    int err = resolve(name, host);
    if (err != kOk) return err;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) return kFileNotFound;
    mode_t mode = st.st_mode & 07777;
    if (attributes & kAttrReadOnly) {
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    } else {
        mode |= S_IWUSR;
    }
    if (::chmod(host.c_str(), mode) != 0) return kAccessDenied;
    return kOk;
}

// The drive is checked once, but each attempt passes the fault gate again and looks at the file
// afresh, since it may have changed while a retry was being decided.
int remove(std::string_view name) {
    std::string host;
    int err = resolve(name, host);
    if (err != kOk) return err;
    int dgate = internal::drive_gate(internal::Op::remove, host);
    if (dgate != kOk) return dgate;
    for (;;) {
        int gate = internal::fault_gate(internal::Op::remove, host, 0);
        if (gate != kOk) return gate;
        struct stat st;
        if (::lstat(host.c_str(), &st) != 0) return kFileNotFound;
        if (S_ISDIR(st.st_mode)) return kAccessDenied;
        // unlink itself depends on the directory's permissions, so the DOS rule that read-only
        // files cannot be deleted has to be applied here. Links are exempt: the link goes, not its
        // target.
        if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) return kAccessDenied;
        if (::unlink(host.c_str()) == 0) return kOk;
        // errno is saved before the gate is called, as calls made there could overwrite it. A
        // result of -1 means try again, kOk means map the host error as usual, and other values
        // are returned.
        int e = errno;
        int crit = internal::fault_gate(internal::Op::remove, host, e);
        if (crit == -1) continue;
        if (crit != kOk) return crit;
        return e == ENOENT ? kFileNotFound : kAccessDenied;
    }
}

int rename(std::string_view old_name, std::string_view new_name) {
    std::string from, to;
    int err = resolve(old_name, from);
    if (err != kOk) return err;
    err = resolve(new_name, to);
    if (err != kOk) return err;
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return kFileNotFound;
    // Read-only files are refused, but directories and links are not held to the write bit.
    if (!S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR)) {
        return kAccessDenied;
    }
    struct stat st2;
    // A target that is the same file by device and inode does not count as an existing one.
    if (::lstat(to.c_str(), &st2) == 0 && !(st2.st_ino == st.st_ino && st2.st_dev == st.st_dev)) {
        return kAccessDenied; // DOS never renames over an existing file
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return errno == ENOENT ? kPathNotFound : kAccessDenied;
    }
    return kOk;
}

// Compares base and extension separately, split at the last dot, without regard to case. "*.*"
// matches names without a dot too, but "*" matches only those with an empty extension: "README"
// and not "A.TXT".
bool wildcard_match(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*") return true;
    auto split = [](std::string_view s, std::string_view& base, std::string_view& ext) {
        size_t dot = s.rfind('.');
        if (dot == std::string_view::npos) {
            base = s;
            ext = {};
        } else {
            base = s.substr(0, dot);
            ext = s.substr(dot + 1);
        }
    };
    auto part = [](std::string_view p, std::string_view n) {
        size_t i = 0;
        for (; i < p.size(); ++i) {
            char c = p[i];
            // The rest of the part after '*' is not looked at, so "A*B" matches "AXY".
            if (c == '*') return true;
            if (c == '?') {
                if (i >= n.size()) {
                    // '?' also matches the end of the part; the rest must be '?' or '*'.
                    for (size_t j = i; j < p.size(); ++j) {
                        if (p[j] == '*') return true;
                        if (p[j] != '?') return false;
                    }
                    return true;
                }
                continue;
            }
            if (i >= n.size() || upper(c) != upper(n[i])) return false;
        }
        return i == n.size();
    };
    std::string_view pb, pe, nb, ne;
    split(pattern, pb, pe);
    split(name, nb, ne);
    return part(pb, nb) && part(pe, ne);
}

// Collects and sorts the matching names at once, then lets find_next() deliver the first.
// Attributes are not tested while collecting, so `pending_` can hold names that are skipped later.
int find_first(std::string_view pattern, uint8_t attributes, FindData& find) {
    find = FindData{};
    std::string_view rest = pattern;
    int drive = internal::split_drive(rest);
    size_t slash = rest.find_last_of("/\\");
    std::string dir_part;
    std::string pat;
    if (slash == std::string_view::npos) {
        pat = std::string(rest);
        // A pattern without a directory searches the current one: "D:*.TXT" searches "D:.", which
        // resolve() takes as D's own current directory.
        dir_part = drive >= 0 ? std::string(pattern.substr(0, 2)) + "." : ".";
    } else {
        pat = std::string(rest.substr(slash + 1));
        std::string_view d = pattern.substr(0, pattern.size() - pat.size());
        dir_part = std::string(d);
        // "C:\DIR\" loses its last separator, but "\" and "C:\" must keep it: "C:" alone would
        // mean the drive's current directory.
        if (dir_part.size() > 1 && !(dir_part.size() == 3 && dir_part[1] == ':')) {
            dir_part.pop_back(); // drop the trailing separator except at a root
        }
    }
    if (pat.empty()) pat = "*.*";
    // The drive is asked before the directory is touched, so that its state is reported ahead of a
    // path error. drive_exists() also loads the table read on the next line.
    if (drive >= 0 && drive_exists(drive)) {
        int gate = internal::drive_gate(internal::Op::find, table().drives[drive].root + "/" + pat);
        if (gate != kOk) return gate;
    }
    std::string host_dir;
    int err = resolve(dir_part, host_dir);
    if (err != kOk) return kPathNotFound;
    int gate = internal::fault_gate(internal::Op::find, join(host_dir, pat), 0);
    if (gate != kOk) return gate;
    struct stat st;
    if (::stat(host_dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
    DIR* d = ::opendir(host_dir.c_str());
    if (!d) return kPathNotFound;
    // Is this a drive root (or the host root)? There "." and ".." are not listed.
    char real_dir[PATH_MAX];
    bool root = false;
    // Both sides go through realpath, so a root reached by a link or another spelling is still
    // recognised.
    if (::realpath(host_dir.c_str(), real_dir)) {
        std::string rd = real_dir;
        root = rd == "/";
        load();
        for (const auto& dr : table().drives) {
            char rr[PATH_MAX];
            if (dr.mapped && ::realpath(dr.root.c_str(), rr) && rd == rr) root = true;
        }
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if ((n == "." || n == "..") && root) continue;
        if (wildcard_match(pat, n)) {
            names.push_back(n);
        }
    }
    ::closedir(d);
    // readdir gives no fixed order; sorting by bytes makes searches repeatable.
    std::sort(names.begin(), names.end());
    find.pending_ = std::move(names);
    find.dir_ = host_dir;
    find.search_attributes_ = attributes;
    int r = find_next(find);
    // Finding nothing at the start is kFileNotFound; kNoMoreFiles is left for the later calls.
    return r == kNoMoreFiles ? kFileNotFound : r;
}

// Walks the list made by find_first(), so files created since do not appear, and names that can no
// longer be read are passed over. At the end the fields keep the last match.
int find_next(FindData& find) {
    while (find.next_ < find.pending_.size()) {
        const std::string& n = find.pending_[find.next_++];
        struct stat st;
        if (::stat(join(find.dir_, n).c_str(), &st) != 0) continue;
        uint8_t a = attributes_of(n, st);
        uint8_t special = a & (kAttrHidden | kAttrSystem | kAttrDirectory);
        // Hidden, system and directory entries appear only if the search asked for each such bit
        // they have: a hidden directory needs both. Read-only and archive never exclude a file.
        if ((special & ~find.search_attributes_) != 0) continue;
        find.attributes = a;
        find.name = n;
        // The DOS size field has 32 bits, so larger files report 0xFFFFFFFF.
        find.size = st.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : uint32_t(st.st_size);
        dos_time(st.st_mtime, find.time, find.date);
        return kOk;
    }
    return kNoMoreFiles;
}

int current_drive() {
    load();
    return table().current;
}

bool drive_exists(int drive) {
    load();
    return drive >= 0 && drive < 26 && table().drives[drive].mapped;
}

bool drive_ready(int drive) {
    return drive_exists(drive) && !internal::drive_flags(drive).not_ready;
}

// Returns the number of drive letters whether or not the change succeeded, so a caller must ask
// current_drive() to find out.
int select_drive(int drive) {
    load();
    DriveTable& t = table();
    if (drive_exists(drive) && drive != t.current) {
        std::string rest;
        Drive& old = t.drives[t.current];
        // The old drive's directory has to be saved before chdir, as it exists only as the process
        // directory until then.
        if (under(old.root, host_cwd(), rest)) old.cwd = to_dos(rest);
        std::string target = drive_cwd_host(drive);
        // The remembered directory may have been deleted since, in which case the drive's root is
        // used. `current` changes only after a chdir has worked.
        if (::chdir(target.c_str()) == 0 || ::chdir(t.drives[drive].root.c_str()) == 0) {
            t.current = drive;
        }
    }
    // Index 4 is E, so the count is at least 5; with Z mapped it is 26.
    int last = 4;
    for (int d = 0; d < 26; ++d) {
        if (t.drives[d].mapped) last = std::max(last, d);
    }
    return last + 1;
}

// Here 0 is the current drive and 1 is A, unlike the table's numbering. The result has no letter
// and no leading backslash, and is empty at the root.
int current_directory(int drive, std::string& directory) {
    load();
    int d = drive == 0 ? table().current : drive - 1;
    if (!drive_exists(d)) return kInvalidDrive;
    std::string rest;
    if (!under(table().drives[d].root, drive_cwd_host(d), rest)) rest.clear();
    directory = to_dos(rest);
    return kOk;
}

int change_directory(std::string_view name) {
    std::string_view rest = name;
    int drive = internal::split_drive(rest);
    std::string host;
    int err = resolve(name, host);
    if (err != kOk) return kPathNotFound;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
    DriveTable& t = table();
    // On the current drive the process itself moves; for another drive the directory is only
    // remembered, and select_drive() goes there later.
    if (drive < 0 || drive == t.current) {
        return ::chdir(host.c_str()) == 0 ? kOk : kPathNotFound;
    }
    char real[PATH_MAX];
    char real_root[PATH_MAX];
    if (!::realpath(host.c_str(), real) || !::realpath(t.drives[drive].root.c_str(), real_root)) {
        return kPathNotFound;
    }
    std::string below;
    // Both paths are real ones, so a link leading out of the drive's root is refused; such a
    // directory could not be written as a path below the root.
    if (!under(real_root, real, below)) return kPathNotFound;
    t.drives[drive].cwd = to_dos(below);
    return kOk;
}

int free_space(int drive, DiskFree& info) {
    load();
    int d = drive == 0 ? table().current : drive - 1;
    if (!drive_exists(d)) return kInvalidDrive;
    struct statvfs vfs;
    std::string dir = drive_cwd_host(d);
    if (::statvfs(dir.c_str(), &vfs) != 0 && ::statvfs(table().drives[d].root.c_str(), &vfs) != 0) {
        return kInvalidDrive;
    }
    // f_bavail counts the blocks open to ordinary users, leaving out those reserved for the
    // superuser.
    unsigned long long free_b = (unsigned long long)vfs.f_bavail * vfs.f_frsize;
    unsigned long long total_b = (unsigned long long)vfs.f_blocks * vfs.f_frsize;
    info.sectors_per_cluster = 64;
    info.bytes_per_sector = 512;
    // 64 sectors of 512 bytes make clusters of 32768 bytes. The 16-bit count stops at 65535, so
    // just under 2 GB is the most that can be reported.
    info.free_clusters = uint16_t(std::min<unsigned long long>(free_b / 32768, 65535));
    if (table().drives[d].flags.quota >= 0) {
        long long left = internal::quota_left(d);
        // With 1000 bytes left, 1 * 1 * 1000 gives the exact figure, where 32768-byte clusters
        // would round it to 0. Above 65535 whole clusters are counted: 100000 bytes give 3.
        if (left <= 65535) { // small quotas to the byte
            info.sectors_per_cluster = 1;
            info.bytes_per_sector = 1;
            info.free_clusters = uint16_t(left);
        } else {
            info.free_clusters = uint16_t(std::min<long long>(left / 32768, 65535));
        }
    }
    info.total_clusters = uint16_t(std::min<unsigned long long>(total_b / 32768, 65535));
    return kOk;
}

int64_t free_bytes(std::string_view name) {
    // The file system the name would be written to: its nearest existing directory.
    std::string host;
    if (resolve(name, host) != kOk) return 0;
    int drive = internal::drive_of_host(host);
    // A quota replaces the host's figure, even when the disk has less room.
    if (internal::drive_flags(drive).quota >= 0) return internal::quota_left(drive);
    struct stat st;
    // Climbs from a name that may not exist yet: /srv/d/new/x.dat tries /srv/d/new, then /srv/d.
    // It ends at "/" or, for a relative name without a slash, at ".".
    while (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        size_t slash = host.find_last_of('/');
        if (slash == std::string::npos) {
            host = ".";
            break;
        }
        host = slash == 0 ? "/" : host.substr(0, slash);
    }
    struct statvfs vfs;
    if (::statvfs(host.c_str(), &vfs) != 0) return 0;
    unsigned long long free_b = (unsigned long long)vfs.f_bavail * vfs.f_frsize;
    return int64_t(std::min<unsigned long long>(free_b, INT64_MAX));
}

} // namespace dos
