// The table data of the client: the enter reply, the running table (which begins with the
// hand-start block), the hand-end block and this game's tile information, with the getters of
// the words the views read. Blocks from the server are copied with their length: a hand start
// or hand end shorter than its block is refused (the views need every word of it); the enter
// reply, the whole table and the tile information are copied as far as they go and the rest
// is zeroed (the server may send less than the whole block). UI thread only.
#pragma once

#include "voFrameNT/CMJGameData2.h"

class CGameInfoEx : public CMJGameData2 {
 public:
  CGameInfoEx();

  BOOL SetStartData(const BYTE* data, int length) override;
  BOOL SetEndData(const BYTE* data, int length) override;
  HAND_START* GetStartData() override { return &m_TableData.handStart; }
  BYTE* GetTableTiles() override { return m_TableData.tableTiles; }
  HAND_END* GetEndData() override { return &m_HandEnd; }
  int GetTileList(int* out) override;
  int GetEndHand(int chair, int* out) override;
  int GetChairWord(int chair) override;

  BOOL IsChairReady(int chair) override;
  void ClearTableData() override;
  void SetChairReady(const BYTE* data, int length) override;
  void Reset() override;  // also clears every chair's ready bit

  virtual DWORD GetRoomOptionWord();
  virtual BOOL IsRoomOptionBit7();
  virtual BOOL IsNotRoomOptionBit7();
  virtual TABLE_GAME_DATA* GetTableData() { return &m_TableData; }

  ENTER_REPLY* GetEnterReply() { return &m_EnterReply; }
  void SetEnterReply(const BYTE* data, int length);
  void SetTableData(const BYTE* data, int length);
  // This game's tile information; its last word, when -1 to 37, is also the tile count.
  void SetCardsInfo(const BYTE* data, int length);
  CARDS_INFO* GetCardsInfo() { return &m_CardsInfo; }
  int GetCardsCount() const { return m_nCardsCount; }
  DWORD GetFlagWord() const { return m_dwFlagWord; }
  void SetFlagWord(DWORD flags) { m_dwFlagWord = flags; }
  int GetCardIndex() const { return m_nCardIndex; }
  void SetCardIndex(int index) { m_nCardIndex = index; }

 private:
  ENTER_REPLY m_EnterReply = {};
  TABLE_GAME_DATA m_TableData = {};
  HAND_END m_HandEnd = {};
  DWORD m_dwFlagWord = 0;
  int m_nCardIndex = -1;
  CARDS_INFO m_CardsInfo = {};
  int m_nCardsCount = 0;
};
