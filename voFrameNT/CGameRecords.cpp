// Lookups and getters of the application's records.
#include "voFrameNT/CGameRecords.h"

#include "voFrameNT/CGameInfo.h"
#include "voFrameNT/RecordText.h"

namespace {

// Gives "abc[x]" for a name "abc" with second name "x", and the bare name when the second is
// empty. The LPCSTR casts are needed because Format takes variadic arguments.
CString DisplayName(const PLAYER_INFO& record) {
  const CString name = RecordText(record.szUserName);
  const CString second = RecordText(record.szSecondName);
  if (second.IsEmpty()) return name;
  CString text;
  text.Format("%s[%s]", static_cast<LPCSTR>(name), static_cast<LPCSTR>(second));
  return text;
}

// Bounds both m_Players and m_MatchPlayers, which share the size kMaxPlayers. The test is against
// the array size, not the table's chair count, so chair 7 passes even at a four-chair table.
bool IsChair(int chair) { return chair >= 0 && chair < CGameRecords::kMaxPlayers; }

}  // namespace

CGameRecords::CGameRecords() = default;

void CGameRecords::SetOwnIdentity(int gameID, int hallRoomID, int userID, int tableNO, int chairNO, BOOL lookOn) {
  m_nGameID = gameID;
  m_nHallRoomID = hallRoomID;
  m_nUserID = userID;
  m_nOwnTableNO = tableNO;
  m_nChairNO = chairNO;
  m_bLookOn = lookOn;
}

// Resets the slots but leaves m_nPlayerCount alone; a caller that needs the count at 0 must set it
// separately.
void CGameRecords::ClearPlayers() {
  for (PLAYER_INFO& player : m_Players) player = PLAYER_INFO{};
}

void CGameRecords::ClearLookOns() {
  for (PLAYER_INFO& lookOn : m_LookOns) lookOn = PLAYER_INFO{};
}

// Clamps to the array size, so -1 is stored as 0 and 9 as 8. The lookups by user id ignore this
// count and scan the whole array.
void CGameRecords::SetPlayerCount(int count) {
  m_nPlayerCount = count < 0 ? 0 : (count > kMaxPlayers ? kMaxPlayers : count);
}

void CGameRecords::SetLookOnCount(int count) {
  m_nLookOnCount = count < 0 ? 0 : (count > kMaxLookOns ? kMaxLookOns : count);
}

// Players are searched before lookers-on, so a user present in both gets the player record, and
// among duplicates the lowest index wins. The pointer refers to a slot inside this object; a later
// reload or clear changes what it shows.
const PLAYER_INFO* CGameRecords::FindRecord(int userID) const {
  if (userID == 0) return nullptr;  // 0 marks an empty slot, never a user
  for (const PLAYER_INFO& player : m_Players) {
    if (player.nUserID == userID) return &player;
  }
  for (const PLAYER_INFO& lookOn : m_LookOns) {
    if (lookOn.nUserID == userID) return &lookOn;
  }
  return nullptr;
}

// Casting away const is legal here because this method runs on a non-const object, whose record
// arrays are therefore writable.
PLAYER_INFO* CGameRecords::FindUserRecord(int userID) { return const_cast<PLAYER_INFO*>(FindRecord(userID)); }

// The answer is the chair stored in the record, not the array index at which it was found. A
// looker-on's record is used too, so a result other than -1 does not prove that the user is a
// player.
int CGameRecords::GetChairOfUser(int userID) const {
  const PLAYER_INFO* record = FindRecord(userID);
  return record ? record->nChairNO : -1;
}

CString CGameRecords::GetUserNameByID(int userID) const {
  const PLAYER_INFO* record = FindRecord(userID);
  return record ? RecordText(record->szUserName) : CString();
}

CString CGameRecords::GetUserDisplayName(int userID) const {
  const PLAYER_INFO* record = FindRecord(userID);
  return record ? DisplayName(*record) : CString();
}

BOOL CGameRecords::IsPlayerUser(int userID) const {
  if (userID == 0) return FALSE;
  for (const PLAYER_INFO& player : m_Players) {
    if (player.nUserID == userID) return TRUE;
  }
  return FALSE;
}

BOOL CGameRecords::IsVisitorUser(int userID) const {
  if (userID == 0) return FALSE;
  for (const PLAYER_INFO& lookOn : m_LookOns) {
    if (lookOn.nUserID == userID) return TRUE;
  }
  return FALSE;
}

// The && binds before the ?:, so an absent user gives FALSE and the masked bit is turned into
// exactly TRUE.
BOOL CGameRecords::IsMemberUser(int userID) const {
  const PLAYER_INFO* record = FindRecord(userID);
  return record && (record->dwFlags & 0x1) ? TRUE : FALSE;
}

// Reverses the search order of FindRecord: the first looker-on record with this id decides, even
// when its bit is clear. A user whose player record has 0x1000 but whose looker-on record does not
// gets FALSE.
BOOL CGameRecords::IsPrivilegedUser(int userID) const {
  if (userID == 0) return FALSE;
  for (const PLAYER_INFO& lookOn : m_LookOns) {
    if (lookOn.nUserID == userID) return (lookOn.dwFlags & 0x1000) ? TRUE : FALSE;
  }
  // The loop found no looker-on with this id, so a match here can only be a player record.
  const PLAYER_INFO* record = FindRecord(userID);
  return record && (record->dwFlags & 0x1000) ? TRUE : FALSE;
}

// An absent user also gives 0, so the result cannot tell "no flag" from "no record".
int CGameRecords::GetRefuseFlag(int userID) const {
  const PLAYER_INFO* record = FindRecord(userID);
  return record ? record->nRefuseFlag : 0;
}

// A valid chair gives a pointer even when nobody sits there. Test HasPlayerAt, or the record's
// user id, before treating the slot as occupied.
PLAYER_INFO* CGameRecords::GetPlayerInfo(int chair) { return IsChair(chair) ? &m_Players[chair] : nullptr; }

const PLAYER_INFO* CGameRecords::GetPlayerInfo(int chair) const {
  return IsChair(chair) ? &m_Players[chair] : nullptr;
}

PLAYER_INFO* CGameRecords::GetLookOnInfo(int index) {
  return index >= 0 && index < kMaxLookOns ? &m_LookOns[index] : nullptr;
}

int CGameRecords::GetUserIDAt(int chair) const { return IsChair(chair) ? m_Players[chair].nUserID : 0; }

BOOL CGameRecords::HasPlayerAt(int chair) const { return GetUserIDAt(chair) != 0; }

CString CGameRecords::GetPlayerName(int chair) const {
  return IsChair(chair) ? RecordText(m_Players[chair].szUserName) : CString();
}

CString CGameRecords::GetPlayerDisplayName(int chair) const {
  return IsChair(chair) ? DisplayName(m_Players[chair]) : CString();
}

// A grade counts only while nGradeShown is set; otherwise the answer is -1, whatever nGrade holds.
int CGameRecords::GetPlayerDuan(int chair) const {
  if (!IsChair(chair) || !m_MatchPlayers[chair].nGradeShown) return -1;
  return m_MatchPlayers[chair].nGrade;
}

MATCH_PLAYER* CGameRecords::FindMatchUserRecord(int userID) {
  if (userID == 0) return nullptr;
  for (MATCH_PLAYER& match : m_MatchPlayers) {
    if (match.nUserID == userID) return &match;
  }
  return nullptr;
}

MATCH_PLAYER* CGameRecords::GetMatchPlayer(int index) { return IsChair(index) ? &m_MatchPlayers[index] : nullptr; }

// Uses find rather than operator[], which would insert an empty name for an unknown index and is
// not available on a const map.
CString CGameRecords::GetLevelName(int index) const {
  auto found = m_LevelNames.find(index);
  return found == m_LevelNames.end() ? CString() : found->second;
}

CString CGameRecords::GetRoomName() const { return RecordText(m_RoomInfo.szRoomName); }
CString CGameRecords::GetRoomName2() const { return RecordText(m_RoomInfo.szRoomName2); }
CString CGameRecords::GetNoticeHost() const { return RecordText(m_RoomInfo.szNoticeHost); }
CString CGameRecords::GetWebHost() const { return RecordText(m_RoomInfo.szWebHost); }
CString CGameRecords::GetMatchName() const { return RecordText(m_MatchInfo.szMatchName); }
CString CGameRecords::GetMatchText() const { return RecordText(m_MatchInfo.szMatchText); }

BOOL CGameRecords::CanUseSafeBox() const {
  return !IsLookOn() && IsSilverRoom() && (GetRoomConfig() & ROOM_CONFIG_SAFE_BOX) ? TRUE : FALSE;
}

// Room configuration bit 1 forbids asking outright. Otherwise a request count of 0 or 1 still
// allows it and 2 does not; without game info there is no count to check and the answer is TRUE.
BOOL CGameRecords::CanAskToQuit() {
  if (IsRoomConfigBit1()) return FALSE;
  CGameInfo* info = GetGameInfo();
  return !info || info->GetExitRequestCount() <= 1 ? TRUE : FALSE;
}
