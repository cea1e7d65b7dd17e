// Bodies of the mahjong table's requests, built by the table view and sent by the mahjong
// connection, and the sizes of the replies its senders copy out. Same wire rules as
// RequestRecords.h: little-endian words, zero-filled.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/RequestRecords.h"

enum : int32_t {
  GR_MJ_THROW_CARDS = 222080,
  GR_MJ_CATCH_CARD = 229000,
  GR_MJ_PASS = 229005,
  GR_MJ_CLAIM_PENG = 229010,
  GR_MJ_CLAIM_GANG = 229015,
  GR_MJ_CLAIM_CHI = 229020,
  GR_MJ_PENG = 229025,
  GR_MJ_CHI = 229030,
  GR_MJ_MN_GANG = 229045,
  GR_MJ_AN_GANG = 229047,
  GR_MJ_PN_GANG = 229049,
  GR_MJ_HUA = 229060,
  GR_MJ_HU = 229080,
  GR_MJ_GAME_MSG = 229510,
  GR_MJ_ASK_SEE_CARDS = 229550,
  // This game's requests.
  GR_QUERY_ACTIVITY = 400001,
  GR_THROW_CARDS = 400009,
  GR_GET_CARDS_INFO = 400012,
};

constexpr int THROW_CARDS_HEAD_SIZE = 104;
constexpr int THROW_CARDS_MAX_TILES = 64;
// Only the head and the n tile ids in use are sent.
struct THROW_CARDS {
  REQ_TABLE_USER head;
  int32_t nWord16;  // 0
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nUserID;
  char szMachineID[48];
  int32_t nWord80;  // 1
  uint8_t reserved84[16];
  int32_t nCardCount;
  int32_t nCardIDs[THROW_CARDS_MAX_TILES];
};
static_assert(sizeof(THROW_CARDS) == 360);
static_assert(offsetof(THROW_CARDS, nTableNO) == 20 && offsetof(THROW_CARDS, szMachineID) == 32);
static_assert(offsetof(THROW_CARDS, nWord80) == 80 && offsetof(THROW_CARDS, nCardCount) == 100);
static_assert(offsetof(THROW_CARDS, nCardIDs) == THROW_CARDS_HEAD_SIZE);

// Claims and melds (229010 - 229049); the meld notifications carry the same layout.
struct MELD_CARDS {
  REQ_TABLE_USER head;
  int32_t nSourceChair;
  int32_t nCardID;
  int32_t nOtherIDs[3];
  int32_t nGangKind;  // 1 on a discard, 2 added to an exposed peng, else 0
  uint8_t reserved40[24];
};
static_assert(sizeof(MELD_CARDS) == 64);
static_assert(offsetof(MELD_CARDS, nSourceChair) == 16 && offsetof(MELD_CARDS, nCardID) == 20);
static_assert(offsetof(MELD_CARDS, nOtherIDs) == 24 && offsetof(MELD_CARDS, nGangKind) == 36);

struct HU_CARD {  // 229080
  REQ_TABLE_USER head;
  int32_t nSourceChair;
  int32_t nCardID;
  int32_t nKind;      // 1 on a discard, 2 self-drawn, 4 robbing an added gang
  int32_t nGangKind;  // the robbed gang's kind (kind 4 only)
  uint8_t reserved32[16];
};
static_assert(sizeof(HU_CARD) == 48);
static_assert(offsetof(HU_CARD, nKind) == 24 && offsetof(HU_CARD, nGangKind) == 28);

struct PASS_CARD {  // 229005
  REQ_TABLE_USER head;
  int32_t nSourceChair;
  int32_t nCardID;
  uint8_t reserved24[16];
};
static_assert(sizeof(PASS_CARD) == 40);

struct CATCH_CARD {  // 229000
  REQ_TABLE_USER head;
  int32_t nWord16;
  int32_t nTableNO;
  int32_t nChairNO;
  int32_t nUserID;
  uint8_t reserved32[64];
};
static_assert(sizeof(CATCH_CARD) == 96);
static_assert(offsetof(CATCH_CARD, nTableNO) == 20 && offsetof(CATCH_CARD, nUserID) == 28);

struct HUA_CARD {  // 229060
  REQ_TABLE_USER head;
  int32_t nCardID;
  uint8_t reserved20[24];
};
static_assert(sizeof(HUA_CARD) == 44);

// 229510 and notification 229500: the head, then nDataLen bytes.
struct GAME_MSG_HEAD {
  int32_t nRoomID;
  int32_t nUserID;
  int32_t nMsgID;
  int32_t nWord12;
  int32_t nDataLen;
};
static_assert(sizeof(GAME_MSG_HEAD) == 20);
static_assert(offsetof(GAME_MSG_HEAD, nMsgID) == 8 && offsetof(GAME_MSG_HEAD, nDataLen) == 16);

// Reply blocks copied out by the senders, as far as the reply reaches (the rest zeroed).
constexpr int MJ_CAUGHT_CARD_SIZE = 32;    // catch, flower and gang replies
constexpr int MJ_CLAIM_GANG_REPLY_SIZE = 48;
constexpr int MJ_CAUGHT_CARD_EX_SIZE = 10216;  // this game's block when word 3 has bit 0x40
constexpr uint32_t MJ_CAUGHT_EX_FLAG = 0x40;
constexpr int MJ_PENG_REPLY_EX_SIZE = 1628;
