// Internal to port/: the one place where a path written for Windows becomes a native one.
// Every port function that takes a path passes it through NativePath first.
#pragma once

#include <string>

namespace port::detail {

// The path with every '\' turned into '/'; bytes are kept (GBK names stay GBK).
// NULL gives "".
std::string NativePath(const char* path);

// True for '\' and '/'.
constexpr bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// The part after the last separator of either kind (the whole text when there is none).
std::string FileNamePart(const std::string& path);

// The part up to and without the last separator ("" when there is none; "/" for "/x").
std::string FolderPart(const std::string& path);

}  // namespace port::detail
