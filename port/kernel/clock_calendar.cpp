/*
 * Converts between SYSTEMTIME fields, std::tm and milliseconds since 1970, all in UTC. Both
 * directions rest on the C library's calendar functions, and milliseconds travel separately
 * because std::tm has no place for them.
 */
#include "port/kernel/clock_calendar.h"

namespace port::detail {

// The weekday field is not read. 1970-01-02 00:00:00.005 gives 86400 seconds, hence 86400005.
int64_t SystemTimeToEpochMs(const SYSTEMTIME& time) {
  std::tm parts{};
  parts.tm_year = time.wYear - 1900;
  parts.tm_mon = time.wMonth - 1;
  parts.tm_mday = time.wDay;
  parts.tm_hour = time.wHour;
  parts.tm_min = time.wMinute;
  parts.tm_sec = time.wSecond;
  return static_cast<int64_t>(timegm(&parts)) * 1000 + time.wMilliseconds;
}

void TmToSystemTime(const std::tm& parts, int milliseconds, SYSTEMTIME* out) {
  out->wYear = static_cast<WORD>(parts.tm_year + 1900);
  out->wMonth = static_cast<WORD>(parts.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
  out->wDay = static_cast<WORD>(parts.tm_mday);
  out->wHour = static_cast<WORD>(parts.tm_hour);
  out->wMinute = static_cast<WORD>(parts.tm_min);
  out->wSecond = static_cast<WORD>(parts.tm_sec);
  out->wMilliseconds = static_cast<WORD>(milliseconds);
}

void EpochMsToSystemTime(int64_t epochMs, SYSTEMTIME* out) {
  int64_t seconds = epochMs / 1000;
  int ms = static_cast<int>(epochMs % 1000);
  // Division rounds toward zero, so times before 1970 need a borrow: -1500 splits into -1 and
  // -500, which becomes -2 seconds and 500 ms.
  if (ms < 0) {
    ms += 1000;
    --seconds;
  }
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  TmToSystemTime(parts, ms, out);
}

}  // namespace port::detail
