// CreateProcess over posix_spawn, and the waitable process handle.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "port/ipc/command_line_split.h"
#include "port/kernel/handle_table.h"
#include "port/kernel/last_error.h"
#include "port/kernel/path_map.h"
#include "port/kernel/wait_hub.h"
#include "port/win32_ipc.h"

extern char** environ;

namespace port::detail {

namespace {

// State guarded by WaitLock(); signalled once the process has been reaped.
class ProcessObject final : public KernelObject {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignalledLocked() const override { return m_ended; }
  void EndLocked(DWORD code) {
    m_ended = true;
    m_code = code;
  }
  DWORD ExitCodeLocked() const { return m_ended ? m_code : STILL_ACTIVE; }

 private:
  bool m_ended = false;
  DWORD m_code = 0;
};

// One waiter per child: it reaps the child (no zombie is left) and signals the handle.
// It ends with the child; a child that outlives us ends it with the process.
void WatchChild(pid_t pid, std::shared_ptr<ProcessObject> process) {
  std::thread([pid, process] {
    int status = 0;
    pid_t r;
    do {
      r = waitpid(pid, &status, 0);
    } while (r < 0 && errno == EINTR);
    DWORD code = 0;
    if (r == pid && WIFEXITED(status))
      code = static_cast<DWORD>(WEXITSTATUS(status));
    else if (r == pid && WIFSIGNALED(status))
      code = 128u + static_cast<DWORD>(WTERMSIG(status));
    {
      std::lock_guard<std::mutex> hub(WaitLock());
      process->EndLocked(code);
    }
    WakeWaiters();
  }).detach();
}

DWORD SpawnError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    default: return ErrnoToWin32(error);
  }
}

}  // namespace

}  // namespace port::detail

using namespace port::detail;

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL inheritHandles, DWORD, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION info) {
  if (environment) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::vector<std::string> args = SplitCommandLine(commandLine ? commandLine : "");
  const bool named = applicationName && *applicationName;
  if (!named && args.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::string program = NativePath(named ? applicationName : args[0].c_str());
  if (args.empty()) args.push_back(applicationName);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  // Without inheritance the child gets only the standard streams, not our sockets and
  // files (a relaunched client must not hold the old connection open).
  if (!inheritHandles) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::string folder;
  if (currentDirectory && *currentDirectory) {
    folder = NativePath(currentDirectory);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  }
  // The child starts with no blocked signals and the default action for SIGPIPE, whatever
  // the calling thread had.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  const bool search = !named && program.find('/') == std::string::npos;
  const int rc = search ? posix_spawnp(&pid, program.c_str(), &actions, &attr, argv.data(), environ)
                        : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    SetLastError(SpawnError(rc));
    return FALSE;
  }
  auto process = std::make_shared<ProcessObject>();
  WatchChild(pid, process);
  if (info) {
    info->hProcess = AddHandle(process);
    info->hThread = AddHandle(process);
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid);
  }
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
  if (process == GetCurrentProcess()) {
    if (exitCode) *exitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto object = FindHandleAs<ProcessObject>(process);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> hub(WaitLock());
  if (exitCode) *exitCode = object->ExitCodeLocked();
  return TRUE;
}
