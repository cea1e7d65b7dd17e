// System error texts for FormatMessage, in the client's own words.
#include <cstdio>
#include <cstring>
#include <string>

#include "port/kernel/copy_out.h"
#include "port/win32_kernel.h"

namespace {

// Returns string literals, which the caller must not free; null for an unlisted code makes
// FormatMessage build a numbered text instead.
const char* ErrorText(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS: return "The operation completed successfully.";
    case ERROR_INVALID_FUNCTION: return "Incorrect function.";
    case ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
    case ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many files are open.";
    case ERROR_ACCESS_DENIED: return "Access is denied.";
    case ERROR_INVALID_HANDLE: return "The handle is invalid.";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return "Not enough memory is available.";
    case ERROR_NO_MORE_FILES: return "There are no more files.";
    case ERROR_SHARING_VIOLATION: return "The file is in use.";
    case ERROR_FILE_EXISTS: return "The file exists.";
    case ERROR_INVALID_PARAMETER: return "The parameter is incorrect.";
    case ERROR_DISK_FULL: return "There is not enough space on the disk.";
    case ERROR_INSUFFICIENT_BUFFER: return "The data area passed is too small.";
    case ERROR_MOD_NOT_FOUND: return "The specified module could not be found.";
    case ERROR_PROC_NOT_FOUND: return "The specified procedure could not be found.";
    case ERROR_DIR_NOT_EMPTY: return "The directory is not empty.";
    case ERROR_ALREADY_EXISTS: return "Cannot create a file when that file already exists.";
    case ERROR_TIMEOUT: return "The operation timed out.";
    default: return nullptr;
  }
}

}  // namespace

// The unnamed source, language and argument parameters have no effect. The result is the text
// length without the terminator, or 0 on failure.
DWORD FormatMessage(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, va_list*) {
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string text;
  if (const char* known = ErrorText(messageId)) {
    text = known;
  } else {
    char generic[48];
    // The longest result, "Error 4294967295.", has 17 characters, so it fits the array.
    std::snprintf(generic, sizeof generic, "Error %u.", messageId);
    text = generic;
  }
  // The line end counts towards the returned length: "Access is denied." has 17 characters and is
  // reported as 19.
  text += "\r\n";
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // In this mode buffer is really the address of a pointer, and size is ignored. LMEM_FIXED
    // matters because only then is the returned handle the address of the memory itself. The
    // caller owns the block and releases it with LocalFree.
    char* block = static_cast<char*>(LocalAlloc(LMEM_FIXED, text.size() + 1));
    // LocalAlloc has already set the last error.
    if (block == nullptr) return 0;
    std::memcpy(block, text.c_str(), text.size() + 1);
    *reinterpret_cast<LPSTR*>(buffer) = block;
    return static_cast<DWORD>(text.size());
  }
  // Tested before copying, so a text is delivered whole or not at all; 19 characters need a size
  // of at least 20.
  if (text.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  return port::detail::CopyOutTruncated(text, buffer, size);
}

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     va_list* arguments) {
  return FormatMessage(flags, source, messageId, languageId, buffer, size, arguments);
}
