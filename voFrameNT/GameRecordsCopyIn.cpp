// Filling the records from the hall's enter data and from the server's player layouts.
#include <cstring>

#include "voFrameNT/BlockRead.h"
#include "voFrameNT/CGameRecords.h"
#include "voFrameNT/RecordText.h"
#include "voFrameNT/TextUtil.h"

namespace {

constexpr int kPlayerState12 = 12;

bool IsChair(int chair) { return chair >= 0 && chair < CGameRecords::kMaxPlayers; }

// Limits only from above: a count of -1 comes back as -1, so the callers turn negative counts away
// first.
int CutCount(int count, int maximum) { return count > maximum ? maximum : count; }

// The fields that the player record, the server's player record and a recording's player
// record all carry under the same names; each conversion adds what only its pair shares.
template <class To, class From>
void CopyCommonPlayerFields(To& to, const From& from) {
  // Only the listed fields are written. Anything else in the target, such as nLookOn, keeps its
  // old value, which matters when UpdateOtherPlayers unpacks into a slot it has not cleared.
  to.nUserID = from.nUserID;
  to.dwFlags = from.dwFlags;
  to.nState = from.nState;
  to.nChairNO = from.nChairNO;
  to.nSex = from.nSex;
  to.nCarried = from.nCarried;
  to.nCharacterID = from.nCharacterID;
  CopyRecordText(to.szUserName, from.szUserName);
  CopyRecordText(to.szSecondName, from.szSecondName);
  to.nSilver = from.nSilver;
  to.nLevelID = from.nLevelID;
  to.nScore = from.nScore;
  to.nDisconnections = from.nDisconnections;
  to.nWins = from.nWins;
  to.nLosses = from.nLosses;
  to.nDraws = from.nDraws;
  to.nGames = from.nGames;
  to.nOnlineSeconds = from.nOnlineSeconds;
}

}  // namespace

void CGameRecords::StoreLevelNames(const char* list) {
  char text[ENTER_LEVEL_NAMES_SIZE + 1] = {};
  std::memcpy(text, list, ENTER_LEVEL_NAMES_SIZE);
  char* fields[kMaxLevelNames] = {};
  const int count = SplitByPipe(text, fields, kMaxLevelNames, nullptr);
  m_LevelNames.clear();
  // The position of a field becomes its key: the fields A, B, empty, C store A under 0 and B under
  // 1, and C is dropped.
  for (int i = 0; i < count; ++i) {
    if (fields[i][0] == '\0') break;  // the list ends at its first empty field
    m_LevelNames[i] = fields[i];
  }
}

// Takes a block laid out as room, table, players, look-ons, level names and an optional room list.
// A block that fails the size checks changes nothing, but FALSE can also come from the last test,
// after the members have been replaced, so it does not mean that the old records are still there.
BOOL CGameRecords::CopyGameEnterData(const BYTE* data, int length) {
  ROOM_INFO room;
  TABLE_INFO table;
  if (!ReadBlockRecord(data, length, 0, room) || !ReadBlockRecord(data, length, sizeof(ROOM_INFO), table)) {
    return FALSE;
  }
  const int players = table.nPlayerCount;
  const int lookOns = table.nLookOnCount;
  if (players < 0 || lookOns < 0) return FALSE;
  // Blocks follow one another by the counts as sent, so check the whole run first.
  const int64_t playersAt = sizeof(ROOM_INFO) + sizeof(TABLE_INFO);
  // The products are taken in 64 bits, since a large sent count times the record size could
  // overflow an int and slip past the check. The counts are not cut here, because the later blocks
  // start after all the records sent, including those dropped below.
  const int64_t lookOnsAt = playersAt + int64_t(players) * sizeof(PLAYER_INFO);
  const int64_t levelNamesAt = lookOnsAt + int64_t(lookOns) * sizeof(PLAYER_INFO);
  const int64_t roomListAt = levelNamesAt + ENTER_LEVEL_NAMES_SIZE;
  if (!BlockHolds(length, 0, roomListAt)) return FALSE;

  m_RoomInfo = room;
  m_TableInfo = table;
  ClearPlayers();
  ClearLookOns();

  const bool filterChairs = IsRoomConfigBit6() && !IsRoomConfigBit1();
  int placed = 0;
  for (int i = 0; i < CutCount(players, kMaxPlayers); ++i) {
    PLAYER_INFO player;
    ReadBlockRecord(data, length, playersAt + int64_t(i) * sizeof(PLAYER_INFO), player);
    if (filterChairs && player.nChairNO != m_nChairNO && player.nState == kPlayerState12) continue;
    if (!IsChair(player.nChairNO)) continue;
    // The chair number, not the position in the block, picks the slot: a first record with chair 2
    // goes to m_Players[2], and a later record with the same chair replaces it.
    m_Players[player.nChairNO] = player;
    ++placed;
  }
  SetPlayerCount(placed);

  const int keptLookOns = CutCount(lookOns, kMaxLookOns);
  for (int i = 0; i < keptLookOns; ++i) {
    ReadBlockRecord(data, length, lookOnsAt + int64_t(i) * sizeof(PLAYER_INFO), m_LookOns[i]);
  }
  SetLookOnCount(keptLookOns);

  // The names area is part of the block even when this flag is zero; the names held before then
  // stay.
  if (room.nHasLevelNames) StoreLevelNames(reinterpret_cast<const char*>(data + levelNamesAt));

  const int listCount = room.nRoomListCount;
  ROOM_LIST_HEAD head;
  // The room list is optional: if its count differs from the one in the room record, or its
  // entries do not fit, the earlier list and mode stay and the rest of the data still counts.
  if (listCount > 0 && ReadBlockRecord(data, length, roomListAt, head) && head.nCount == listCount &&
      BlockHolds(length, roomListAt + int64_t(sizeof(head)), int64_t(listCount) * sizeof(ROOM_LIST_ENTRY))) {
    m_nRoomListMode = head.nMode;
    m_RoomList.assign(listCount, ROOM_LIST_ENTRY{});
    std::memcpy(m_RoomList.data(), data + roomListAt + sizeof(head), size_t(listCount) * sizeof(ROOM_LIST_ENTRY));
  }

  // The result is TRUE only if the own user is found in the expected chair. Both look-on flags are
  // compared as yes or no, so 1 and 2 agree.
  const PLAYER_INFO* own = FindRecord(m_nUserID);
  return own && (own->nLookOn != 0) == (m_bLookOn != 0) && own->nChairNO == m_nChairNO ? TRUE : FALSE;
}

BOOL CGameRecords::CopyMatchEnterData(const BYTE* data, int length) {
  constexpr int64_t tableAt = ENTER_MATCH_ROOM_PART_SIZE;
  constexpr int64_t playerAt = tableAt + sizeof(TABLE_INFO);
  constexpr int64_t matchAt = playerAt + sizeof(PLAYER_INFO);
  // This one check reaches to the end of the match record, so the reads below need no test of
  // their own and a short block leaves the members as they were.
  if (!BlockHolds(length, 0, matchAt + int64_t(sizeof(MATCH_INFO))) || !data) return FALSE;
  ReadBlockRecord(data, length, 0, m_RoomInfo);
  ReadBlockRecord(data, length, tableAt, m_TableInfo);
  ReadBlockRecord(data, length, playerAt, m_Players[0]);
  ReadBlockRecord(data, length, matchAt, m_MatchInfo);
  // The block holds a single player, stored in slot 0, so the own chair must be 0 too.
  m_nChairNO = 0;
  SetMainWindowTitle(GetMatchName());
  return TRUE;
}

void CGameRecords::ApplyMatchTableHead(const MATCH_TABLE_HEAD& head) {
  m_RoomInfo.nRoomID = head.nRoomID;
  m_TableInfo.nTableNO = head.nTableNO;
  SetPlayerCount(head.nPlayerCount);
  m_TableInfo.nPlayerCount = GetPlayerCount();
  m_MatchTableHead.nMatchID = head.nMatchID;
}

int CGameRecords::LoadMatchTable(const BYTE* data, int length) {
  MATCH_TABLE_HEAD head;
  if (!ReadBlockRecord(data, length, 0, head) || head.nPlayerCount < 0) return 0;
  const int count = CutCount(head.nPlayerCount, kMaxPlayers);
  if (!BlockHolds(length, sizeof(head), int64_t(count) * sizeof(MATCH_PLAYER))) return 0;
  m_MatchTableHead = head;
  for (MATCH_PLAYER& match : m_MatchPlayers) match = MATCH_PLAYER{};
  for (int i = 0; i < count; ++i) {
    ReadBlockRecord(data, length, sizeof(head) + int64_t(i) * sizeof(MATCH_PLAYER), m_MatchPlayers[i]);
  }
  ApplyMatchTableHead(head);
  ClearPlayers();
  for (int i = 0; i < count; ++i) MakePlayerFromMatchPlayer(m_Players[i], m_MatchPlayers[i], i, head.nTableNO);
  return 1;
}

void CGameRecords::MakePlayerFromMatchPlayer(PLAYER_INFO& player, const MATCH_PLAYER& match, int chair, int table) {
  player.nUserID = match.nUserID;
  player.dwFlags = match.dwFlags;
  CopyRecordText(player.szUserName, match.szUserName);
  CopyRecordText(player.szSecondName, match.szSecondName);
  player.nSex = match.nSex;
  player.nCarried = match.nCarried;
  player.nCharacterID = match.nCharacterID;
  player.nSilver = match.nSilver;
  player.nDisconnections = match.nDisconnections;
  player.nWins = match.nWins;
  player.nLosses = match.nLosses;
  player.nDraws = match.nDraws;
  player.nGames = match.nGames;
  player.nOnlineSeconds = match.nOnlineSeconds;
  player.nTableNO = table;
  player.nChairNO = chair;
  // Zeroes bytes 148 to 171 of the record, 24 in all. The offsets are tied to the layout of
  // PLAYER_INFO, and a field set above would be lost if it moved into this range.
  std::memset(reinterpret_cast<BYTE*>(&player) + 148, 0, 172 - 148);
  // An id of 0 is left out, so an empty record cannot pass for the own player while m_nUserID is
  // 0. With no match, the own chair and table keep their values.
  if (match.nUserID != 0 && match.nUserID == m_nUserID) {
    m_nChairNO = chair;
    m_nOwnTableNO = table;
  }
}

void CGameRecords::UnpackPlayerInfo(PLAYER_INFO& player, const SERVER_PLAYER_INFO& server) {
  CopyCommonPlayerFields(player, server);
  player.nTableNO = server.nTableNO;
  player.nNetSpeed = server.nNetSpeed;
  SetRecordText(player.szLevelName, GetLevelName(server.nLevelID));
  // Whole minutes, rounded down: 3599 seconds give 59.
  player.nExperience = server.nOnlineSeconds / 60;
}

void CGameRecords::PackPlayerInfo(SERVER_PLAYER_INFO& server, const PLAYER_INFO& player) {
  // The level name and nExperience are not packed; UnpackPlayerInfo derives them again from
  // nLevelID and nOnlineSeconds.
  server = SERVER_PLAYER_INFO{};
  CopyCommonPlayerFields(server, player);
  server.nTableNO = player.nTableNO;
  server.nNetSpeed = player.nNetSpeed;
}

// Unlike UnpackPlayerInfo, takes the level name from the record itself and leaves nTableNO and
// nNetSpeed as they are.
void CGameRecords::UnpackPlayerInfoEx(PLAYER_INFO& player, const PLAYER_INFO_EX& record) {
  CopyCommonPlayerFields(player, record);
  CopyRecordText(player.szLevelName, record.szLevelName);
  player.nExperience = record.nOnlineSeconds / 60;
}

BOOL CGameRecords::LoadTablePlayers(const BYTE* data, int length) {
  constexpr int64_t kRecordsAt = 64;
  const int32_t table = ReadBlockWord(data, length, 4);
  const int32_t count = ReadBlockWord(data, length, 8, -1);
  if (!BlockHolds(length, 0, kRecordsAt) || count < 0) return FALSE;
  const int kept = CutCount(count, kMaxPlayers);
  if (!BlockHolds(length, kRecordsAt, int64_t(kept) * sizeof(SERVER_PLAYER_INFO))) return FALSE;
  for (int i = 0; i < kMaxPlayers; ++i) {
    // The ids from offset 12 on stand in chair order: a match at offset 20 is i = 2 and makes the
    // own chair 2. Without a match the chair stays as it was.
    if (m_nUserID != 0 && ReadBlockWord(data, length, 12 + 4 * i) == m_nUserID) {
      m_nChairNO = i;
      break;
    }
  }
  m_nOwnTableNO = table;
  m_TableInfo.nTableNO = table;
  SetPlayerCount(count);
  ClearPlayers();
  // Record i goes to slot i whatever its nChairNO says; LoadTablePlayersByChair goes by nChairNO
  // instead.
  for (int i = 0; i < kept; ++i) {
    SERVER_PLAYER_INFO server;
    ReadBlockRecord(data, length, kRecordsAt + int64_t(i) * sizeof(server), server);
    UnpackPlayerInfo(m_Players[i], server);
  }
  return TRUE;
}

BOOL CGameRecords::LoadTablePlayersByChair(const BYTE* data, int length) {
  constexpr int64_t kRecordsAt = 68;
  const int32_t count = ReadBlockWord(data, length, 16, -1);
  if (!BlockHolds(length, 0, kRecordsAt) || count < 0) return FALSE;
  const int kept = CutCount(count, kMaxPlayers);
  if (!BlockHolds(length, kRecordsAt, int64_t(kept) * sizeof(SERVER_PLAYER_INFO))) return FALSE;
  m_nOwnTableNO = ReadBlockWord(data, length, 8);
  m_TableInfo.nTableNO = m_nOwnTableNO;
  m_nChairNO = ReadBlockWord(data, length, 12);
  SetPlayerCount(count);
  ClearPlayers();
  for (int i = 0; i < kept; ++i) {
    SERVER_PLAYER_INFO server;
    ReadBlockRecord(data, length, kRecordsAt + int64_t(i) * sizeof(server), server);
    if (IsChair(server.nChairNO)) UnpackPlayerInfo(m_Players[server.nChairNO], server);
  }
  return TRUE;
}

// Refreshes slots in place: nothing is cleared first, and the player count, the table and the own
// chair are not touched.
BOOL CGameRecords::UpdateOtherPlayers(const BYTE* data, int length) {
  constexpr int64_t kRecordsAt = 60;
  const int32_t count = ReadBlockWord(data, length, 8, -1);
  if (!BlockHolds(length, 0, kRecordsAt) || count < 0) return FALSE;
  const int kept = CutCount(count, kMaxPlayers);
  if (!BlockHolds(length, kRecordsAt, int64_t(kept) * sizeof(SERVER_PLAYER_INFO))) return FALSE;
  for (int i = 0; i < kept; ++i) {
    SERVER_PLAYER_INFO server;
    ReadBlockRecord(data, length, kRecordsAt + int64_t(i) * sizeof(server), server);
    if (server.nChairNO != m_nChairNO) UnpackPlayerInfo(m_Players[i], server);
  }
  return TRUE;
}

BOOL CGameRecords::SetTableInfo(const BYTE* data, int length) {
  // 68 bytes reach the end of the last word read, at offset 64.
  if (!BlockHolds(length, 0, 68) || !data) return FALSE;
  m_RoomInfo.nRoomID = ReadBlockWord(data, length, 0);
  m_TableInfo.nTableNO = ReadBlockWord(data, length, 4);
  SetPlayerCount(ReadBlockWord(data, length, 8));
  m_TableInfo.nPlayerCount = GetPlayerCount();
  m_RoomInfo.dwRoomOption = static_cast<DWORD>(ReadBlockWord(data, length, 16));
  m_RoomInfo.dwRoomConfig = static_cast<DWORD>(ReadBlockWord(data, length, 64));
  return TRUE;
}
