// The machine-description calls: network adapters, UUIDs, the Windows version and the
// product type. On Linux the adapters come from getifaddrs (tests install fake adapters),
// UUIDs from the kernel's random source, and the version is a fixed NT-class answer
// (Windows 10.0, a workstation), so version-dependent code takes its NT road.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "port/win32_types.h"

// ---- Network adapters (IP Helper) ----
#define MAX_ADAPTER_NAME_LENGTH 256
#define MAX_ADAPTER_DESCRIPTION_LENGTH 128
#define MAX_ADAPTER_ADDRESS_LENGTH 8
#define MIB_IF_TYPE_OTHER 1
#define MIB_IF_TYPE_ETHERNET 6
#define MIB_IF_TYPE_LOOPBACK 24
#define IF_TYPE_IEEE80211 71
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111u
#endif
#ifndef ERROR_NO_DATA
#define ERROR_NO_DATA 232u
#endif

struct IP_ADAPTER_INFO {
  IP_ADAPTER_INFO* Next;
  DWORD ComboIndex;
  char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
  char Description[MAX_ADAPTER_DESCRIPTION_LENGTH + 4];
  UINT AddressLength;
  BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
  DWORD Index;
  UINT Type;
  UINT DhcpEnabled;
};
typedef IP_ADAPTER_INFO* PIP_ADAPTER_INFO;
typedef ULONG* PULONG;

// Fills the caller's buffer with a linked list of the adapters that have a hardware address,
// in interface order. When *size is too small (or info is null), *size becomes the size
// needed and ERROR_BUFFER_OVERFLOW is returned; ERROR_NO_DATA when there is no adapter;
// ERROR_SUCCESS otherwise. Ethernet interfaces report MIB_IF_TYPE_ETHERNET, wireless ones
// IF_TYPE_IEEE80211 (as on Windows), loopback is left out.
DWORD GetAdaptersInfo(PIP_ADAPTER_INFO info, PULONG size);

// ---- UUIDs (RPC) ----
typedef LONG RPC_STATUS;
#define RPC_S_OK 0
#define RPC_S_UUID_LOCAL_ONLY 1824
#define RPC_S_UUID_NO_ADDRESS 1739

struct UUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
static_assert(sizeof(UUID) == 16);
typedef UUID GUID;

// A fresh random (version 4) UUID from the kernel's random source; RPC_S_OK, or
// RPC_S_UUID_NO_ADDRESS when no random bytes could be had. Thread-safe.
RPC_STATUS UuidCreate(UUID* uuid);

// ---- Version ----
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_NT_WORKSTATION 1
#define VER_NT_DOMAIN_CONTROLLER 2
#define VER_NT_SERVER 3

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

struct OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXA) == 156);

// The record of ntdll's RtlGetVersion: 276 bytes, the service-pack text in UTF-16.
struct RTL_OSVERSIONINFOW {
  ULONG dwOSVersionInfoSize;
  ULONG dwMajorVersion;
  ULONG dwMinorVersion;
  ULONG dwBuildNumber;
  ULONG dwPlatformId;
  WCHAR szCSDVersion[128];
};
static_assert(sizeof(RTL_OSVERSIONINFOW) == 276);

typedef OSVERSIONINFOA OSVERSIONINFO;
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
typedef OSVERSIONINFOA* LPOSVERSIONINFO;
typedef OSVERSIONINFOEXA OSVERSIONINFOEX;
typedef RTL_OSVERSIONINFOW* PRTL_OSVERSIONINFOW;
typedef LONG NTSTATUS;
#define STATUS_SUCCESS 0

// Fills the plain or the extended record, chosen by dwOSVersionInfoSize (148 or 156);
// FALSE (ERROR_INVALID_PARAMETER) for any other size. Always Windows 10.0 build 19045,
// platform NT, a workstation.
BOOL GetVersionEx(LPOSVERSIONINFOA info);
BOOL GetVersionExA(LPOSVERSIONINFOA info);

// ntdll's RtlGetVersion, reached as the Parts reach it: GetModuleHandle("ntdll") and
// GetProcAddress(module, "RtlGetVersion") (the port registers it as a built-in function).
// Same answer as GetVersionEx.
typedef NTSTATUS(WINAPI* RtlGetVersionFn)(PRTL_OSVERSIONINFOW);

// ---- Registry (only the product type is known) ----
typedef LONG LSTATUS;
typedef HKEY* PHKEY;
typedef DWORD REGSAM;
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u)))
#define KEY_QUERY_VALUE 0x0001u
#define KEY_READ 0x20019u
#define REG_SZ 1u

// Opens HKEY_LOCAL_MACHINE "SYSTEM\CurrentControlSet\Control\ProductOptions" (case ignored);
// every other key answers ERROR_FILE_NOT_FOUND.
LSTATUS RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Value "ProductType" of that key: REG_SZ "WinNT". *size in bytes, terminator included;
// ERROR_MORE_DATA when it is too small (the size needed is stored), ERROR_FILE_NOT_FOUND
// for other values.
LSTATUS RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LSTATUS RegCloseKey(HKEY key);

namespace port {

// An adapter that tests put in place of the machine's own.
struct FakeAdapter {
  std::string name;
  UINT type = MIB_IF_TYPE_ETHERNET;
  std::vector<BYTE> address;  // at most MAX_ADAPTER_ADDRESS_LENGTH bytes are kept
};

// From now on GetAdaptersInfo reports exactly these adapters (an empty list: none at all).
void SetFakeAdapters(const std::vector<FakeAdapter>& adapters);
// Back to the machine's own adapters.
void ClearFakeAdapters();

}  // namespace port
