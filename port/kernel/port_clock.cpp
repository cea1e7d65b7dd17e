#include "port/port_clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

#include "port/kernel/clock_calendar.h"
#include "port/kernel/wait_hub.h"

namespace port {

namespace {

// 2024-01-01 00:00:00 UTC: the manual clock's default date, so tests see a fixed day.
constexpr int64_t kDefaultManualEpochMs = 1704067200000LL;

std::atomic<bool> g_manual{false};
std::atomic<int64_t> g_manualUs{0};
// Added to the steady clock so that time never runs back after a manual spell.
std::atomic<int64_t> g_realOffsetUs{0};

std::mutex g_localLock;
int64_t g_localEpochMs = kDefaultManualEpochMs;  // wall time at g_localAtUs
int64_t g_localAtUs = 0;

int64_t SteadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t ManualWallMs() {
  std::lock_guard<std::mutex> guard(g_localLock);
  return g_localEpochMs + (g_manualUs.load() - g_localAtUs) / 1000;
}

}  // namespace

int64_t ClockNowUs() {
  if (g_manual.load()) return g_manualUs.load();
  return SteadyUs() + g_realOffsetUs.load();
}

int64_t ClockNowMs() { return ClockNowUs() / 1000; }

bool IsManualClock() { return g_manual.load(); }

void UseManualClock(int64_t startMs) {
  {
    std::lock_guard<std::mutex> hub(detail::WaitLock());
    g_manualUs = startMs * 1000;
    {
      std::lock_guard<std::mutex> guard(g_localLock);
      g_localEpochMs = kDefaultManualEpochMs;
      g_localAtUs = startMs * 1000;
    }
    g_manual = true;
  }
  detail::WakeWaiters();
}

void AdvanceClock(int64_t ms) {
  if (ms <= 0 || !g_manual.load()) return;
  {
    // Under the hub lock, so a waiter between its time check and its wait cannot miss it.
    std::lock_guard<std::mutex> hub(detail::WaitLock());
    g_manualUs += ms * 1000;
  }
  detail::WakeWaiters();
}

void UseRealClock() {
  {
    std::lock_guard<std::mutex> hub(detail::WaitLock());
    if (!g_manual.load()) return;
    g_realOffsetUs = g_manualUs.load() - SteadyUs();
    g_manual = false;
  }
  detail::WakeWaiters();
}

void SetManualLocalTime(const SYSTEMTIME& localTime) {
  if (!g_manual.load()) return;
  std::lock_guard<std::mutex> guard(g_localLock);
  g_localEpochMs = detail::SystemTimeToEpochMs(localTime);
  g_localAtUs = g_manualUs.load();
}

int64_t ClockUnixSeconds() {
  if (g_manual.load()) return ManualWallMs() / 1000;
  return static_cast<int64_t>(std::time(nullptr));
}

namespace detail {

void ClockLocalTime(SYSTEMTIME* out, bool utc) {
  if (g_manual.load()) {
    EpochMsToSystemTime(ManualWallMs(), out);
    return;
  }
  auto now = std::chrono::system_clock::now();
  int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm parts{};
  if (utc) {
    gmtime_r(&seconds, &parts);
  } else {
    localtime_r(&seconds, &parts);
  }
  TmToSystemTime(parts, static_cast<int>(ms % 1000), out);
}

}  // namespace detail

}  // namespace port
