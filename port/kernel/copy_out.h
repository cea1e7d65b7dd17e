// Internal to port/: the two ways Windows hands a text back into a caller's buffer.
#pragma once

#include <string>

#include "port/win32_types.h"

namespace port::detail {

// All or nothing: copies text with its terminator and returns its length when it fits;
// otherwise writes nothing and returns the size needed, terminator included.
DWORD CopyOutOrNeeded(const std::string& text, char* buffer, DWORD size);

// Cut to fit: copies at most size - 1 bytes and terminates (size 0 writes nothing).
// Returns the count copied.
DWORD CopyOutTruncated(const std::string& text, char* buffer, DWORD size);

}  // namespace port::detail
