// DOS error codes returned by the DOS services (0 = success).
#pragma once

namespace dos {

enum Error : int {
    kOk = 0,
    kInvalidFunction = 1,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kNotEnoughMemory = 8,
    kInvalidAccess = 12,
    kInvalidDrive = 15,
    kNoMoreFiles = 18,
    kFileExists = 80,
    kFailOnCriticalError = 83, // a critical error answered with Fail (or Ignore)
};

} // namespace dos
