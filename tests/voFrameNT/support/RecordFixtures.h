// Builders of the hall's and the server's binary records, for tests and for the test hall.
// Header-only and free of any test framework: each builder answers a record or the bytes of
// a whole block, laid out as the client reads them.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "voFrameNT/MatchRecords.h"
#include "voFrameNT/PlayerRecords.h"
#include "voFrameNT/RoomRecords.h"
#include "voFrameNT/TableDataRecords.h"

namespace fixtures {

using Bytes = std::vector<BYTE>;

template <size_t N>
void PutText(char (&buffer)[N], const std::string& text) {
  std::memset(buffer, 0, N);
  std::memcpy(buffer, text.data(), text.size() < N ? text.size() : N);  // may fill the buffer whole
}

template <typename T>
void Append(Bytes& bytes, const T& record) {
  const auto* raw = reinterpret_cast<const BYTE*>(&record);
  bytes.insert(bytes.end(), raw, raw + sizeof(T));
}

inline PLAYER_INFO MakePlayerInfo(int userID, int chair, const std::string& name, int lookOn = 0) {
  PLAYER_INFO player = {};
  player.nUserID = userID;
  player.nChairNO = chair;
  player.nLookOn = lookOn;
  PutText(player.szUserName, name);
  return player;
}

inline ROOM_INFO MakeRoomInfo(int roomID, uint32_t option = 0, uint32_t config = 0) {
  ROOM_INFO room = {};
  room.nRoomID = roomID;
  room.dwRoomOption = option;
  room.dwRoomConfig = config;
  return room;
}

inline ROOM_LIST_ENTRY MakeRoomListEntry(int roomID, int silverLow, int silverHigh, int scoreLow, int scoreHigh) {
  ROOM_LIST_ENTRY entry = {};
  entry.nRoomID = roomID;
  entry.nSilverLow = silverLow;
  entry.nSilverHigh = silverHigh;
  entry.nScoreLow = scoreLow;
  entry.nScoreHigh = scoreHigh;
  return entry;
}

// The parts of the hall's game enter data. The table record's counts are taken from the
// lists unless given; the room record's level-name flag and room-list count likewise.
struct EnterData {
  ROOM_INFO room = {};
  std::vector<PLAYER_INFO> players;
  std::vector<PLAYER_INFO> lookOns;
  std::string levelNames;  // '|'-separated; set levelNamesFlag to have it read
  bool levelNamesFlag = false;
  std::vector<ROOM_LIST_ENTRY> roomList;
  int roomListMode = 0;
  int tableNO = 0;
  int playerCountOverride = -1;    // >= 0: the count written instead of players.size()
  int roomListHeadCountOverride = -1;
};

inline Bytes MakeEnterData(const EnterData& data) {
  ROOM_INFO room = data.room;
  room.nHasLevelNames = data.levelNamesFlag ? 1 : 0;
  room.nRoomListCount = static_cast<int32_t>(data.roomList.size());
  TABLE_INFO table = {};
  table.nTableNO = data.tableNO;
  table.nPlayerCount = data.playerCountOverride >= 0 ? data.playerCountOverride
                                                     : static_cast<int32_t>(data.players.size());
  table.nLookOnCount = static_cast<int32_t>(data.lookOns.size());
  Bytes bytes;
  Append(bytes, room);
  Append(bytes, table);
  for (const PLAYER_INFO& player : data.players) Append(bytes, player);
  for (const PLAYER_INFO& lookOn : data.lookOns) Append(bytes, lookOn);
  char names[ENTER_LEVEL_NAMES_SIZE] = {};
  PutText(names, data.levelNames);
  bytes.insert(bytes.end(), names, names + sizeof(names));
  if (!data.roomList.empty()) {
    ROOM_LIST_HEAD head = {};
    head.nCount = data.roomListHeadCountOverride >= 0 ? data.roomListHeadCountOverride
                                                      : static_cast<int32_t>(data.roomList.size());
    head.nMode = data.roomListMode;
    Append(bytes, head);
    for (const ROOM_LIST_ENTRY& entry : data.roomList) Append(bytes, entry);
  }
  return bytes;
}

inline SERVER_PLAYER_INFO MakeServerPlayer(int userID, int chair, const std::string& name) {
  SERVER_PLAYER_INFO server = {};
  server.nUserID = userID;
  server.nChairNO = chair;
  PutText(server.szUserName, name);
  return server;
}

// A table list of the server: a head of headSize bytes whose words are given by offset,
// then the records.
inline Bytes MakeTableList(int headSize, const std::vector<std::pair<int, int32_t>>& headWords,
                           const std::vector<SERVER_PLAYER_INFO>& records) {
  Bytes bytes(headSize, 0);
  for (const auto& [offset, value] : headWords) std::memcpy(bytes.data() + offset, &value, sizeof(value));
  for (const SERVER_PLAYER_INFO& record : records) Append(bytes, record);
  return bytes;
}

// A hand-start block with the given words set (word number, value) and the own hand.
inline HAND_START MakeHandStart(const std::vector<std::pair<int, int32_t>>& words, const std::vector<int>& hand = {}) {
  HAND_START start = {};
  for (const auto& [word, value] : words) start.nWords[word] = value;
  for (int i = 0; i < HAND_TILE_IDS; ++i) start.nOwnHand[i] = i < static_cast<int>(hand.size()) ? hand[i] : -1;
  return start;
}

inline Bytes BytesOf(const void* record, size_t size) {
  const auto* raw = static_cast<const BYTE*>(record);
  return Bytes(raw, raw + size);
}

// The hall's match enter data: the room record at the head of its 572-byte room part (the
// notice-download period in seconds at byte 288), the table record, the own record, the match.
inline Bytes MakeMatchEnterData(const ROOM_INFO& room, int noticePeriod, const TABLE_INFO& table,
                                const PLAYER_INFO& own, const MATCH_INFO& match) {
  ROOM_INFO head = room;
  head.nNoticePeriod = noticePeriod;
  Bytes bytes(ENTER_MATCH_ROOM_PART_SIZE, 0);
  std::memcpy(bytes.data(), &head, sizeof(head));
  Append(bytes, table);
  Append(bytes, own);
  Append(bytes, match);
  return bytes;
}

inline void PutWordAt(Bytes& bytes, size_t offset, int32_t value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

// The hall's player-left block (16 bytes, kind 6): hall window, user, table, chair.
inline Bytes MakePlayerLeft(uint32_t hallWnd, int userID, int tableNO, int chair) {
  Bytes bytes(16, 0);
  PutWordAt(bytes, 0, static_cast<int32_t>(hallWnd));
  PutWordAt(bytes, 4, userID);
  PutWordAt(bytes, 8, tableNO);
  PutWordAt(bytes, 12, chair);
  return bytes;
}

// The hall's sign answer (272 bytes, kind 14): the user the sign belongs to, the sign text
// (256 bytes from byte 8) and the request id echoed at byte 268.
inline Bytes MakeHallSignAnswer(int userID, const std::string& sign, uint32_t requestID) {
  Bytes bytes(272, 0);
  PutWordAt(bytes, 0, userID);
  std::memcpy(bytes.data() + 8, sign.data(), sign.size() < 255 ? sign.size() : 255);
  PutWordAt(bytes, 268, static_cast<int32_t>(requestID));
  return bytes;
}

}  // namespace fixtures
