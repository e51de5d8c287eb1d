// DOS file handles: open, create, read, write, seek, close, and device information (IOCTL).
// Every call goes through the critical-error hook (YX_FAULT) and refuses writes to read-only
// files itself, also when the program runs as root. Reserved device names open the device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace dos {

// Predefined handles; opened files get numbers from 5 up, so 0 never names a file.
constexpr int kStdIn = 0;
constexpr int kStdOut = 1;
constexpr int kStdErr = 2;

// Access modes of open (AH=3Dh, AL bits 0-2).
enum OpenMode : int { kRead = 0, kWrite = 1, kReadWrite = 2 };

// Seek origins (AH=42h, AL).
enum SeekFrom : int { kFromStart = 0, kFromCurrent = 1, kFromEnd = 2 };

// Opens an existing file or a device (AH=3Dh). Returns 0 or a DOS error; sets handle.
int open(std::string_view name, int mode, int& handle);

// Creates or truncates a file (AH=3Ch); attributes may ask for read-only. Refuses a read-only
// file with kAccessDenied.
int create(std::string_view name, uint8_t attributes, int& handle);

// Creates a file that must not exist yet (AH=5Bh, O_EXCL); kFileExists when it does.
int create_new(std::string_view name, uint8_t attributes, int& handle);

// Reads up to n bytes (AH=3Fh); done = bytes read, 0 at end of file.
int read(int handle, void* buffer, size_t n, size_t& done);

// Writes n bytes (AH=40h); done < n without an error means the disk is full.
int write(int handle, const void* buffer, size_t n, size_t& done);

// Moves the file position (AH=42h); position = the new offset from the start.
int seek(int handle, int64_t offset, int from, int64_t& position);

// Closes a handle (AH=3Eh); a failing flush or close of the host file is reported.
int close(int handle);

// The host file descriptor behind a handle, -1 for an invalid handle (for the platform layer).
int host_fd(int handle);

// Device information bits (AX=4400h).
enum DeviceInfo : uint16_t {
    kDevConsoleIn = 0x01,
    kDevConsoleOut = 0x02,
    kDevNull = 0x04,
    kDevRaw = 0x20,
    kDevIsDevice = 0x80, // clear for files; then bits 0-5 hold the drive (0 = A:)
};

// Device information of a handle (AX=4400h).
int device_info(int handle, uint16_t& info);

// Sets the raw bit of a device (AX=4401h); recorded only, output is never altered by it.
int set_device_info(int handle, uint16_t info);

// Output status (AX=4407h): ready = 0xFF, busy = 0x00.
int output_status(int handle, uint8_t& status);

// Reads the whole of a file (whole_file.cpp) through the handles above, so that its reads meet
// the critical-error hook and YX_FAULT like any other. A device is refused, and so is a file
// of more than `limit` bytes (its bytes are then not kept).
enum class WholeFile { ok, cannot_open, cannot_read, is_device, too_large };
WholeFile read_whole_file(std::string_view name, std::vector<std::uint8_t>& bytes, size_t limit);

} // namespace dos
