// Internal to port/: replacing a whole file so that a crash never leaves half of it.
#pragma once

#include <string>

namespace port::detail {

// Writes `bytes` to a temporary file beside `nativePath`, flushes it and renames it over
// the target. On failure the target is untouched, the temporary removed, the last error
// set and false returned. A new file gets mode 0644; an existing file keeps its mode.
bool ReplaceFileContents(const std::string& nativePath, const std::string& bytes);

}  // namespace port::detail
