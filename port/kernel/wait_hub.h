// Internal to port/: one lock and one condition for every blocking wait in the process.
// A waitable object (event, semaphore, thread, message queue, the manual clock) changes
// its state while holding WaitLock() and then calls WakeWaiters(); a waiter re-checks its
// own condition each time it wakes. One condition for all keeps WaitForMultipleObjects
// and MsgWaitForMultipleObjects simple and exact; the process has few waiters.
#pragma once

#include <functional>
#include <mutex>

#include "port/win32_types.h"

namespace port::detail {

std::mutex& WaitLock();

// Wakes every waiter. Call it after changing a waitable state (lock held or not).
void WakeWaiters();

// Waits, with `lock` (a lock on WaitLock()) held, until `ready()` is true or `timeoutMs`
// of the port clock have passed (INFINITE: no limit). Follows the manual clock when one is
// in use: the time-out then expires only when the clock is advanced. Returns ready().
bool WaitUntil(std::unique_lock<std::mutex>& lock, DWORD timeoutMs, const std::function<bool()>& ready);

}  // namespace port::detail
