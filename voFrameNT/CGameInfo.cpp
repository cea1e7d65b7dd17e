/*
 * Zeroes the exit-request count and time; CGameInfoEx::Reset calls this before clearing ready
 * bits.
 */
#include "voFrameNT/CGameInfo.h"

void CGameInfo::Reset() {
  m_nExitRequestCount = 0;
  m_dwExitRequestTime = 0;
}
