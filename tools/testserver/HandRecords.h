// The hand-start block (push 211040) and the ready-hand hints block (reply and push 400012).
// Fixed-width little-endian words; the sizes and offsets are the protocol's. Fields the client
// never reads stay zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testserver {

constexpr int kHandTiles = 14;  // the most a hand holds concealed

// 7,688 bytes, one per recipient: it carries that recipient's own tiles.
struct HAND_START {
  int32_t nReserved0[8] = {};
  int32_t nHandNo = 0;            // 1, 2, ... per table
  int32_t nBaseSilver = 0;
  int32_t nBaseScore = 0;
  int32_t nBanker = 0;
  int32_t nReserved12 = 0;
  int32_t nChairOnTurn = 0;
  uint32_t dwStartFlags = 0;      // kHandRunning | kMustThrow at a hand's start
  uint32_t dwTurnFlags = 0;       // the banker's own-turn flags (0x08: its 14 tiles win)
  int32_t nReserved16[2] = {};
  int32_t nThrowSeconds = 0;
  int32_t nReserved19[2] = {};
  int32_t bSilverGame = 0;
  int32_t nReserved22 = 0;
  int32_t nDice[4] = {};          // the client throws dice 0 and 1 unless 2 and 3 are set
  int32_t bQuickPass = 0;
  int32_t bChiAllowed = 0;        // never: this game plays without chi
  int32_t bShowConcealedGang = 0;
  int32_t bJokerSort = 0;
  int32_t bSubstituteKeepsCode = 0;
  int32_t nWallStart = 0;         // the wall position of the first tile dealt
  int32_t nIndicatorPos = -1;     // none; 0 would make the back draws skip position 0
  int32_t nJokers[2] = {-1, -1};
  int32_t nIndicatorTile = -1;
  int32_t nBackDraws = 0;
  int32_t nWallEnd = 0;           // the next front position: hiding of drawn tiles stops there
  int32_t nClaimSeconds = 0;
  int32_t nReserved40[1637] = {};
  int32_t nTileCounts[4] = {};    // concealed tiles per chair
  int32_t nOwnTiles[kHandTiles] = {};  // the recipient's hand; the banker's caught tile first
  int32_t nFlowers[4][36] = {};   // none in this game: all -1, which also ends the list above
  int32_t nFlowerCounts[4] = {};
  int32_t nReserved1843[4] = {};
  int32_t bDeclareOffer = 0;      // the banker may declare a ready hand at once
  int32_t nReserved1848[56] = {};
  int32_t nDeclareCandidates[kHandTiles] = {};
  int32_t nReserved1918[4] = {};
};
static_assert(sizeof(HAND_START) == 7688);
static_assert(offsetof(HAND_START, nHandNo) == 32);
static_assert(offsetof(HAND_START, nBanker) == 44);
static_assert(offsetof(HAND_START, nChairOnTurn) == 52);
static_assert(offsetof(HAND_START, dwStartFlags) == 56);
static_assert(offsetof(HAND_START, dwTurnFlags) == 60);
static_assert(offsetof(HAND_START, nThrowSeconds) == 72);
static_assert(offsetof(HAND_START, bSilverGame) == 84);
static_assert(offsetof(HAND_START, nDice) == 92);
static_assert(offsetof(HAND_START, bQuickPass) == 108);
static_assert(offsetof(HAND_START, bChiAllowed) == 112);
static_assert(offsetof(HAND_START, nWallStart) == 128);
static_assert(offsetof(HAND_START, nIndicatorPos) == 132);
static_assert(offsetof(HAND_START, nIndicatorTile) == 144);
static_assert(offsetof(HAND_START, nWallEnd) == 152);
static_assert(offsetof(HAND_START, nClaimSeconds) == 156);
static_assert(offsetof(HAND_START, nTileCounts) == 6708);
static_assert(offsetof(HAND_START, nOwnTiles) == 6724);
static_assert(offsetof(HAND_START, nFlowers) == 6780);
static_assert(offsetof(HAND_START, nFlowerCounts) == 7356);
static_assert(offsetof(HAND_START, bDeclareOffer) == 7388);
static_assert(offsetof(HAND_START, nDeclareCandidates) == 7616);

constexpr uint32_t kStartHandRunning = 0x1;
constexpr uint32_t kStartMustThrow = 0x100;  // the chair on turn holds 14 tiles

// 10,812 bytes: per candidate throw, the codes that then complete the hand.
struct TING_INFO {
  int32_t nCandidates[kHandTiles] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  int32_t nWaitCodes[kHandTiles][64] = {};
  int32_t nRemain[kHandTiles][64] = {};
  int32_t nMultiple[kHandTiles][64] = {};
  int32_t nCandidateCount = 0;
};
static_assert(sizeof(TING_INFO) == 10812);
static_assert(offsetof(TING_INFO, nWaitCodes) == 56);
static_assert(offsetof(TING_INFO, nRemain) == 3640);
static_assert(offsetof(TING_INFO, nMultiple) == 7224);
static_assert(offsetof(TING_INFO, nCandidateCount) == 10808);

}  // namespace testserver
