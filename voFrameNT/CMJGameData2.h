// The hand-start and hand-end words that the mahjong views read, by name, the round summary
// line and the layout numbers of the mahjong screens. The blocks themselves are supplied by
// CGameInfoEx; here, without blocks, every word reads 0.
#pragma once

#include "port/mfc.h"
#include "voFrameNT/CMJGameBase2.h"
#include "voFrameNT/TableDataRecords.h"

class CMJGameData2 : public CMJGameBase2 {
 public:
  // Copies a hand-start block (7,688 bytes) or a hand-end block (4,496 bytes); FALSE, with
  // nothing changed, for a shorter body. Empty here.
  virtual BOOL SetStartData(const BYTE* /*data*/, int /*length*/) { return FALSE; }
  virtual BOOL SetEndData(const BYTE* /*data*/, int /*length*/) { return FALSE; }
  virtual HAND_START* GetStartData() { return nullptr; }
  virtual BYTE* GetTableTiles() { return nullptr; }  // the table tiles after HAND_START
  virtual HAND_END* GetEndData() { return nullptr; }

  virtual int GetStartWord28();
  virtual BOOL HasIndicatorTile();  // word 36 is not -1
  virtual BOOL GetStartFlag8();     // the chair on turn holds a fourteenth tile
  virtual int GetStartWord27();
  virtual int GetStartWord29();
  virtual BOOL IsSilverGame();
  virtual int GetStartWord30();
  virtual int GetStartWord31();
  virtual BOOL GetEndFlag1();
  virtual BOOL GetEndFlag25();
  virtual BOOL GetEndFlag24();
  virtual BOOL GetEndFlag26();
  virtual int GetEndWord134();
  virtual int GetStartWord12();
  virtual int GetWallEnd();
  virtual int GetWallStart();
  virtual int GetWallDrawnCount();
  virtual void GetDice(int dice[4]);
  virtual int GetIndicatorTile();
  virtual int GetIndicatorWallPos();
  virtual int GetJokerTile();
  virtual int GetJokerTile2();
  virtual int GetStartWord15();
  // The own hand into out[32] (-1 in empty places); answers the ids before the first -1.
  virtual int GetTileList(int* /*out*/) { return 0; }
  // The chair's hand at the hand end into the start of out (at least 32 words, which the
  // caller filled with -1); answers the ids before the first -1. 0 for an invalid chair.
  virtual int GetEndHand(int /*chair*/, int* /*out*/) { return 0; }
  // The chair's tile count at the hand start; 0 for an invalid chair.
  virtual int GetChairWord(int /*chair*/) { return 0; }
  virtual int GetStartWord19();
  virtual int GetThrowWaitSecs();
  virtual int GetClaimWaitSecs();
  virtual int GetStartWord40();
  virtual CString GetBaseLabel();  // "基础银" for a silver hand, else "基础分"
  virtual CString GetGangText();
  virtual CString GetEmptyText();
  virtual CString GetHandSummary();  // the round line for the chat box, in markup
  virtual CString GetEmptyText2();
  virtual int GetLayoutValue1();
  virtual int GetLayoutValue2();
  virtual int GetLayoutValue3();
  virtual int GetLayoutValue4();
  virtual int GetLayoutValue5();
  virtual int GetLayoutValue6();
  virtual int GetLayoutValue7();

  // The hand-start words by the names the table view gives them.
  BOOL IsThrowTurn() { return GetStartFlag8(); }
  int GetTurnFlags() { return GetStartWord15(); }
  BOOL IsQuickPass() { return GetStartWord27() != 0; }
  BOOL IsChiAllowed() { return GetStartWord28() != 0; }
  BOOL IsAnGangShown() { return GetStartWord29() != 0; }
  int GetJokerSortFlag() { return GetStartWord30(); }
  BOOL IsSubstituteCodeKept() { return GetStartWord31() != 0; }
  int GetOwnHandIDs(int* out) { return GetTileList(out); }
  int GetChairTileCount(int chair) { return GetChairWord(chair); }
  int GetChairHandIDs(int chair, int* out) { return GetEndHand(chair, out); }
  BOOL IsHuCardInHand() { return GetEndFlag25(); }
  int GetHuChair() { return GetEndWord134(); }

  // CGameInfo's words of the hand start.
  BOOL GetStartFlag0() override;
  int GetStartWord22() override;
  int GetStartFlags() override;
  void SetStartFlags(int value) override;
  int GetHandNO() override;
  int GetBaseSilver() override;
  int GetBaseScore() override;
  int GetCurrentChair() override;
  int GetBankerChair() override;
  void SetCurrentChair(int chair) override;

 protected:
  int StartWord(int word);
  BOOL EndFlag(int bit);
};
