// The match records: the match table, its players, the match description, the match state
// and the rank list; and the 432-byte result of the last hand.
#pragma once

#include <cstddef>
#include <cstdint>

struct MATCH_TABLE_HEAD {  // 244 bytes, followed by nPlayerCount MATCH_PLAYER records
  int32_t nRoomID;
  int32_t nMatchID;
  int32_t nTableNO;
  int32_t nPlayerCount;
  uint8_t reserved16[124];
  int32_t nUploadFlag;  // nonzero: saved recordings are also uploaded
  uint8_t reserved144[100];
};
static_assert(sizeof(MATCH_TABLE_HEAD) == 244);
static_assert(offsetof(MATCH_TABLE_HEAD, nPlayerCount) == 12 && offsetof(MATCH_TABLE_HEAD, nUploadFlag) == 140);

struct MATCH_PLAYER {  // 288 bytes
  int32_t nUserID;
  uint32_t dwFlags;
  int32_t nSex;
  int32_t nCarried;
  int32_t nCharacterID;
  char szUserName[32];
  char szSecondName[16];
  uint8_t reserved68[20];
  int32_t nGradeShown;
  uint8_t reserved92[4];
  int32_t nGrade;
  uint8_t reserved100[88];
  int32_t nScore;
  int32_t nSilver;
  int32_t nWins;
  int32_t nLosses;
  int32_t nDraws;
  int32_t nGames;
  int32_t nDisconnections;
  int32_t nOnlineSeconds;
  uint8_t reserved220[44];
  int32_t nStateWord9;  // a copy of word 9 of the match state block
  uint8_t reserved268[20];
};
static_assert(sizeof(MATCH_PLAYER) == 288);
static_assert(offsetof(MATCH_PLAYER, nCharacterID) == 16 && offsetof(MATCH_PLAYER, szUserName) == 20);
static_assert(offsetof(MATCH_PLAYER, szSecondName) == 52 && offsetof(MATCH_PLAYER, nGradeShown) == 88);
static_assert(offsetof(MATCH_PLAYER, nGrade) == 96 && offsetof(MATCH_PLAYER, nScore) == 188);
static_assert(offsetof(MATCH_PLAYER, nSilver) == 192 && offsetof(MATCH_PLAYER, nWins) == 196);
static_assert(offsetof(MATCH_PLAYER, nGames) == 208 && offsetof(MATCH_PLAYER, nDisconnections) == 212);
static_assert(offsetof(MATCH_PLAYER, nOnlineSeconds) == 216 && offsetof(MATCH_PLAYER, nStateWord9) == 264);

struct MATCH_INFO {  // 1,480 bytes
  uint8_t reserved0[72];
  char szMatchName[128];  // the window title in match mode
  char szMatchText[256];  // read by the match boards
  uint8_t reserved456[1024];
};
static_assert(sizeof(MATCH_INFO) == 1480);
static_assert(offsetof(MATCH_INFO, szMatchName) == 72 && offsetof(MATCH_INFO, szMatchText) == 200);

// The match state block of the table log-on reply: 16 words, and one more word beside it.
struct MATCH_STATE {
  int32_t nWords[16];  // word 2: the phase (below 500 waiting, 500 begun, 600 over)
};
static_assert(sizeof(MATCH_STATE) == 64);
constexpr int MATCH_PHASE_WORD = 2;

// The rank list: a 24-byte head and up to 100 entries of 64 bytes (notification body
// 24 + 64 n bytes).
struct MATCH_RANK_HEAD {
  int32_t nWord0;
  int32_t nCount;
  int32_t nLeadingCount;
  uint8_t reserved12[8];
  int32_t nLeadingFlag;
};
static_assert(sizeof(MATCH_RANK_HEAD) == 24);
static_assert(offsetof(MATCH_RANK_HEAD, nLeadingCount) == 8 && offsetof(MATCH_RANK_HEAD, nLeadingFlag) == 20);

struct MATCH_RANK_ENTRY {
  int32_t nUserID;
  uint8_t reserved4[8];
  int32_t nSortKey;
  uint8_t reserved16[48];
};
static_assert(sizeof(MATCH_RANK_ENTRY) == 64);
static_assert(offsetof(MATCH_RANK_ENTRY, nSortKey) == 12);
constexpr int MATCH_RANK_MAX_ENTRIES = 100;

// The result of the last hand; its fields belong to the result handlers.
struct GAME_RESULT {
  uint8_t bytes[432];
};
static_assert(sizeof(GAME_RESULT) == 432);
