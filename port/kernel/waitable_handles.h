// Internal to port/: what other wait functions (MsgWaitForMultipleObjects in the message
// queue code) need to test kernel handles inside a WaitUntil predicate.
#pragma once

#include "port/win32_types.h"

namespace port::detail {

// True when `handle` names an event, semaphore or thread. Any thread, no lock needed.
bool IsWaitableHandle(HANDLE handle);

// With WaitLock() held: true when the object is signalled (false for an unknown handle).
bool IsSignalledLocked(HANDLE handle);

// With WaitLock() held: takes what a satisfied wait takes (resets an auto-reset event,
// takes one semaphore unit; nothing for manual events and threads).
void ConsumeLocked(HANDLE handle);

}  // namespace port::detail
