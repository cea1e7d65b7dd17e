/*
 * Counts milliseconds from two clocks started together, falling back from the performance counter
 * to the tick count.
 */
#include "engine/DexTimer.h"

namespace Tarvex {

CDexTimer::CDexTimer() {
  LARGE_INTEGER value;
  if (QueryPerformanceFrequency(&value) && value.QuadPart > 0) m_llFrequency = value.QuadPart;
  QueryPerformanceCounter(&value);
  m_llStart = m_llLast = value.QuadPart;
  m_dwStartTick = m_dwLastTick = GetTickCount();
}

ULONGLONG CDexTimer::GetElapsed() {
  LARGE_INTEGER value;
  QueryPerformanceCounter(&value);
  m_llLast = value.QuadPart;
  // Split the product so that a long run cannot overflow 64 bits.
  LONGLONG ticks = m_llLast - m_llStart;
  // At 10,000,000 ticks a second, 25,000,000 ticks give 2 * 1000 + 500 = 2500.
  ULONGLONG result = ticks < 0 ? 0
                               : static_cast<ULONGLONG>(ticks / m_llFrequency) * 1000 +
                                     static_cast<ULONGLONG>(ticks % m_llFrequency) * 1000 / m_llFrequency;
  if (ticks < 0 || result < m_ullLastResult) {
    m_dwLastTick = GetTickCount();
    // The DWORD subtraction stays right across one wrap of the tick count.
    result = static_cast<DWORD>(m_dwLastTick - m_dwStartTick);
  }
  m_ullLastResult = result;
  return result;
}

}  // namespace Tarvex
