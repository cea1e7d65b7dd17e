// The room, table and room-list records of the hall and the server, and the hall's
// room-change block. Little-endian words, zero-terminated GBK texts in fixed buffers.
#pragma once

#include <cstddef>
#include <cstdint>

// Bits of the room option word.
constexpr uint32_t ROOM_OPTION_SILVER = 1u << 2;       // silver room (else points)
constexpr uint32_t ROOM_OPTION_NO_LEAVING = 1u << 14;  // no leaving during a hand
// Bits of the room configuration word.
constexpr uint32_t ROOM_CONFIG_BIT1 = 1u << 1;      // leaving is not put to the others; no chair filter
constexpr uint32_t ROOM_CONFIG_BIT3 = 1u << 3;      // other players' identities are hidden
constexpr uint32_t ROOM_CONFIG_BIT6 = 1u << 6;      // chair filter; long enter request
constexpr uint32_t ROOM_CONFIG_BIT7 = 1u << 7;
constexpr uint32_t ROOM_CONFIG_SAFE_BOX = 1u << 24;  // the safe box may be used

struct ROOM_INFO {  // 444 bytes
  int32_t nRoomID;
  uint8_t reserved4[8];
  int32_t nNoticeNumber;
  uint32_t dwRoomOption;
  char szRoomName[64];     // first name text (site name)
  char szWebHost[64];      // host of the web pages
  char szNoticeHost[64];   // host of the match notice file
  char szRoomName2[64];    // second name text (room name)
  int32_t nHallID;
  uint8_t reserved280[8];
  int32_t nNoticePeriod;   // match enter data only: notice download period in seconds
  uint32_t dwRoomConfig;
  int32_t nRoomNumberA;    // sent in the table log-on request
  uint8_t reserved300[4];
  int32_t nRoomNumberB;    // sent in the enter, log-on and match-begin requests
  uint32_t dwAppFlags;
  uint8_t reserved312[8];
  int32_t nHasLevelNames;  // nonzero: the enter data carries level names
  uint8_t reserved324[4];
  int32_t nRoomListCount;
  uint8_t reserved332[112];
};
static_assert(sizeof(ROOM_INFO) == 444);
static_assert(offsetof(ROOM_INFO, nNoticeNumber) == 12 && offsetof(ROOM_INFO, dwRoomOption) == 16);
static_assert(offsetof(ROOM_INFO, szRoomName) == 20 && offsetof(ROOM_INFO, szWebHost) == 84);
static_assert(offsetof(ROOM_INFO, szNoticeHost) == 148 && offsetof(ROOM_INFO, szRoomName2) == 212);
static_assert(offsetof(ROOM_INFO, nHallID) == 276 && offsetof(ROOM_INFO, nNoticePeriod) == 288);
static_assert(offsetof(ROOM_INFO, dwRoomConfig) == 292 && offsetof(ROOM_INFO, nRoomNumberA) == 296);
static_assert(offsetof(ROOM_INFO, nRoomNumberB) == 304 && offsetof(ROOM_INFO, dwAppFlags) == 308);
static_assert(offsetof(ROOM_INFO, nHasLevelNames) == 320 && offsetof(ROOM_INFO, nRoomListCount) == 328);

struct TABLE_INFO {  // 176 bytes
  int32_t nTableNO;
  uint8_t reserved4[4];
  int32_t nPlayerCount;
  int32_t nLookOnCount;
  uint8_t reserved16[160];
};
static_assert(sizeof(TABLE_INFO) == 176);
static_assert(offsetof(TABLE_INFO, nPlayerCount) == 8 && offsetof(TABLE_INFO, nLookOnCount) == 12);

struct ROOM_LIST_HEAD {  // 128 bytes
  uint8_t reserved0[8];
  int32_t nCount;  // must equal the room record's room-list count
  int32_t nMode;   // 0 by score, 1 by silver, other: any neighbour
  uint8_t reserved16[112];
};
static_assert(sizeof(ROOM_LIST_HEAD) == 128);
static_assert(offsetof(ROOM_LIST_HEAD, nCount) == 8 && offsetof(ROOM_LIST_HEAD, nMode) == 12);

struct ROOM_LIST_ENTRY {  // 64 bytes; ranges are (low, high]
  int32_t nRoomID;
  int32_t nSilverLow;
  int32_t nSilverHigh;
  int32_t nScoreLow;
  int32_t nScoreHigh;
  uint8_t reserved20[44];
};
static_assert(sizeof(ROOM_LIST_ENTRY) == 64);
static_assert(offsetof(ROOM_LIST_ENTRY, nSilverLow) == 4 && offsetof(ROOM_LIST_ENTRY, nScoreHigh) == 16);

// Sent to the hall (enciphered, WM_COPYDATA kind 15) to move to another room.
struct HALL_CHANGE_ROOM {  // 160 bytes
  int32_t nRoomListMode;
  int32_t nUserID;
  int32_t nGameID;
  int32_t nHallRoomID;  // the current room as the hall knows it
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nTargetRoomID;
  uint8_t reserved28[132];
};
static_assert(sizeof(HALL_CHANGE_ROOM) == 160);
static_assert(offsetof(HALL_CHANGE_ROOM, nHallRoomID) == 12 && offsetof(HALL_CHANGE_ROOM, nTargetRoomID) == 24);

// Layout of the hall's game enter data: ROOM_INFO, TABLE_INFO, the players, the lookers-on,
// the level-name list, then (when the room-list count N > 0) ROOM_LIST_HEAD and N entries.
constexpr int ENTER_LEVEL_NAMES_SIZE = 360;
// The hall's match enter data: a 572-byte room part (ROOM_INFO first), TABLE_INFO, the own
// PLAYER_INFO and MATCH_INFO.
constexpr int ENTER_MATCH_ROOM_PART_SIZE = 572;
