// Internal to port/: lets per-thread state (the message queues) learn when a thread ends.
#pragma once

#include <functional>

#include "port/win32_types.h"

namespace port::detail {

// Registers `hook` to run on every ending thread, on that thread, with its id: a port
// thread (CreateThread, _beginthreadex) when its start routine has returned and before
// its handle is signalled; any other thread that called GetCurrentThreadId at its
// thread-local clean-up. Each thread runs the hooks at most once, in registration order.
// Register at start-up (thread-safe, but a hook added late misses threads already ended).
void AddThreadExitHook(std::function<void(DWORD threadId)> hook);

}  // namespace port::detail
