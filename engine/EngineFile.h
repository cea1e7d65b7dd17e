// C stream access for the engine's resource files. Paths come in the system's form
// with '\' between folders; both '\' and '/' are accepted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace Tarvex {

// The path with every '\' turned into the host's '/'.
std::string ToHostPath(const char* path);
// fopen of the path in host form; nullptr when it cannot be opened or is a folder.
FILE* OpenEngineFile(const char* path, const char* mode);
// Size of an open stream in bytes, or -1 when it cannot be found. The position is kept.
int64_t GetStreamSize(FILE* file);
// Reads exactly `length` bytes at `offset`; false on any shortfall.
bool ReadStreamAt(FILE* file, uint64_t offset, void* buffer, uint64_t length);

}  // namespace Tarvex
