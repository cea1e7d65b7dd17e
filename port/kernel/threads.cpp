// Port threads: handles that become signalled when the thread ends, small thread ids, and
// the exit hooks that let per-thread state be cleaned up.
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "port/kernel/handle_table.h"
#include "port/kernel/thread_hooks.h"
#include "port/kernel/wait_hub.h"
#include "port/port_clock.h"
#include "port/win32_kernel.h"

namespace port::detail {

namespace {

// Both live for the whole process and are never destroyed: threads that are still
// ending while the process exits run their hooks after static destructors have run.
std::mutex& HookLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::vector<std::function<void(DWORD)>>& Hooks() {
  static auto* hooks = new std::vector<std::function<void(DWORD)>>;
  return *hooks;
}

void RunExitHooks(DWORD threadId) {
  std::vector<std::function<void(DWORD)>> hooks;
  {
    std::lock_guard<std::mutex> guard(HookLock());
    hooks = Hooks();
  }
  for (auto& hook : hooks) hook(threadId);
}

std::atomic<DWORD> g_nextThreadId{1};
// A port thread's id is chosen by its creator, so CreateThread can return it at once.
thread_local DWORD t_presetId = 0;

// One per thread that asked for its id; runs the exit hooks at thread-local clean-up
// unless the port thread's body ran them already.
struct ThreadRecord {
  DWORD id = t_presetId != 0 ? t_presetId : g_nextThreadId.fetch_add(1);
  bool exitHooksRun = false;
  ~ThreadRecord() {
    if (!exitHooksRun) RunExitHooks(id);
  }
};

ThreadRecord& CurrentRecord() {
  thread_local ThreadRecord record;
  return record;
}

// The main thread takes the first id, since static initialisation runs on it.
[[maybe_unused]] const DWORD g_mainThreadId = CurrentRecord().id;

// Guarded by WaitLock().
class Thread final : public KernelObject {
 public:
  bool IsWaitable() const override { return true; }
  bool IsSignalledLocked() const override { return finished; }

  bool finished = false;
  DWORD exitCode = STILL_ACTIVE;
  DWORD suspendCount = 0;
};

HANDLE StartThread(std::function<DWORD()> body, DWORD flags, DWORD* threadIdOut) {
  auto thread = std::make_shared<Thread>();
  if (flags & CREATE_SUSPENDED) thread->suspendCount = 1;
  const DWORD newId = g_nextThreadId.fetch_add(1);
  HANDLE handle = AddHandle(thread);
  try {
    std::thread([thread, body = std::move(body), newId]() {
      t_presetId = newId;
      ThreadRecord& record = CurrentRecord();
      {
        std::unique_lock<std::mutex> hub(WaitLock());
        WaitUntil(hub, INFINITE, [&] { return thread->suspendCount == 0; });
      }
      DWORD code = body();
      record.exitHooksRun = true;
      RunExitHooks(record.id);
      {
        std::lock_guard<std::mutex> hub(WaitLock());
        thread->exitCode = code;
        thread->finished = true;
      }
      WakeWaiters();
    }).detach();
  } catch (const std::system_error&) {
    RemoveHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (threadIdOut != nullptr) *threadIdOut = newId;
  return handle;
}

}  // namespace

void AddThreadExitHook(std::function<void(DWORD threadId)> hook) {
  std::lock_guard<std::mutex> guard(HookLock());
  Hooks().push_back(std::move(hook));
}

}  // namespace port::detail

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return port::detail::StartThread([start, parameter]() { return start(parameter); }, flags, threadId);
}

uintptr_t _beginthreadex(void*, unsigned, unsigned(__stdcall* start)(void*), void* arg, unsigned flags,
                         unsigned* threadId) {
  if (start == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  DWORD id = 0;
  HANDLE handle = port::detail::StartThread([start, arg]() { return static_cast<DWORD>(start(arg)); }, flags, &id);
  if (threadId != nullptr) *threadId = id;
  return reinterpret_cast<uintptr_t>(handle);
}

DWORD ResumeThread(HANDLE handle) {
  auto thread = port::detail::FindHandleAs<port::detail::Thread>(handle);
  if (!thread) {
    SetLastError(ERROR_INVALID_HANDLE);
    return static_cast<DWORD>(-1);
  }
  DWORD previous;
  {
    std::lock_guard<std::mutex> hub(port::detail::WaitLock());
    previous = thread->suspendCount;
    if (thread->suspendCount > 0) --thread->suspendCount;
  }
  port::detail::WakeWaiters();
  return previous;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto thread = port::detail::FindHandleAs<port::detail::Thread>(handle);
  if (!thread || exitCode == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> hub(port::detail::WaitLock());
  *exitCode = thread->exitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() { return port::detail::CurrentRecord().id; }

HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }

void Sleep(DWORD milliseconds) {
  if (port::IsManualClock()) {
    // Time passes for everyone at once; a test never waits in real time.
    port::AdvanceClock(milliseconds);
    std::this_thread::yield();
    return;
  }
  if (milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
