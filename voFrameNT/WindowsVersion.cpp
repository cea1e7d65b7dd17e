/*
 * Gathers the Windows version and product type from several sources and folds them into one word
 * of flags. The version numbers come from ntdll, else from GetVersionEx with the extended
 * structure, else with the plain one. The product type comes from the extended structure or, when
 * that call fails, from the registry. The mapping to bits is separate and depends on its arguments
 * alone. The first request runs this chain, and its outcome, even a failure, serves all later
 * ones.
 */
#include "voFrameNT/WindowsVersion.h"

#include <cstring>
#include <mutex>

#include "port/win32_crt.h"

#ifndef SM_SERVERR2
#define SM_SERVERR2 89
#endif

BOOL GetRtlOsVersion(RTL_OSVERSIONINFOW* info) {
  // ntdll is loaded in every Windows process, so the handle is only looked up and needs no
  // release.
  HMODULE ntdll = GetModuleHandle("ntdll");
  if (!ntdll) return FALSE;
  auto* any = reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "RtlGetVersion"));
  auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(any);
  if (!rtlGetVersion) return FALSE;
  std::memset(info, 0, sizeof(*info));
  // RtlGetVersion reads the size to know which structure it was given, so it is set after the
  // memset that would clear it.
  info->dwOSVersionInfoSize = sizeof(*info);
  return rtlGetVersion(info) == STATUS_SUCCESS;
}

DWORD GetProductTypeFlags() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0, KEY_QUERY_VALUE,
                   &key) != ERROR_SUCCESS) {
    return 0;
  }
  char type[80] = {};
  // One byte is held back so that the zero-filled buffer stays terminated even if the registry
  // value carries no terminator.
  DWORD size = sizeof(type) - 1;
  const LSTATUS status = RegQueryValueEx(key, "ProductType", nullptr, nullptr, reinterpret_cast<LPBYTE>(type), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return 0;
  if (_stricmp(type, "WINNT") == 0) return 0x10000;
  if (_stricmp(type, "SERVERNT") == 0) return 0x40000;
  return 0;
}

DWORD ComputeWindowsVersionFlags(DWORD platform, DWORD major, DWORD minor, DWORD productFlags, BOOL serverR2) {
  // 0x10000 is also contained in 0x30000, so the registry's answer and GetVersionEx's answer
  // select the same table column.
  const bool workstation = (productFlags & 0x10000) != 0;
  DWORD flags = productFlags;
  if (platform == VER_PLATFORM_WIN32s) return flags | 0x1;
  if (platform == VER_PLATFORM_WIN32_WINDOWS) {
    // Takes 4.0 and everything below; 4.10 and 4.90 go on to the tests of minor.
    if (major <= 4 && !(major == 4 && minor > 0)) return flags | 0x2;
    if (minor == 10) return flags | 0x4;
    if (minor == 90) return flags | 0x8;
    return flags;
  }
  if (platform != VER_PLATFORM_WIN32_NT) return flags;
  if (major <= 4) return flags | 0x10;
  if (major > 10) return flags | 0x10000000;
  struct Version {
    DWORD major, minor, workstationFlag, serverFlag;
  };
  static constexpr Version kTable[] = {
      {5, 0, 0x20, 0x20},         {5, 1, 0x40, 0x40},         {6, 0, 0x80, 0x1000},    {6, 1, 0x100, 0x2000},
      {6, 2, 0x200, 0x4000},      {6, 3, 0x8000, 0x100000},   {10, 0, 0x200000, 0x400000},
  };
  // 5.2 is kept out of the table because its bit depends on serverR2 and not on the workstation
  // bit.
  if (major == 5 && minor == 2) return flags | (serverR2 ? 0x800 : 0x400);
  for (const Version& v : kTable) {
    // The product bits stay in the result: 6.1 with 0x30000 gives 0x30100, with 0x40000 it gives
    // 0x42000. A version without a row keeps the product bits alone.
    if (v.major == major && v.minor == minor) return flags | (workstation ? v.workstationFlag : v.serverFlag);
  }
  return flags;
}

namespace {

BOOL ReadVersionFlags(DWORD* flags) {
  DWORD platform = 0, major = 0, minor = 0;
  // ntdll tells the truth where GetVersionEx may be shimmed to an older version.
  RTL_OSVERSIONINFOW rtl;
  const bool haveRtl = GetRtlOsVersion(&rtl);
  OSVERSIONINFOEXA extended = {};
  extended.dwOSVersionInfoSize = sizeof(extended);
  const bool haveExtended = GetVersionEx(reinterpret_cast<LPOSVERSIONINFOA>(&extended));
  if (haveRtl) {
    platform = rtl.dwPlatformId;
    major = rtl.dwMajorVersion;
    minor = rtl.dwMinorVersion;
  } else if (haveExtended) {
    platform = extended.dwPlatformId;
    major = extended.dwMajorVersion;
    minor = extended.dwMinorVersion;
  } else {
    OSVERSIONINFOA plain = {};
    plain.dwOSVersionInfoSize = sizeof(plain);
    if (!GetVersionEx(&plain)) return FALSE;
    platform = plain.dwPlatformId;
    major = plain.dwMajorVersion;
    minor = plain.dwMinorVersion;
  }
  DWORD productFlags = 0;
  // Used even when ntdll supplied the version numbers, since RTL_OSVERSIONINFOW has no product
  // type field.
  if (haveExtended) {
    switch (extended.wProductType) {
      case VER_NT_WORKSTATION: productFlags = 0x30000; break;
      case VER_NT_SERVER: productFlags = 0x40000; break;
      case VER_NT_DOMAIN_CONTROLLER: productFlags = 0x80000; break;
      default: break;
    }
  } else {
    productFlags = GetProductTypeFlags();
  }
  *flags = ComputeWindowsVersionFlags(platform, major, minor, productFlags, GetSystemMetrics(SM_SERVERR2) != 0);
  return TRUE;
}

}  // namespace

BOOL GetWindowsVersionFlags(DWORD* flags) {
  static std::once_flag once;
  static BOOL ok = FALSE;
  static DWORD cached = 0;
  // call_once also makes ok and cached visible to threads that come later, so they are read
  // without a lock. On failure the caller's flags stay untouched and no later call tries again.
  std::call_once(once, [] { ok = ReadVersionFlags(&cached); });
  if (ok && flags) *flags = cached;
  return ok;
}
