// A window class whose procedure records every message it gets, for order tests.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "port/port_clock.h"
#include "port/win32.h"

namespace test {

struct Seen {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  DWORD thread;
};

class Recorder {
 public:
  static Recorder& Get() {
    static Recorder r;
    return r;
  }
  void Add(const Seen& s) {
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(s);
  }
  std::vector<Seen> Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Seen> out;
    out.swap(seen_);
    return out;
  }
  // Messages of interest only: the rest (activation, focus, cursor) is noise here.
  std::vector<UINT> TakeMessages(const std::vector<UINT>& only = {}) {
    std::vector<UINT> out;
    for (auto& s : Take())
      if (only.empty() || std::find(only.begin(), only.end(), s.msg) != only.end()) out.push_back(s.msg);
    return out;
  }
  // Optional per-message answers; default handling otherwise.
  std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> hook;

 private:
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto& r = Recorder::Get();
  r.Add(Seen{hwnd, msg, wp, lp, GetCurrentThreadId()});
  LRESULT result = 0;
  if (r.hook && r.hook(hwnd, msg, wp, lp, result)) return result;
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Registers the recording class once under `name` with `style`.
inline const char* RecordingClass(const char* name = "TestRecorder", UINT style = 0) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = name;
  RegisterClassA(&wc);  // a second registration fails harmlessly
  return name;
}

inline HWND MakeWindow(DWORD style = WS_POPUP | WS_VISIBLE, const char* cls = RecordingClass(), HWND parent = nullptr,
                       int x = 10, int y = 20, int w = 200, int h = 100) {
  return CreateWindowExA(0, cls, "test", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
}

// Handles everything queued now (sent, posted, paint, due timers).
inline void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

// Each test starts from an empty record and a manual clock, and ends on the real clock.
struct ManualClockScope {
  ManualClockScope() {
    port::UseManualClock(1000);
    Recorder::Get().hook = nullptr;
    Recorder::Get().Take();
  }
  ~ManualClockScope() {
    Recorder::Get().hook = nullptr;
    port::UseRealClock();
  }
};

}  // namespace test
