// The Windows version the client sees: a fixed NT-class system, Windows 10.0, a workstation.
#include <cstring>

#include "port/win32_kernel.h"
#include "port/win32_sysinfo.h"

namespace {

constexpr DWORD kMajor = 10;
constexpr DWORD kMinor = 0;
constexpr DWORD kBuild = 19045;

NTSTATUS WINAPI RtlGetVersionStandIn(PRTL_OSVERSIONINFOW info) {
  if (!info) return static_cast<NTSTATUS>(0xC000000Du);  // STATUS_INVALID_PARAMETER
  const ULONG size = info->dwOSVersionInfoSize;
  std::memset(info, 0, sizeof(*info));
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  return STATUS_SUCCESS;
}

// ntdll is one of the port's built-in libraries; this file is linked whenever the version
// calls are, so the function is registered before anyone looks it up.
const bool g_registered = [] {
  // Through void(*)(), the type every function pointer may pass through without a warning.
  auto* any = reinterpret_cast<void (*)()>(&RtlGetVersionStandIn);
  port::RegisterLibraryFunction("ntdll.dll", "RtlGetVersion", reinterpret_cast<FARPROC>(any));
  return true;
}();

}  // namespace

BOOL GetVersionEx(LPOSVERSIONINFOA info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXA))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD size = info->dwOSVersionInfoSize;
  std::memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (size == sizeof(OSVERSIONINFOEXA)) {
    reinterpret_cast<OSVERSIONINFOEXA*>(info)->wProductType = VER_NT_WORKSTATION;
  }
  return TRUE;
}

BOOL GetVersionExA(LPOSVERSIONINFOA info) { return GetVersionEx(info); }
