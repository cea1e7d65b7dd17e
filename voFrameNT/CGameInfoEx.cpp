/*
 * Keeps the server's table blocks as members and answers the views' questions from them. Hand
 * start and hand end are read into a local first, so a refused block changes nothing. The other
 * blocks overwrite their member at once, zero-filled past the body's end. Ready bits live in the
 * enter reply: SetChairReady sets them, and each accepted hand start clears them through Reset.
 */
#include "voFrameNT/CGameInfoEx.h"

#include <algorithm>
#include <cstring>

#include "voFrameNT/BlockRead.h"
#include "voFrameNT/CGameRecords.h"

namespace {

// Copies what the body holds into the block and zeroes the rest.
template <typename T>
void CopyAsFarAsItGoes(T& block, const BYTE* data, int length) {
  // Testing length > 0 before the cast keeps a negative length from turning into a huge size. A
  // null or empty body zeroes the whole block, and a longer body is cut at the block's size.
  const size_t copied = data && length > 0 ? std::min<size_t>(size_t(length), sizeof(T)) : 0;
  if (copied) std::memcpy(&block, data, copied);
  std::memset(reinterpret_cast<BYTE*>(&block) + copied, 0, sizeof(T) - copied);
}

// The bound is tested before the element, so a full list without a -1 yields n.
int CountBeforeMinusOne(const int* ids, int n) {
  int count = 0;
  while (count < n && ids[count] != -1) ++count;
  return count;
}

}  // namespace

CGameInfoEx::CGameInfoEx() {
  for (int32_t& word : m_TableData.nTailWords) word = -1;
}

BOOL CGameInfoEx::SetStartData(const BYTE* data, int length) {
  HAND_START start;
  if (!ReadBlockRecord(data, length, 0, start)) return FALSE;
  Reset();
  m_TableData.handStart = start;
  // The running-table layout keeps the flowers behind the table tiles.
  std::memcpy(m_TableData.nFlowers, start.nFlowers, sizeof(start.nFlowers));
  std::memcpy(m_TableData.nFlowerCounts, start.nFlowerCounts, sizeof(start.nFlowerCounts));
  return TRUE;
}

BOOL CGameInfoEx::SetEndData(const BYTE* data, int length) {
  HAND_END end;
  if (!ReadBlockRecord(data, length, 0, end)) return FALSE;
  SetStartFlags(0);
  m_HandEnd = end;
  return TRUE;
}

// The caller's array must hold 32 ints; places past HAND_TILE_IDS are filled with -1, which also
// ends the count.
int CGameInfoEx::GetTileList(int* out) {
  const HAND_START& start = m_TableData.handStart;
  for (int i = 0; i < 32; ++i) out[i] = i < HAND_TILE_IDS ? start.nOwnHand[i] : -1;
  return CountBeforeMinusOne(out, 32);
}

// For a chair out of range out stays untouched, so callers must go by the returned count.
int CGameInfoEx::GetEndHand(int chair, int* out) {
  if (chair < 0 || chair >= HAND_END_CHAIRS) return 0;
  std::memcpy(out, m_HandEnd.nHands[chair], sizeof(m_HandEnd.nHands[chair]));
  return CountBeforeMinusOne(out, HAND_TILE_IDS);
}

int CGameInfoEx::GetChairWord(int chair) {
  if (chair < 0 || chair >= TABLE_CHAIRS) return 0;
  return m_TableData.handStart.nChairTileCounts[chair];
}

BOOL CGameInfoEx::IsChairReady(int chair) {
  if (chair < 0 || chair >= 8) return FALSE;
  return (m_EnterReply.dwChairFlags[chair] & CHAIR_FLAG_READY) ? TRUE : FALSE;
}

void CGameInfoEx::ClearTableData() { m_TableData = TABLE_GAME_DATA{}; }

void CGameInfoEx::SetChairReady(const BYTE* data, int length) {
  // The fallback -1 fails the range test below, so a body under 16 bytes marks no chair.
  const int32_t chair = ReadBlockWord(data, length, 12, -1);
  if (chair >= 0 && chair < 8) m_EnterReply.dwChairFlags[chair] |= CHAIR_FLAG_READY;
}

void CGameInfoEx::Reset() {
  CGameInfo::Reset();
  // Only the ready bit is dropped; the chair's other flags from the enter reply stay.
  for (uint32_t& flags : m_EnterReply.dwChairFlags) flags &= ~CHAIR_FLAG_READY;
}

// Without an application the word is 0, so IsNotRoomOptionBit7 then answers TRUE.
DWORD CGameInfoEx::GetRoomOptionWord() { return m_pApp ? m_pApp->GetRoomOption() : 0; }
BOOL CGameInfoEx::IsRoomOptionBit7() { return (GetRoomOptionWord() & 0x80) ? TRUE : FALSE; }
BOOL CGameInfoEx::IsNotRoomOptionBit7() { return IsRoomOptionBit7() ? FALSE : TRUE; }

void CGameInfoEx::SetEnterReply(const BYTE* data, int length) { CopyAsFarAsItGoes(m_EnterReply, data, length); }

void CGameInfoEx::SetTableData(const BYTE* data, int length) { CopyAsFarAsItGoes(m_TableData, data, length); }

void CGameInfoEx::SetCardsInfo(const BYTE* data, int length) {
  CopyAsFarAsItGoes(m_CardsInfo, data, length);
  // A last word out of range leaves the earlier count in place, while a body that ends before that
  // word leaves it zero and so sets the count to 0.
  if (m_CardsInfo.nLastWord >= -1 && m_CardsInfo.nLastWord <= 37) m_nCardsCount = m_CardsInfo.nLastWord;
}
