// GetTickCount and friends: every reader of time goes through the port clock.
#include "port/kernel/clock_calendar.h"
#include "port/port_clock.h"
#include "port/win32_kernel.h"

// Keeps the low 32 bits, which wrap to 0 about every 49.7 days, so elapsed time has to be taken by
// unsigned subtraction.
DWORD GetTickCount() { return static_cast<DWORD>(port::ClockNowMs()); }

ULONGLONG GetTickCount64() { return static_cast<ULONGLONG>(port::ClockNowMs()); }

DWORD timeGetTime() { return static_cast<DWORD>(port::ClockNowMs()); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* counter) {
  if (counter == nullptr) return FALSE;
  counter->QuadPart = port::ClockNowUs();
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (frequency == nullptr) return FALSE;
  // Must match the microseconds that QueryPerformanceCounter reports: a difference of 2500 counts
  // is 2.5 ms.
  frequency->QuadPart = 1000000;
  return TRUE;
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (time != nullptr) port::detail::ClockLocalTime(time, false);
}

void GetSystemTime(LPSYSTEMTIME time) {
  if (time != nullptr) port::detail::ClockLocalTime(time, true);
}

int32_t _time32(int32_t* out) {
  // Seconds beyond 2147483647, reached in January 2038, do not fit here; _time64 keeps the full
  // value.
  int32_t now = static_cast<int32_t>(port::ClockUnixSeconds());
  if (out != nullptr) *out = now;
  return now;
}

int64_t _time64(int64_t* out) {
  int64_t now = port::ClockUnixSeconds();
  if (out != nullptr) *out = now;
  return now;
}
