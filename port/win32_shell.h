// SHELL32: opening web addresses in the person's browser.
//
// Only http and https addresses are ever opened: the browser is started through
// `xdg-open` with the address as one element of its argument vector, never through a
// shell, so nothing in an address can become a command or an option. Local paths, other
// schemes and addresses with blanks or control characters are refused. With the headless
// display (PORT_DISPLAY=none) nothing is started: the address is recorded for
// port::TakeOpenedAddresses and the call succeeds. Any thread; the call does not wait for
// the browser.
#pragma once

#include <string>
#include <vector>

#include "port/win32_types.h"

// Results of ShellExecute up to 32 are failures, as on Windows.
#define SE_ERR_FNF 2
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_NOASSOC 31

#define SEE_MASK_DEFAULT 0x00000000u
#define SEE_MASK_NOCLOSEPROCESS 0x00000040u

// Opens an address. `file` is either a browser name ("iexplore", with the address in
// `parameters`) or the address itself (verb NULL or "open"). Answers a value above 32 when
// the browser was started (or the address recorded), SE_ERR_ACCESSDENIED for an address
// that is not http(s), SE_ERR_FNF when no opener could be started. Other verbs are refused.
HINSTANCE WINAPI ShellExecuteA(HWND hwnd, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                               INT showCommand);
#define ShellExecute ShellExecuteA

struct SHELLEXECUTEINFOA {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCSTR lpVerb;
  LPCSTR lpFile;
  LPCSTR lpParameters;
  LPCSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;  // the ShellExecute result
  void* lpIDList;
  LPCSTR lpClass;
  void* hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;  // never filled: the browser is not the caller's to wait for
};
typedef SHELLEXECUTEINFOA SHELLEXECUTEINFO;
typedef SHELLEXECUTEINFOA* LPSHELLEXECUTEINFOA;

// The same rule for lpFile (or a browser name with the address in lpParameters); local
// files are never run. FALSE with ERROR_ACCESS_DENIED or ERROR_FILE_NOT_FOUND.
BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* info);
#define ShellExecuteEx ShellExecuteExA

namespace port {

// TRUE when `address` is one that ShellExecute opens: "http://" or "https://" (any case)
// followed by a host, and no blank or control character anywhere.
bool IsOpenableWebAddress(const char* address);

// Every address opened (or recorded, headless) since the last call, oldest first; the
// record is then cleared. Refused addresses are not listed.
std::vector<std::string> TakeOpenedAddresses();

}  // namespace port
