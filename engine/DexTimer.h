// The engine's millisecond clock.
#pragma once

#include "port/win32.h"

namespace Tarvex {

// Milliseconds since construction, from the performance counter (which the port drives
// from its one clock, so a test's manual clock moves it). Should the counter ever go back,
// the tick count since construction is answered instead.
class CDexTimer {
 public:
  CDexTimer();
  virtual ~CDexTimer() = default;

  // Elapsed milliseconds; also stored as the last result.
  ULONGLONG GetElapsed();

 private:
  LONGLONG m_llStart = 0;
  LONGLONG m_llFrequency = 1;
  LONGLONG m_llLast = 0;
  ULONGLONG m_ullLastResult = 0;
  DWORD m_dwStartTick = 0;
  DWORD m_dwLastTick = 0;
};

}  // namespace Tarvex
