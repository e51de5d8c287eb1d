// What the file dialog shows of the disks, without the dialog: the drive letters, the current
// drive and directory (remembered and put back), the files that match a pattern, the
// subdirectories, entering a directory, the test whether a drive is ready, and the parts of a
// path. Names are those on disk, with their case, of any length.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A path split into its parts: the drive (0 = A:, -1 when none was written), the directory
// (with its trailing separator, "" when none), the name and the extension (with its dot).
struct PathParts {
    int drive = -1;
    std::string directory;
    std::string name;
    std::string extension;
};
PathParts fsel_split_path(std::string_view path);

// A current drive and its current directory (without the drive and the leading "\").
struct Place {
    int drive = 0;
    std::string directory;
};
Place fsel_place();
// Makes a place current again: its drive, then its directory on that drive. False when either
// cannot be selected (what could be is kept).
bool fsel_restore_place(const Place& place);
// "C:\" or "C:\DICT\HINDI".
std::string fsel_place_text(const Place& place);

// The drives DOS lets the program select, as numbers (0 = A:), in order.
std::vector<int> fsel_drives();
// Whether a drive can be read: A: and B: by a one-sector verify through the BIOS disk
// service (a time-out means no medium), the others by selecting them (the current drive stays
// as it was).
bool fsel_drive_ready(int drive);
// Makes `drive` current with its own current directory; false when DOS refuses it.
bool fsel_select_drive(int drive);

// The names of the normal and read-only files that match `search` (a path with a pattern),
// sorted byte by byte; empty when there are none or the directory cannot be read.
std::vector<std::string> fsel_files(std::string_view search);
// The subdirectories of the current directory, sorted, "." and ".." among them; in a root
// directory, which has no ".", a "\" comes first.
std::vector<std::string> fsel_directories();
// Whether the directory `name` (in the current directory, "..", "\") can be listed.
bool fsel_directory_readable(std::string_view name);
// Moves into a directory of the list: ".." to the parent, "." and "\" stay where they are,
// any other name to that subdirectory. 0 or the DOS error.
int fsel_enter(std::string_view name);

// The full path of a name typed or chosen: as it stands when it has its own drive or starts at
// a root ("\" or "/"), otherwise after the current drive and directory.
std::string fsel_full_path(std::string_view name);
// True when a name holds a DOS wildcard ("*" or "?").
bool fsel_has_wildcard(std::string_view name);
