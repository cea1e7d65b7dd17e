// The server's blocks about the game at the table, in the server's byte layouts:
// the enter reply, the hand-start block, the whole running table (which begins with the
// hand-start block), the hand-end block and this game's tile-information block.
//
// Where the tiles sit in HAND_START. The block is sent to each client on its own and holds
// one hand, the client's own: 4 per-chair tile counts at 6,708 (one word per chair of a
// four-chair table), then the own hand's 14 tile ids at 6,724 (-1 in empty places), then the
// 36 flower ids of each of the 4 chairs at 6,780 and their 4 counts at 7,356. The ranges meet
// exactly (6,708 + 16 = 6,724; 6,724 + 56 = 6,780; 6,780 + 576 = 7,356), so the per-chair
// words are 4, not 8, and the hand list is 14 ids: a 32-entry reading of the list would run
// into chair 0's flowers. The table view builds its 32-place rows from the 14 ids, -1 after.
// The other chairs' hands are never sent before the hand end; HAND_END holds all of them.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int TABLE_CHAIRS = 4;          // chairs of the per-chair ranges in HAND_START
constexpr int HAND_TILE_IDS = 14;        // tile ids of one hand
constexpr int FLOWERS_PER_CHAIR = 36;

struct ENTER_REPLY {  // 1,096 bytes, reply 210200
  int32_t nWords0[5];
  uint32_t dwChairFlags[8];  // words 5-12; bit 1: the chair is ready
  int32_t nWord13;
  int32_t nIdleLimit;        // word 14
  uint8_t reserved60[1036];
};
static_assert(sizeof(ENTER_REPLY) == 1096);
static_assert(offsetof(ENTER_REPLY, dwChairFlags) == 20 && offsetof(ENTER_REPLY, nIdleLimit) == 56);
constexpr uint32_t CHAIR_FLAG_READY = 1u << 1;

// Word numbers of HAND_START (word n is at byte 4n).
enum HandStartWord : int {
  HS_HAND_NO = 8,
  HS_BASE_SILVER = 9,
  HS_BASE_SCORE = 10,
  HS_BANKER_CHAIR = 11,
  HS_WORD12 = 12,
  HS_CURRENT_CHAIR = 13,
  HS_START_FLAGS = 14,   // bit 0 a hand is running, bit 8 the chair on turn must throw
  HS_TURN_FLAGS = 15,
  HS_THROW_SECS = 18,
  HS_WORD19 = 19,
  HS_SILVER_GAME = 21,
  HS_WORD22 = 22,
  HS_DICE = 23,          // 23-26
  HS_QUICK_PASS = 27,
  HS_CHI_ALLOWED = 28,
  HS_AN_GANG_SHOWN = 29,
  HS_JOKER_SORT = 30,
  HS_SUBSTITUTE_KEPT = 31,
  HS_WALL_START = 32,
  HS_INDICATOR_WALL_POS = 33,
  HS_JOKER1 = 34,
  HS_JOKER2 = 35,
  HS_INDICATOR_TILE = 36,
  HS_WALL_DRAWN = 37,
  HS_WALL_END = 38,
  HS_CLAIM_SECS = 39,
  HS_WORD40 = 40,
  HS_WORD_COUNT = 41,
};

struct HAND_START {  // 7,688 bytes, notification 211040
  int32_t nWords[HS_WORD_COUNT];
  uint8_t reserved164[6544];
  int32_t nChairTileCounts[TABLE_CHAIRS];
  int32_t nOwnHand[HAND_TILE_IDS];
  int32_t nFlowers[TABLE_CHAIRS][FLOWERS_PER_CHAIR];
  int32_t nFlowerCounts[TABLE_CHAIRS];
  uint8_t reserved7372[316];
};
static_assert(sizeof(HAND_START) == 7688);
static_assert(offsetof(HAND_START, nChairTileCounts) == 6708 && offsetof(HAND_START, nOwnHand) == 6724);
static_assert(offsetof(HAND_START, nFlowers) == 6780 && offsetof(HAND_START, nFlowerCounts) == 7356);

// The whole running table (23,656 bytes, replies 210210/210220, notification 211160): the
// hand-start block, then the table's tiles (sets, discards, flowers per chair).
struct TABLE_GAME_DATA {
  HAND_START handStart;
  uint8_t tableTiles[4032];  // 7,688: start of the table tiles
  int32_t nFlowers[TABLE_CHAIRS][FLOWERS_PER_CHAIR];
  int32_t nFlowerCounts[TABLE_CHAIRS];
  uint8_t reserved12312[11296];
  int32_t nTailWords[4];     // -1 until the server says otherwise
  uint8_t reserved23624[32];
};
static_assert(sizeof(TABLE_GAME_DATA) == 23656);
static_assert(offsetof(TABLE_GAME_DATA, tableTiles) == 7688 && offsetof(TABLE_GAME_DATA, nFlowers) == 11720);
static_assert(offsetof(TABLE_GAME_DATA, nFlowerCounts) == 12296 && offsetof(TABLE_GAME_DATA, nTailWords) == 23608);

constexpr int HAND_END_CHAIRS = 8;
struct HAND_END {  // 4,496 bytes, notification 211080
  int32_t nWords[176];  // word 0: flag bits 1, 24, 25, 26; word 134: the winning chair
  int32_t nHands[HAND_END_CHAIRS][HAND_TILE_IDS];
  uint8_t reserved1152[3344];
};
static_assert(sizeof(HAND_END) == 4496);
static_assert(offsetof(HAND_END, nHands) == 704);
constexpr int HE_WORD134 = 134;

// This game's tile information (the ready-hand hint block, 10,812 bytes).
struct CARDS_INFO {
  uint8_t bytes[10808];
  int32_t nLastWord;  // when -1 to 37: also the tile count
};
static_assert(sizeof(CARDS_INFO) == 10812);
static_assert(offsetof(CARDS_INFO, nLastWord) == 10808);
