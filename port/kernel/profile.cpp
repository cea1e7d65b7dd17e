// The profile functions over IniDocument. One lock serialises every read-modify-write
// within the process; each write replaces the file atomically.
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "port/kernel/copy_out.h"
#include "port/kernel/file_replace.h"
#include "port/kernel/ini_document.h"
#include "port/kernel/path_map.h"
#include "port/win32_kernel.h"

namespace {

// Built on first use, so a profile call made during static initialisation still finds a
// constructed mutex. It is not recursive: code that holds it must not call another profile
// function.
std::mutex& ProfileLock() {
  static std::mutex lock;
  return lock;
}

// A bare file name lives in the Windows folder.
std::string ProfilePath(const char* path) {
  std::string native = port::detail::NativePath(path);
  // Any slash keeps the path as given, so "./a.ini" stays relative to the current directory while
  // "a.ini" gets the folder put in front. An empty path stays empty.
  if (!native.empty() && native.find('/') == std::string::npos) {
    char folder[MAX_PATH * 4];
    // A result that is not below the buffer size means the folder did not fit; the bare name is
    // then used unchanged.
    if (GetWindowsDirectory(folder, sizeof folder) < sizeof folder) native = std::string(folder) + "/" + native;
  }
  return native;
}

// False when the file cannot be read (missing or unreadable).
bool LoadDocument(const std::string& native, port::detail::IniDocument* document) {
  std::ifstream in(native, std::ios::binary);
  // The caller's document is not touched here, so a write to a missing file starts from an empty
  // one.
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *document = port::detail::IniDocument::Parse(bytes);
  return true;
}

// Strips one pair of matching quotes, single or double. The size test keeps a lone quote mark from
// being taken as both ends, and text with two different marks is returned whole. Only the reading
// functions use it; a write passes its value on with the quotes in place.
std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Used for the caller's default text only; a value found in the file does not pass through here.
std::string TrimTrailingBlanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

// Names separated by '\0', ending in "\0\0"; when they do not fit, the list is cut, the
// last name included partly, and size - 2 returned, as the system does.
DWORD CopyOutList(const std::vector<std::string>& names, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  // One byte has no room for the two closing zeros, and size - 2 further down would wrap round, as
  // DWORD is unsigned.
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  std::string joined;
  for (const std::string& name : names) {
    joined += name;
    joined += '\0';
  }
  // Each name already carries its own zero, so only the closing one is extra: "a" and "bc" join to
  // 5 bytes, need a buffer of 6, and 5 is returned.
  if (joined.size() + 1 <= size) {
    std::memcpy(buffer, joined.data(), joined.size());
    buffer[joined.size()] = '\0';
    // With no names there is no name's zero to build on, so the second zero is written here. The
    // size is at least 2 by now.
    if (joined.empty()) buffer[1 < size ? 1 : 0] = '\0';
    return static_cast<DWORD>(joined.size());
  }
  // The joined text is at least size bytes long here, so the copy stays inside it. With "a" and
  // "bc" and a size of 5, the bytes 'a', 0, 'b' are kept, two zeros follow and 3 is returned.
  std::memcpy(buffer, joined.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// A leading number: optional sign, decimal, or hexadecimal after "0x".
UINT ParseProfileInt(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  uint32_t value = 0;
  // Needs a character after the '0', so a plain "0" takes the decimal branch. "0x1F" gives 31, and
  // "0x" with no digits gives 0.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    for (i += 2; i < text.size(); ++i) {
      char c = text[i];
      int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (digit < 0) break;
      value = value * 16 + static_cast<uint32_t>(digit);
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + static_cast<uint32_t>(text[i] - '0');
  }
  // The arithmetic is unsigned, so an overlong number wraps modulo 2^32 instead of being
  // undefined. "-5" becomes 4294967291, which reads as -5 again once converted to INT.
  return negative ? 0u - value : value;
}

}  // namespace

// Reads the file afresh on each call that has a usable buffer. A null section lists the section
// names, a null key lists the keys of the section, and otherwise one value is looked up. A file
// that cannot be loaded acts like an empty one.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size, LPCSTR path) {
  if (buffer == nullptr || size == 0) return 0;
  std::lock_guard<std::mutex> guard(ProfileLock());
  port::detail::IniDocument document;
  const bool loaded = LoadDocument(ProfilePath(path), &document);
  if (section == nullptr) return CopyOutList(loaded ? document.SectionNames() : std::vector<std::string>{}, buffer, size);
  if (key == nullptr) return CopyOutList(loaded ? document.KeysOf(section) : std::vector<std::string>{}, buffer, size);
  const std::string* value = loaded ? document.FindValue(section, key) : nullptr;
  if (value == nullptr) {
    // The error is set even though the default text is delivered, so a caller can tell a default
    // from a stored value. Quotes around the default are kept.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return port::detail::CopyOutTruncated(TrimTrailingBlanks(defaultValue ? defaultValue : ""), buffer, size);
  }
  return port::detail::CopyOutTruncated(Unquote(*value), buffer, size);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer, DWORD size,
                               LPCSTR path) {
  return GetPrivateProfileString(section, key, defaultValue, buffer, size, path);
}

// The default stands in only for a null name, an unreadable file or an absent key. A value that is
// present but has no leading digits, such as "abc", gives 0, and "12abc" gives 12.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path) {
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  std::lock_guard<std::mutex> guard(ProfileLock());
  port::detail::IniDocument document;
  if (!LoadDocument(ProfilePath(path), &document)) return static_cast<UINT>(defaultValue);
  const std::string* value = document.FindValue(section, key);
  if (value == nullptr) return static_cast<UINT>(defaultValue);
  return ParseProfileInt(Unquote(*value));
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR path) {
  return GetPrivateProfileInt(section, key, defaultValue, path);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path) {
  if (section == nullptr || path == nullptr || *path == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(ProfileLock());
  // Resolved once, so that the load, the existence check and the replacement all use the same
  // name.
  const std::string native = ProfilePath(path);
  port::detail::IniDocument document;
  if (!LoadDocument(native, &document) && GetFileAttributes(native.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // Present but unreadable: rewriting it from nothing would lose its other lines.
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool changed;
  // The key is tested before the value: a null key removes the whole section even if a value was
  // passed.
  if (key == nullptr) {
    changed = document.DeleteSection(section);
  } else if (value == nullptr) {
    changed = document.DeleteKey(section, key);
  } else {
    // Counts as a change without comparing, so storing an identical value still rewrites the file.
    document.SetValue(section, key, value);
    changed = true;
  }
  if (!changed) return TRUE;  // nothing to delete: the file is left alone (or not created)
  // The lock is still held here, so no other profile call in the process can load the old contents
  // between this load and its replacement.
  return port::detail::ReplaceFileContents(native, document.Serialize()) ? TRUE : FALSE;
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR path) {
  return WritePrivateProfileString(section, key, value, path);
}

// A null section and an unreadable file both give the empty list and a return value of 0.
DWORD GetPrivateProfileSection(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR path) {
  if (buffer == nullptr || size == 0) return 0;
  std::lock_guard<std::mutex> guard(ProfileLock());
  port::detail::IniDocument document;
  std::vector<std::string> entries;
  if (section != nullptr && LoadDocument(ProfilePath(path), &document)) entries = document.EntriesOf(section);
  return CopyOutList(entries, buffer, size);
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR path) {
  return GetPrivateProfileSection(section, buffer, size, path);
}

// Relies on the null section mode. The lock is taken in the called function; taking it here as
// well would deadlock.
DWORD GetPrivateProfileSectionNames(LPSTR buffer, DWORD size, LPCSTR path) {
  return GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, size, path);
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR path) {
  return GetPrivateProfileSectionNames(buffer, size, path);
}
