// The one clock of the process. GetTickCount, timeGetTime, QueryPerformanceCounter,
// GetLocalTime, GetSystemTime, _time32, every wait's time-out and every timer read it.
// A test switches it to a manual clock and advances it, so timed behaviour runs without
// sleeping. Any thread may call these functions.
#pragma once

#include <cstdint>

#include "port/win32_types.h"

namespace port {

// Monotonic milliseconds of the port clock (real: since an arbitrary start; manual: the
// value set and advanced by the test).
int64_t ClockNowMs();

// Same clock in microseconds (the performance counter's unit).
int64_t ClockNowUs();

// Switches the process to a manual clock that reads startMs until advanced. Local time
// under the manual clock is the base set with SetManualLocalTime (default 2024-01-01
// 00:00:00.000), moving with the clock; system (UTC) time equals it. While the manual
// clock is in use, Sleep(ms) advances it by ms instead of blocking.
void UseManualClock(int64_t startMs);

// Moves the manual clock forward by ms and wakes every waiter, so time-outs and timers
// re-check. Does nothing under the real clock or for ms <= 0.
void AdvanceClock(int64_t ms);

// Returns to the real clock. ClockNowMs keeps counting from where the manual clock stood.
void UseRealClock();

// True while the manual clock is in use.
bool IsManualClock();

// True while thread `threadId` (a GetCurrentThreadId value) is blocked in a wait whose
// time-out runs on the manual clock. A wait's time-out counts from the clock as it stands
// when the wait begins, so a test that advances the clock past another thread's time-out
// first waits for this; an advance that came before the wait would not expire it.
bool IsWaitingOnManualClock(DWORD threadId);

// Under the manual clock: GetLocalTime returns `localTime` at the current clock value,
// then moves with the clock. Ignored by the real clock. wDayOfWeek is recomputed.
void SetManualLocalTime(const SYSTEMTIME& localTime);

// Unix seconds on the port clock (real: the system's; manual: from the local-time base).
int64_t ClockUnixSeconds();

}  // namespace port
