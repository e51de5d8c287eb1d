// Names, drives and directories: how a DOS name typed by the user becomes a host path, the file
// attributes, find first / next, current drive and directory, free disk space.
//
// Names take `\` or `/` as separators and an optional drive letter (YX_DRIVES; default C: = /,
// with the host's current directory as C:'s current directory). A name that does not exist as
// written is looked up without regard to case, component by component.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// File attribute bits.
enum Attribute : uint8_t {
    kAttrReadOnly = 0x01,
    kAttrHidden = 0x02,
    kAttrSystem = 0x04,
    kAttrVolume = 0x08,
    kAttrDirectory = 0x10,
    kAttrArchive = 0x20,
};

// The host path for a DOS name: the existing file (found case-insensitively) or, when it does
// not exist, the path a new file gets (existing directories resolved, the last component kept as
// typed). Returns 0, kPathNotFound (a directory is missing) or kInvalidDrive.
int resolve(std::string_view name, std::string& host_path);

// True when the name exists as a file or directory (stat, not an open); devices count too.
bool exists(std::string_view name);

// True when the name is a directory.
bool is_directory(std::string_view name);

// Which file a name or an open handle is on the host (device and inode, links followed), so
// that two names, or a name and a handle, can be told to be the same file.
struct FileId {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileId&) const = default;
};
// False when the name names no existing file.
bool file_id(std::string_view name, FileId& id);
// False when the handle is not open on a file of the host.
bool handle_file_id(int handle, FileId& id);

// DOS access test: mode 0 or 4 = exists, 2 = exists and writable (false for read-only files).
bool access(std::string_view name, int mode);

// Attributes of a file or directory (AX=4300h). Read-only = no owner write permission.
int get_attributes(std::string_view name, uint8_t& attributes);

// Sets attributes (AX=4301h); only the read-only bit changes anything on the host.
int set_attributes(std::string_view name, uint8_t attributes);

// Deletes a file (AH=41h); refuses read-only files and directories with kAccessDenied.
int remove(std::string_view name);

// Renames or moves a file (AH=56h); refuses a read-only source, an existing target.
int rename(std::string_view old_name, std::string_view new_name);

// State of a find first / next search and the entry it found.
struct FindData {
    uint8_t attributes = 0; // attributes of the entry found
    uint16_t time = 0;      // DOS time: hours << 11 | minutes << 5 | seconds / 2
    uint16_t date = 0;      // DOS date: (year - 1980) << 9 | month << 5 | day
    uint32_t size = 0;      // size in bytes, clamped to 32 bits
    std::string name;       // the name on disk, with its case, of any length

    // Search state (filled by find_first).
    std::vector<std::string> pending_;
    std::string dir_;
    size_t next_ = 0;
    uint8_t search_attributes_ = 0;
};

// Starts a search (AH=4Eh): DOS wildcards in the last component (`*`, `?`, `*.*`), entries
// matched by the attribute rule (normal, read-only and archive always; hidden, system and
// directories only when asked). Returns 0, kFileNotFound, kPathNotFound or kNoMoreFiles.
int find_first(std::string_view pattern, uint8_t attributes, FindData& find);

// The next entry of a search (AH=4Fh); kNoMoreFiles at the end.
int find_next(FindData& find);

// True when a name matches a DOS wildcard pattern (base and extension split at the last dot).
bool wildcard_match(std::string_view pattern, std::string_view name);

// The current drive, 0 = A: (AH=19h).
int current_drive();

// Selects the current drive, 0 = A: (AH=0Eh); returns the number of drive letters.
int select_drive(int drive);

// True when the drive (0 = A:) is mapped by YX_DRIVES.
bool drive_exists(int drive);
// True when the drive (0 = A:) is mapped and holds a medium (not marked `notready`).
bool drive_ready(int drive);

// The current directory of a drive (1 = A:, 0 = current) without drive and leading `\`
// (AH=47h). Returns 0 or kInvalidDrive.
int current_directory(int drive, std::string& directory);

// Changes the current directory (AH=3Bh); a drive letter changes that drive's directory.
int change_directory(std::string_view name);

// Free space of a drive as AH=36h reports it (drive 0 = current, 1 = A:).
struct DiskFree {
    uint16_t sectors_per_cluster = 0;
    uint16_t free_clusters = 0;
    uint16_t bytes_per_sector = 0;
    uint16_t total_clusters = 0;
    uint32_t bytes() const {
        return uint32_t(sectors_per_cluster) * bytes_per_sector * free_clusters;
    }
};
int free_space(int drive, DiskFree& info);

// Free bytes of the drive a name lives on (its "d:" prefix, else the current drive), exactly
// as the host has them (the free=N left on a drive that has it); 0 when the drive is invalid.
// free_space above is the 16-bit DOS view of the same figure.
int64_t free_bytes(std::string_view name);

} // namespace dos
