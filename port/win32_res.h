// The executable's numbered resources. The client ships none inside its binary: the port
// keeps a resource table that maps (type, id) to bytes, filled from the file "resources.ini"
// beside the executable ([type] section, key = decimal id, value = file path relative to the
// executable's folder, '\' accepted) or registered by tests and tools.
#pragma once

#include <vector>

#include "port/win32_types.h"

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
#endif

// Finds a resource by name and type; each is a MAKEINTRESOURCE number, "#123", or a name
// (types compare without regard to case). module must be NULL or the executable's handle.
// NULL (ERROR_RESOURCE_NAME_NOT_FOUND) when there is no such resource or its file cannot be
// read. The handle stays valid for the life of the process.
HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
// The resource's bytes as a handle for LockResource; never freed (as on Windows).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
// A pointer to the resource's first byte, valid for the life of the process; NULL for NULL.
LPVOID LockResource(HGLOBAL loaded);
// The resource's size in bytes; 0 for NULL.
DWORD SizeofResource(HMODULE module, HRSRC resource);

#ifndef ERROR_RESOURCE_NAME_NOT_FOUND
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814u
#endif

namespace port {

// Puts bytes in the table under a numeric id and a type name ("sound"); replaces an entry
// already there (handles found before keep the old bytes). Thread-safe.
void RegisterResource(int id, const char* type, std::vector<BYTE> bytes);

}  // namespace port
