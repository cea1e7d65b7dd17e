// Internal to port/: the process-wide table behind every kernel HANDLE (events,
// semaphores, threads, files, folder searches, moveable memory blocks).
#pragma once

#include <memory>

#include "port/win32_types.h"

namespace port::detail {

// An object a handle refers to. Waitable kinds override the three state functions, which
// are only called with WaitLock() (port/kernel/wait_hub.h) held.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
  virtual bool IsWaitable() const { return false; }
  virtual bool IsSignalledLocked() const { return false; }
  // Takes what a satisfied wait takes: resets an auto-reset event, one semaphore unit.
  virtual void ConsumeLocked() {}
};

// Adds an object and returns its new handle (never reused, never NULL or
// INVALID_HANDLE_VALUE, fits in 32 bits).
HANDLE AddHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null. The shared pointer keeps it alive after a close.
std::shared_ptr<KernelObject> FindHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> FindHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(FindHandle(handle));
}

// Removes a handle; false when it was not in the table.
bool RemoveHandle(HANDLE handle);

}  // namespace port::detail
