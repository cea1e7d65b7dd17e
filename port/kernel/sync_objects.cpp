// Events and semaphores, and the two wait functions over every waitable handle.
#include <memory>
#include <vector>

#include "port/kernel/handle_table.h"
#include "port/kernel/wait_hub.h"
#include "port/kernel/waitable_handles.h"
#include "port/win32_kernel.h"

namespace port::detail {

namespace {

// State guarded by WaitLock().
class Event final : public KernelObject {
 public:
  Event(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}
  bool IsWaitable() const override { return true; }
  bool IsSignalledLocked() const override { return m_signalled; }
  // An auto-reset event is cleared by the wait it satisfies, so one SetEvent lets a single waiter
  // through. A manual-reset event stays set until ResetEvent.
  void ConsumeLocked() override {
    if (!m_manualReset) m_signalled = false;
  }
  void SetLocked(bool signalled) { m_signalled = signalled; }

 private:
  bool m_manualReset;
  bool m_signalled;
};

// State guarded by WaitLock(). The count stays between 0 and the maximum: CreateSemaphore checks
// the starting values, ReleaseLocked the upper bound and ConsumeLocked the lower one.
class Semaphore final : public KernelObject {
 public:
  Semaphore(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}
  bool IsWaitable() const override { return true; }
  bool IsSignalledLocked() const override { return m_count > 0; }
  void ConsumeLocked() override {
    if (m_count > 0) --m_count;
  }
  // False (nothing added) when the maximum would be passed.
  bool ReleaseLocked(LONG units, LONG* previous) {
    // Written before the check, so the caller gets the current count even when the release is
    // refused.
    if (previous != nullptr) *previous = m_count;
    // Compared by subtraction because m_count + units could overflow LONG. With a count of 3 and a
    // maximum of 5, releasing 2 succeeds and releasing 3 adds nothing.
    if (units <= 0 || units > m_maximum - m_count) return false;
    m_count += units;
    return true;
  }

 private:
  LONG m_count;
  LONG m_maximum;
};

BOOL SetEventState(HANDLE handle, bool signalled) {
  auto event = FindHandleAs<Event>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  {
    std::lock_guard<std::mutex> hub(WaitLock());
    event->SetLocked(signalled);
  }
  // Clearing an event cannot satisfy a wait, so only setting one wakes the waiters. The lock has
  // been released by then, so they do not wake just to block on it.
  if (signalled) WakeWaiters();
  return TRUE;
}

}  // namespace

bool IsWaitableHandle(HANDLE handle) {
  auto object = FindHandle(handle);
  return object && object->IsWaitable();
}

// Call with WaitLock() held. A handle that is not found counts as not signalled.
bool IsSignalledLocked(HANDLE handle) {
  auto object = FindHandle(handle);
  return object && object->IsSignalledLocked();
}

// Call under the same hold of WaitLock() that saw the object signalled; otherwise another waiter
// could take the signal in between.
void ConsumeLocked(HANDLE handle) {
  if (auto object = FindHandle(handle)) object->ConsumeLocked();
}

}  // namespace port::detail

using port::detail::FindHandle;
using port::detail::KernelObject;

// The security attributes and the name are ignored, so two calls with the same name create two
// separate events.
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR) {
  return port::detail::AddHandle(std::make_shared<port::detail::Event>(manualReset != FALSE, initialState != FALSE));
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name) {
  return CreateEvent(attributes, manualReset, initialState, name);
}

BOOL SetEvent(HANDLE event) { return port::detail::SetEventState(event, true); }

BOOL ResetEvent(HANDLE event) { return port::detail::SetEventState(event, false); }

HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR) {
  // Establishes the range that the subtraction in ReleaseLocked depends on.
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return port::detail::AddHandle(std::make_shared<port::detail::Semaphore>(initialCount, maximumCount));
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name) {
  return CreateSemaphore(attributes, initialCount, maximumCount, name);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount) {
  auto object = port::detail::FindHandleAs<port::detail::Semaphore>(semaphore);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  bool released;
  {
    std::lock_guard<std::mutex> hub(port::detail::WaitLock());
    released = object->ReleaseLocked(releaseCount, previousCount);
  }
  if (!released) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Wakes everyone, not just as many threads as units were released, because all waits share one
  // condition and each waiter must check its own objects.
  port::detail::WakeWaiters();
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

// Resolves the handles once, waits until the objects meet the condition, then consumes their
// signals before letting go of the lock. One bad handle fails the whole call before any waiting.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Held for the whole wait, so closing a handle meanwhile cannot free its object.
  std::vector<std::shared_ptr<KernelObject>> objects;
  objects.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto object = FindHandle(handles[i]);
    if (!object || !object->IsWaitable()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(std::move(object));
  }

  DWORD signalled = WAIT_TIMEOUT;
  // Runs with the hub lock held and only looks, consuming nothing. A wait for all therefore never
  // takes some signals while still waiting for the rest. In a wait for any, the lowest index wins:
  // if the second and third of three are signalled, the result is WAIT_OBJECT_0 + 1.
  auto ready = [&]() {
    if (waitAll) {
      for (auto& object : objects) {
        if (!object->IsSignalledLocked()) return false;
      }
      signalled = WAIT_OBJECT_0;
      return true;
    }
    for (DWORD i = 0; i < count; ++i) {
      if (objects[i]->IsSignalledLocked()) {
        signalled = WAIT_OBJECT_0 + i;
        return true;
      }
    }
    return false;
  };

  std::unique_lock<std::mutex> hub(port::detail::WaitLock());
  // On success the lock is still held, so what `ready` saw remains true until the signals are
  // consumed below.
  if (!port::detail::WaitUntil(hub, milliseconds, ready)) return WAIT_TIMEOUT;
  if (waitAll) {
    for (auto& object : objects) object->ConsumeLocked();
  } else {
    // Only the object reported to the caller is consumed; others that are signalled too keep their
    // state for a later wait.
    objects[signalled - WAIT_OBJECT_0]->ConsumeLocked();
  }
  return signalled;
}
