// The player records in the layouts of the hall, the server and the replay files.
// Little-endian 32-bit words and zero-terminated GBK texts in fixed buffers (a text from
// outside may fill its buffer without a terminator: read texts through RecordText).
// Fields not named are carried along unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

// The hall's and the application's player record (320 bytes); also the block of the hall's
// looker-on message.
struct PLAYER_INFO {
  int32_t nUserID;          // 0: empty slot
  uint32_t dwFlags;         // bit 0 member, bit 12 privileged chatter
  int32_t nState;           // 12: left out of the enter data's chairs under room config bit 6
  uint8_t reserved12[8];
  char szUserName[32];
  char szSecondName[16];    // shown as "%s[%s]" after the name when not empty
  int32_t nSex;             // 1 female, 0 male
  int32_t nCarried;         // a word of the server's record, carried along
  int32_t nCharacterID;     // clothes
  int32_t nSilver;
  int32_t nLevelID;
  char szLevelName[16];
  int32_t nScore;
  int32_t nExperience;      // online time in minutes
  int32_t nDisconnections;
  int32_t nNetSpeed;
  int32_t nWins;
  int32_t nLosses;
  int32_t nDraws;
  int32_t nGames;
  int32_t nOnlineSeconds;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nLookOn;          // nonzero for a looker-on
  uint8_t reserved152[12];
  int32_t nRefuseFlag;      // nonzero: requests to see this user's hand are refused unasked
  uint8_t reserved168[152];
};
static_assert(sizeof(PLAYER_INFO) == 320);
static_assert(offsetof(PLAYER_INFO, dwFlags) == 4 && offsetof(PLAYER_INFO, nState) == 8);
static_assert(offsetof(PLAYER_INFO, szUserName) == 20 && offsetof(PLAYER_INFO, szSecondName) == 52);
static_assert(offsetof(PLAYER_INFO, nSex) == 68 && offsetof(PLAYER_INFO, nCarried) == 72);
static_assert(offsetof(PLAYER_INFO, nCharacterID) == 76 && offsetof(PLAYER_INFO, nSilver) == 80);
static_assert(offsetof(PLAYER_INFO, nLevelID) == 84 && offsetof(PLAYER_INFO, szLevelName) == 88);
static_assert(offsetof(PLAYER_INFO, nScore) == 104 && offsetof(PLAYER_INFO, nExperience) == 108);
static_assert(offsetof(PLAYER_INFO, nDisconnections) == 112 && offsetof(PLAYER_INFO, nNetSpeed) == 116);
static_assert(offsetof(PLAYER_INFO, nWins) == 120 && offsetof(PLAYER_INFO, nGames) == 132);
static_assert(offsetof(PLAYER_INFO, nOnlineSeconds) == 136 && offsetof(PLAYER_INFO, nTableNO) == 140);
static_assert(offsetof(PLAYER_INFO, nChairNO) == 144 && offsetof(PLAYER_INFO, nLookOn) == 148);
static_assert(offsetof(PLAYER_INFO, nRefuseFlag) == 164);

// The server's player record (136 bytes): what the enter request carries, what a player's
// arrival (211011) brings and what the table lists hold, one after the other.
// Its size: the conversion table names 120 bytes, but every block that holds these records
// steps by 136 (the player list of reply 210210, notification 211028's 64 + 136 n bytes, the
// 136-byte player part of the enter request, the 136-byte body of 211011). So the record is
// 136 bytes: the 120 named ones and 16 more, carried unread and written as zero.
struct SERVER_PLAYER_INFO {
  int32_t nUserID;
  uint32_t dwFlags;
  int32_t nState;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nSex;
  int32_t nCarried;
  int32_t nNetSpeed;
  int32_t nCharacterID;
  char szUserName[32];
  char szSecondName[16];
  int32_t nSilver;
  int32_t nLevelID;
  int32_t nScore;
  int32_t nDisconnections;
  int32_t nWins;
  int32_t nLosses;
  int32_t nDraws;
  int32_t nGames;
  int32_t nOnlineSeconds;
  uint8_t reserved120[16];
};
static_assert(sizeof(SERVER_PLAYER_INFO) == 136);
static_assert(offsetof(SERVER_PLAYER_INFO, nTableNO) == 12 && offsetof(SERVER_PLAYER_INFO, nChairNO) == 16);
static_assert(offsetof(SERVER_PLAYER_INFO, nSex) == 20 && offsetof(SERVER_PLAYER_INFO, nNetSpeed) == 28);
static_assert(offsetof(SERVER_PLAYER_INFO, nCharacterID) == 32 && offsetof(SERVER_PLAYER_INFO, szUserName) == 36);
static_assert(offsetof(SERVER_PLAYER_INFO, szSecondName) == 68 && offsetof(SERVER_PLAYER_INFO, nSilver) == 84);
static_assert(offsetof(SERVER_PLAYER_INFO, nLevelID) == 88 && offsetof(SERVER_PLAYER_INFO, nScore) == 92);
static_assert(offsetof(SERVER_PLAYER_INFO, nDisconnections) == 96 && offsetof(SERVER_PLAYER_INFO, nWins) == 100);
static_assert(offsetof(SERVER_PLAYER_INFO, nOnlineSeconds) == 116);

// The second player layout (192 bytes): the game player record of a recording, which
// UnpackPlayerInfoEx reads back. It carries the level name and no table number.
struct PLAYER_INFO_EX {
  int32_t nUserID;
  uint32_t dwFlags;
  int32_t nState;
  int32_t nChairNO;
  int32_t nSex;
  int32_t nCarried;
  int32_t nCharacterID;
  char szUserName[32];
  char szSecondName[16];
  int32_t nSilver;
  int32_t nLevelID;
  char szLevelName[16];
  int32_t nScore;
  int32_t nDisconnections;
  int32_t nWins;
  int32_t nLosses;
  int32_t nDraws;
  int32_t nGames;
  int32_t nOnlineSeconds;
  uint8_t reserved128[64];
};
static_assert(sizeof(PLAYER_INFO_EX) == 192);
static_assert(offsetof(PLAYER_INFO_EX, nChairNO) == 12 && offsetof(PLAYER_INFO_EX, nCharacterID) == 24);
static_assert(offsetof(PLAYER_INFO_EX, szUserName) == 28 && offsetof(PLAYER_INFO_EX, szSecondName) == 60);
static_assert(offsetof(PLAYER_INFO_EX, nSilver) == 76 && offsetof(PLAYER_INFO_EX, szLevelName) == 84);
static_assert(offsetof(PLAYER_INFO_EX, nScore) == 100 && offsetof(PLAYER_INFO_EX, nWins) == 108);
static_assert(offsetof(PLAYER_INFO_EX, nOnlineSeconds) == 124);

// One entry of the last-record file (56 bytes) and the file itself (448 bytes: 8 entries,
// ordered relative to the own chair).
struct LAST_RECORD_ENTRY {
  int32_t nUserID;
  uint32_t dwFlags;
  char szUserName[32];
  char szSecondName[16];
};
static_assert(sizeof(LAST_RECORD_ENTRY) == 56);
static_assert(offsetof(LAST_RECORD_ENTRY, szUserName) == 8 && offsetof(LAST_RECORD_ENTRY, szSecondName) == 40);

struct LAST_RECORD_FILE {
  LAST_RECORD_ENTRY entries[8];
};
static_assert(sizeof(LAST_RECORD_FILE) == 448);
