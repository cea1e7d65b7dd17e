// The Windows version flags that the network log writes: one bit for the system's version
// plus the product-type bits (0x10000 NT workstation family, 0x30000 workstation, 0x40000
// server, 0x80000 domain controller). Computed once per process, then cached; any thread.
#pragma once

#include "port/win32.h"

// The version numbers as ntdll's RtlGetVersion answers them; FALSE when it is not available.
BOOL GetRtlOsVersion(RTL_OSVERSIONINFOW* info);
// The product type from the registry: "WINNT" 0x10000, "SERVERNT" 0x40000, else 0.
DWORD GetProductTypeFlags();
// The flag word for a version (platform, major, minor), its product-type bits and whether
// the system is a server R2 release (5.2 only). Pure; exposed for the flag table's tests.
DWORD ComputeWindowsVersionFlags(DWORD platform, DWORD major, DWORD minor, DWORD productFlags, BOOL serverR2);
// FALSE only when no version could be read at all.
BOOL GetWindowsVersionFlags(DWORD* flags);
