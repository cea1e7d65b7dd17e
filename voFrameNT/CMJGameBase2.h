// The seat arithmetic of a table with 3 or 4 chairs. A chair is the server's place number; a
// seat is a screen place: own seat 3 at the bottom, seat 0 (the next chair) at the left,
// seat 1 (the opposite chair) at the top, seat 2 (the previous chair) at the right; at a
// three-chair table seat 1 stays empty.
#pragma once

#include "voFrameNT/CGameInfo.h"

class CGameRecords;

class CMJGameBase2 : public CGameInfo {
 public:
  // The application whose own chair, names and sounds the table data uses (not owned).
  void SetApplication(CGameRecords* app) { m_pApp = app; }
  CGameRecords* GetApplication() const { return m_pApp; }
  int GetChairCount() const { return m_nChairCount; }
  void SetChairCount(int count) { m_nChairCount = count; }
  int GetSecondCount() const { return m_nSecondCount; }
  int GetLayoutKind() const { return m_nLayoutKind; }
  void SetLayoutKind(int kind) { m_nLayoutKind = kind; }

  // Outputs are left unchanged for a type outside the table.
  virtual void GetSeatPair(int type, int& a, int& b);
  virtual void GetSeatPair2(int type, int& a, int& b);
  // 0 the next chair of the own chair, 1 the opposite, 2 the previous, 3 the own; else -1.
  virtual int GetRelativeChair(int type);
  virtual int GetPrevSeat(int seat);
  virtual int GetNextSeat(int seat);
  virtual int GetCrossChair(int chair);
  // 3 own, 0 next, 2 previous, 1 opposite (tested in that order), else -1.
  virtual int GetChairRelation(int chair);
  virtual int GetPrevChair(int chair);
  virtual int GetNextChair(int chair);
  virtual int GetOppositeChair(int chair);
  // Forwards to the application's sound player.
  virtual void PlaySoundRes(int soundID, int flags);

 protected:
  int OwnChair() const;

  CGameRecords* m_pApp = nullptr;
  int m_nChairCount = 4;
  int m_nSecondCount = 4;
  int m_nLayoutKind = 1;
};
