// The program folder and whole-file helpers of the engine.
#pragma once

#include <string>

#include "port/win32_types.h"

namespace Tarvex {

// The folder of the running executable, ending in its separator. Computed once.
const std::string& GetAppDir();
// GetAppDir() followed by `name` (a fresh string each call).
std::string GetAppFilePath(const char* name);
// Whether the file or folder exists (in the program folder, or at `path`).
bool IsAppFileExist(const char* name);
bool IsFileExist(const char* path);
// The base name of `path` with its extension in lower case ("a\\B.PNG" -> "B.png").
std::string GetFileNameLower(const char* path);

// The whole file in a new[] buffer of size + 1 ending in a zero byte, its size in `size`;
// NULL for an empty path, and NULL with a daily-log line when the file cannot be read.
// The caller deletes the buffer with delete[].
BYTE* ReadFileData(const char* path, DWORD& size);
// Creates or empties the file and writes the block; 1 on success, 0 otherwise.
int WriteFileData(const char* path, const void* data, DWORD length);
// Makes sure every folder of `path` exists, creating missing ones when `create` is set.
// False at once for a missing folder without `create`; false with an error box when a
// folder cannot be created.
bool BuildDirectory(const char* path, bool create);

}  // namespace Tarvex
