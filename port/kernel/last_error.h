// Internal to port/: turning errno into the Windows code that GetLastError reports.
#pragma once

#include "port/win32_types.h"

namespace port::detail {

// The Windows error code closest to a POSIX errno value.
DWORD ErrnoToWin32(int error);

// Sets the last error from errno (convenience for failing system calls).
void SetLastErrorFromErrno();

}  // namespace port::detail
