// ShellExecute over xdg-open, started with posix_spawnp and an argument vector.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <thread>

#include "port/win32_kernel.h"
#include "port/port_ui.h"
#include "port/win32_shell.h"

// Opens web addresses for the ShellExecute calls. Both entry points go through Execute, which
// checks the verb and picks the address, and OpenAddress, which validates it and then starts the
// opener or, without a display, only records it. Opened addresses collect in one mutex-guarded
// list until TakeOpenedAddresses empties it.
extern char** environ;

namespace {

std::mutex g_openedLock;
std::vector<std::string> g_opened;

// Browser names the callers pass as the program with the address as its parameter.
bool IsBrowserName(const char* file) {
  return file != nullptr && (strcasecmp(file, "iexplore") == 0 || strcasecmp(file, "iexplore.exe") == 0);
}

void Record(const char* address) {
  std::lock_guard<std::mutex> hold(g_openedLock);
  g_opened.emplace_back(address);
}

// Starts the opener; a waiter thread reaps it so no zombie is left. False when it could not start.
bool SpawnOpener(const char* address) {
  char program[] = "xdg-open";
  std::string argument(address);
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  // The address is an argument of its own and no shell parses it. Success means only that the
  // process started; its exit status is dropped.
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

// 0 when opened, else the failure code of ShellExecute.
int OpenAddress(const char* address) {
  // Checked before the display is considered, so both paths refuse the same addresses, and a null
  // one never reaches Record.
  if (!port::IsOpenableWebAddress(address)) return SE_ERR_ACCESSDENIED;
  if (port::DisplayKind() == port::Display::None) {
    Record(address);
    return 0;
  }
  if (!SpawnOpener(address)) return SE_ERR_FNF;
  Record(address);
  return 0;
}

int Execute(LPCSTR verb, LPCSTR file, LPCSTR parameters) {
  // A null or empty verb counts as "open".
  if (verb != nullptr && *verb != '\0' && strcasecmp(verb, "open") != 0) return SE_ERR_NOASSOC;
  return OpenAddress(IsBrowserName(file) ? parameters : file);
}

}  // namespace

namespace port {

bool IsOpenableWebAddress(const char* address) {
  if (address == nullptr) return false;
  size_t schemeLength = 0;
  if (strncasecmp(address, "http://", 7) == 0) schemeLength = 7;
  else if (strncasecmp(address, "https://", 8) == 0) schemeLength = 8;
  else return false;
  const char host = address[schemeLength];
  if (host == '\0' || host == '/' || host == '?' || host == '#') return false;
  for (const char* p = address; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // Rejects spaces and control characters. The unsigned cast lets bytes from 0x80 up pass; as
    // signed values they would be negative and fail the test.
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

std::vector<std::string> TakeOpenedAddresses() {
  std::lock_guard<std::mutex> hold(g_openedLock);
  std::vector<std::string> taken;
  taken.swap(g_opened);
  return taken;
}

}  // namespace port

HINSTANCE WINAPI ShellExecuteA(HWND /*hwnd*/, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR /*directory*/,
                               INT /*showCommand*/) {
  const int failure = Execute(verb, file, parameters);
  // Callers of ShellExecute take a value above 32 as success, hence 42; the failure codes lie
  // below that limit.
  return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(failure == 0 ? 42 : failure));
}

BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* info) {
  if (info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int failure = Execute(info->lpVerb, info->lpFile, info->lpParameters);
  info->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(failure == 0 ? 42 : failure));
  info->hProcess = nullptr;
  if (failure == 0) return TRUE;
  // A refused verb and a refused address give the same last error; hInstApp still tells them
  // apart.
  SetLastError(failure == SE_ERR_FNF ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
  return FALSE;
}
