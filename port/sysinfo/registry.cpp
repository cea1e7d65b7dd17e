// The one registry value the client reads: the product type of the system.
#include <cstring>

#include "port/win32_crt.h"
#include "port/win32_kernel.h"
#include "port/win32_sysinfo.h"

namespace {

// A made-up handle that is only compared, never dereferenced. Opening allocates nothing, so the
// key may be opened any number of times.
const HKEY kProductOptionsKey = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x7E570001u));
constexpr char kProductOptionsPath[] = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
constexpr char kProductType[] = "WinNT";

}  // namespace

LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result || !subKey) return static_cast<LSTATUS>(ERROR_INVALID_PARAMETER);
  // Case is ignored, but the path must otherwise match in full. A parent key such as "SYSTEM" is
  // not found.
  if (key != HKEY_LOCAL_MACHINE || _stricmp(subKey, kProductOptionsPath) != 0) {
    return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  }
  *result = kProductOptionsKey;
  return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result) {
  return RegOpenKeyEx(key, subKey, options, access, result);
}

LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (key != kProductOptionsKey) return static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
  if (!valueName || _stricmp(valueName, "ProductType") != 0) return static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND);
  // Set before the size checks, so the caller learns the type even when the call ends in
  // ERROR_MORE_DATA.
  if (type) *type = REG_SZ;
  // sizeof counts the terminating zero, so "WinNT" needs 6 bytes.
  const DWORD needed = sizeof(kProductType);
  // With neither size nor data the call only asks about the value's existence and type, which
  // succeeds. Data without a size is refused, as its room is unknown.
  if (!size) return data ? static_cast<LSTATUS>(ERROR_INVALID_PARAMETER) : ERROR_SUCCESS;
  if (!data) {
    *size = needed;
    return ERROR_SUCCESS;
  }
  if (*size < needed) {
    *size = needed;
    return static_cast<LSTATUS>(ERROR_MORE_DATA);
  }
  std::memcpy(data, kProductType, needed);
  *size = needed;
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  return RegQueryValueEx(key, valueName, reserved, type, data, size);
}

LSTATUS RegCloseKey(HKEY key) {
  // There is nothing to release; the handle value still works after closing.
  return key == kProductOptionsKey ? ERROR_SUCCESS : static_cast<LSTATUS>(ERROR_INVALID_HANDLE);
}
