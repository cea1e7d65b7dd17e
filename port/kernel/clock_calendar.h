// Internal to port/: calendar arithmetic between SYSTEMTIME and Unix milliseconds, and the
// clock's wall-time reader behind GetLocalTime and GetSystemTime.
#pragma once

#include <cstdint>
#include <ctime>

#include "port/win32_types.h"

namespace port::detail {

// Treats `time` as UTC fields (the manual clock has no time zone).
int64_t SystemTimeToEpochMs(const SYSTEMTIME& time);
void EpochMsToSystemTime(int64_t epochMs, SYSTEMTIME* out);
void TmToSystemTime(const std::tm& parts, int milliseconds, SYSTEMTIME* out);

// Local (utc false) or UTC wall time of the port clock.
void ClockLocalTime(SYSTEMTIME* out, bool utc);

}  // namespace port::detail
