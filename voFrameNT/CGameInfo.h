// Base of the table data: what the server says about the game at the table. The protocol
// layer fills it from replies and notifications; the table and game views read it. The
// application owns one object (CGameInfoEx) for the life of the process. UI thread only.
#pragma once

#include "port/win32.h"

class CGameInfo {
 public:
  virtual ~CGameInfo() = default;

  virtual BOOL GetStartFlag0() = 0;  // a hand is running
  virtual int GetStartWord22() = 0;
  virtual BOOL IsChairReady(int chair) = 0;  // FALSE for a chair outside the table
  virtual int GetStartFlags() = 0;
  virtual void SetStartFlags(int value) = 0;
  virtual int GetHandNO() = 0;
  virtual int GetBaseSilver() = 0;
  virtual int GetBaseScore() = 0;
  virtual int GetCurrentChair() = 0;
  virtual int GetBankerChair() = 0;
  virtual void ClearTableData() = 0;
  virtual void SetCurrentChair(int chair) = 0;
  // A chair-ready notification: the chair is its word 3. Short bodies are ignored.
  virtual void SetChairReady(const BYTE* data, int length) = 0;
  // Forgets the exit requests of the last hand.
  virtual void Reset();

  BOOL IsHandRunning() { return GetStartFlag0(); }

  // Requests to leave a running hand that the own player has sent, and the GetTickCount of
  // the last one (0 once it was answered). Written by the game frame and the handlers.
  int GetExitRequestCount() const { return m_nExitRequestCount; }
  void SetExitRequestCount(int count) { m_nExitRequestCount = count; }
  DWORD GetExitRequestTime() const { return m_dwExitRequestTime; }
  void SetExitRequestTime(DWORD tick) { m_dwExitRequestTime = tick; }

 protected:
  int m_nExitRequestCount = 0;
  DWORD m_dwExitRequestTime = 0;
};
