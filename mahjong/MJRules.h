// Tile arithmetic of the mahjong table: tile ids, shapes, values and codes, count tables,
// the claim tests (peng, gang, chi) and the back-of-wall index. Free functions on plain
// integers and caller-owned arrays; nothing is allocated and no state is kept between calls.
//
// Tile ids 0-151 are physical tiles; the four copies of a tile are interleaved (ids 0-8 are
// the first copy of values 1-9 of the first suit, ids 9-17 the second copy, ...). A negative
// id is an empty place in a list. Ids whose code falls outside the count table (the view's
// back marker 200, any id above 151) are treated as empty by every list and count operation,
// so a hostile id can never index past a count table.
#pragma once

#include "port/win32_types.h"

// Rule flags read by the library (the table view's rule word); other bits are ignored.
constexpr DWORD MJ_RULE_USE_JOKER = 0x1;        // jokers are in play
constexpr DWORD MJ_RULE_SUBSTITUTE = 0x4;       // the substitute tile plays joker 1's face in runs
constexpr DWORD MJ_RULE_JOKER_CLAIMABLE = 0x8;  // a thrown joker may be claimed
constexpr DWORD MJ_RULE_HONOR_CHI = 0x20;       // chi with three different honours of one group
constexpr DWORD MJ_RULE_NO_CHI = 0x100;         // chi is never possible

// Results of the claim tests: the per-chair action flag values.
constexpr int MJ_FLAG_PENG = 0x01;
constexpr int MJ_FLAG_GANG = 0x02;
constexpr int MJ_FLAG_CHI = 0x04;

constexpr int MJ_COUNT_SLOTS = 64;     // entries of a count table, indexed by tile code
constexpr int MJ_TILE_ID_COUNT = 152;  // ids 0-151
constexpr int MJ_INVALID_CODE = -10;   // code of an id outside the tile set

// The replaceable callbacks. Every library function reads them at each use, so a variant with
// other tiles plugs in here; nothing in the client replaces them.
struct MJRuleFuncs {
  int (*isFlower)(int nCode, int joker1, int joker2, DWORD dwFlags);
  int (*isHonor)(int nCode, int joker1, int joker2, DWORD dwFlags);
  int (*isJoker)(int nCode, int joker1, int joker2, DWORD dwFlags);
  int (*substituteCode)(int nJokerCode1, int nJokerCode2, DWORD dwFlags);
  int (*shape)(int nCardID, DWORD dwFlags);
  int (*value)(int nCardID, DWORD dwFlags);
};
extern MJRuleFuncs MJ_RULE_FUNCS;  // starts with the defaults below

// Defaults of the callback table.
int MJ_IsFlowerCode(int nCode, int joker1, int joker2, DWORD dwFlags);  // code / 10 > 3
int MJ_IsHonorCode(int nCode, int joker1, int joker2, DWORD dwFlags);   // codes 31-37
// 1 when jokers are in play, joker 1 is set and the code is the face of joker 1 or joker 2.
int MJ_IsJokerCode(int nCode, int joker1, int joker2, DWORD dwFlags);
int MJ_GetSubstituteCode(int nJokerCode1, int nJokerCode2, DWORD dwFlags);  // always 37
int MJ_GetCardShape(int nCardID, DWORD dwFlags);  // 0-2 suits, 3 honours, 4 flowers, -1 other
int MJ_GetCardValue(int nCardID, DWORD dwFlags);  // 1-9, 1-7, 1-16, 0 other

// Codes and lists. A list is a pointer to nCount tile ids.
int MJ_GetCardCode(int nCardID, DWORD dwFlags);  // shape * 10 + value; -10 outside the set
// Adds 1 at aCounts[code] for every countable id (the table is not cleared); returns how many.
int MJ_BuildCounts(const int* pList, int nCount, int* aCounts, DWORD dwFlags);
// Copies, in list order, the ids of code nCode into pOut (at most nMax); returns the number.
int MJ_CollectCode(const int* pList, int nCount, int nCode, int* pOut, int nMax, DWORD dwFlags);
int MJ_CollectSameCard(const int* pList, int nCount, int nCardID, int* pOut, int nMax, DWORD dwFlags);
int MJ_IsSameCard(int nCardID1, int nCardID2, DWORD dwFlags);
int MJ_IsJiang258(int nCode);  // the 2-5-8 pair rule

// Jokers and flowers.
int MJ_IsJoker(int nCardID, int joker1, int joker2, DWORD dwFlags);
int MJ_IsFlower(int nCardID, int joker1, int joker2, DWORD dwFlags);
// Stores the code of each joker tile that is given (0 for an invalid one); returns how many.
int MJ_GetJokerCodes(int joker1, int joker2, DWORD dwFlags, int* pCode1, int* pCode2);
int MJ_GetJokerSubstitute(int joker1, int joker2, DWORD dwFlags);
int MJ_IsJokerSubstitute(int nCardID, int joker1, int joker2, DWORD dwFlags);  // its code or 0

// Claim tests on a count table of the hand (without the thrown tile). A thrown joker is refused
// while jokers are in play unless MJ_RULE_JOKER_CLAIMABLE is set.
int MJ_CanPengByCounts(const int* aCounts, int nCardID, int joker1, int joker2, DWORD dwFlags);
int MJ_CanMnGangByCounts(const int* aCounts, int nCardID, int joker1, int joker2, DWORD dwFlags);
// Lowest code held exactly four times (and allowed); *pCode gets it or 0.
int MJ_FindAnGangCode(const int* aCounts, int nIgnored, int joker1, int joker2, DWORD dwFlags, int* pCode);
int MJ_CanChiByCounts(const int* aCounts, int nCardID, int joker1, int joker2, DWORD dwFlags);

// Claim tests on a list. pOut holds at least nCount ids: it is filled with -1, then the
// matching ids are written from its start.
int MJ_CanPeng(const int* pList, int nCount, int nCardID, int joker1, int joker2, DWORD dwFlags, int* pOut);
int MJ_CanMnGang(const int* pList, int nCount, int nCardID, int joker1, int joker2, DWORD dwFlags, int* pOut);
int MJ_CanAnGangEx(const int* pList, int nCount, int nCatchCard, int joker1, int joker2, DWORD dwFlags, int* pOut);
int MJ_CanAnGang(const int* pList, int nCount, int joker1, int joker2, DWORD dwFlags, int* pOut);
// Chi on a list: returns 4 or 0 for the whole hand, and lists in pPairs every two hand tiles
// that make a run with the thrown tile (pairs of ids, -1 after the last). pPairs holds
// nPairSlots ids; pairs that do not fit are left out.
int MJ_CanChi(const int* pList, int nCount, int nCardID, int joker1, int joker2, DWORD dwFlags, int* pPairs,
              int nPairSlots);

// Run tests; the count table already holds the thrown tile.
int MJ_HasRun(const int* aCounts, int nCode, int joker1, int joker2, DWORD dwFlags);
int MJ_HasSuitRun(const int* aCounts, int nCode);
int MJ_HasHonorRun(const int* aCounts, int nCode, int joker1, int joker2, DWORD dwFlags);
// Prepares a count table for the run test (adds the thrown tile, takes the jokers out);
// returns the count taken out for joker 1.
int MJ_TakeJokerCounts(int* aCounts, int nCardID, int joker1, int joker2, int* pCode, DWORD dwFlags, int bClaim,
                       int* pJoker2Count);

// Wall index of the next tile taken from the wall's back end (stacks of two, upper tile
// first), skipping the face-up indicator's place. *pCounter counts the tiles taken so far.
int MJ_NextBackWallIndex(int nStart, int nSkipIndex, int nTotal, int* pCounter, int* pSkipped);
