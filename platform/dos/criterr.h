// The critical-error hook (INT 24h). The file services call it when an operation fails as a
// DOS critical error would: write-protected medium or read-only file system, drive not ready,
// read or write fault. YX_FAULT injects such failures for tests:
//   <op>:<target>[:count=N][:after=M][:code=XX][:allow=rfi]   several separated by `;`
//   op: open create read write delete find any, or openfail (error 5, no critical error);
//   target: a drive letter ("C:") or a name with DOS wildcards.
#pragma once

#include <cstdint>
#include <functional>

namespace dos {

// Answers of a handler (the AL value).
enum CriticalAnswer : int { kIgnore = 0, kRetry = 1, kAbort = 2, kFail = 3 };

// AX bits: AH bit 7 = character device, bit 0 = writing, bits 1-2 = area, bit 3 fail allowed,
// bit 4 retry allowed, bit 5 ignore allowed; AL = drive (0 = A:).
constexpr uint16_t kCritDevice = 0x8000;
constexpr uint16_t kCritWrite = 0x0100;
constexpr uint16_t kCritFailAllowed = 0x0800;
constexpr uint16_t kCritRetryAllowed = 0x1000;
constexpr uint16_t kCritIgnoreAllowed = 0x2000;

// DI low byte: the error.
enum CriticalCode : uint8_t {
    kWriteProtect = 0x00,
    kNotReady = 0x02,
    kWriteFault = 0x0A,
    kReadFault = 0x0B,
    kGeneralFailure = 0x0C,
};

// A handler gets AX and DI and returns a CriticalAnswer. Ignore counts as Fail; Abort ends the
// program with status 1.
using CriticalHandler = std::function<int(uint16_t ax, uint16_t di)>;

// Installs the program's handler; an empty function restores the default prompt on standard
// error ("Abort, Retry, Ignore, Fail?"), answered through the console input rules.
void set_critical_handler(CriticalHandler handler);

// Called by the file services after a failure: asks the handler and returns kRetry or kFail
// (Abort does not return). For the platform layer.
int critical_error(uint16_t ax, uint16_t di);

// The name of an error code for the default prompt: "Write protect", "Not ready", ...
const char* critical_message(uint16_t di);

} // namespace dos
