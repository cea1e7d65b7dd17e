// Claim tests: peng, gang on a discard, concealed gang and chi, with the run tests under them.
#include <algorithm>
#include <iterator>
#include <cstring>

#include "mahjong/MJRules.h"
#include "mahjong/MJRulesInternal.h"

namespace {

// A thrown joker may not be claimed while jokers are in play, unless the rules allow it.
bool IsRefusedJoker(int nCardID, int joker1, int joker2, DWORD dwFlags) {
  return (dwFlags & MJ_RULE_USE_JOKER) && nCardID >= 0 && MJ_IsJoker(nCardID, joker1, joker2, dwFlags) &&
         !(dwFlags & MJ_RULE_JOKER_CLAIMABLE);
}

// Rule combinations under which chi is never possible, keyed
// 10000 + 1000 honour-chi + 100 joker-claimable + 10 substitute + 1 use-joker.
bool IsChiRefusedByRules(DWORD dwFlags) {
  // Honour chi with substitute and jokers in play gives 10000 + 1000 + 10 + 1 = 11011, which is
  // refused; jokers alone give 10001, which is not.
  const int key = 10000 + 1000 * !!(dwFlags & MJ_RULE_HONOR_CHI) + 100 * !!(dwFlags & MJ_RULE_JOKER_CLAIMABLE) +
                  10 * !!(dwFlags & MJ_RULE_SUBSTITUTE) + !!(dwFlags & MJ_RULE_USE_JOKER);
  static constexpr int kRefused[] = {10010, 10100, 10110, 11010, 11011, 11100, 11110, 11111};
  return std::find(std::begin(kRefused), std::end(kRefused), key) != std::end(kRefused);
}

bool IsHeld(const int* aCounts, int nCode) { return mj::CountAt(aCounts, nCode) != 0; }

void FillMinusOne(int* pOut, int n) {
  for (int i = 0; i < n; ++i) pOut[i] = -1;
}

}  // namespace

// The thrown tile completes the set, so two in the hand are enough. An id outside the tile set has
// code -10, for which CountAt gives 0, and the claim fails.
int MJ_CanPengByCounts(const int* aCounts, int nCardID, int joker1, int joker2, DWORD dwFlags) {
  if (IsRefusedJoker(nCardID, joker1, joker2, dwFlags)) return 0;
  return mj::CountAt(aCounts, MJ_GetCardCode(nCardID, dwFlags)) >= 2 ? MJ_FLAG_PENG : 0;
}

int MJ_CanMnGangByCounts(const int* aCounts, int nCardID, int joker1, int joker2, DWORD dwFlags) {
  if (IsRefusedJoker(nCardID, joker1, joker2, dwFlags)) return 0;
  return mj::CountAt(aCounts, MJ_GetCardCode(nCardID, dwFlags)) >= 3 ? MJ_FLAG_GANG : 0;
}

// The unnamed argument has no effect: a freshly drawn tile counts only if the caller has already
// put it into aCounts.
int MJ_FindAnGangCode(const int* aCounts, int, int joker1, int joker2, DWORD dwFlags, int* pCode) {
  *pCode = 0;
  const bool jokersAllowed = !(dwFlags & MJ_RULE_USE_JOKER) || (dwFlags & MJ_RULE_JOKER_CLAIMABLE);
  for (int code = 1; code < MJ_COUNT_SLOTS; ++code) {
    if (aCounts[code] != 4) continue;
    // Four tiles of a joker's face are passed over here, and the scan goes on to higher codes.
    if (!jokersAllowed && MJ_RULE_FUNCS.isJoker(code, joker1, joker2, dwFlags)) continue;
    *pCode = code;
    return MJ_FLAG_GANG;
  }
  return 0;
}

// Changes aCounts in place, so callers that still need the hand must pass a copy. The thrown tile
// goes in first, then the jokers come out, then the substitute tiles move; *pCode keeps the thrown
// tile's own code even if its count has moved by then, and is 0 for a tile that cannot be counted.
int MJ_TakeJokerCounts(int* aCounts, int nCardID, int joker1, int joker2, int* pCode, DWORD dwFlags, int bClaim,
                       int* pJoker2Count) {
  int jokerCode1 = 0;
  int jokerCode2 = 0;
  MJ_GetJokerCodes(joker1, joker2, dwFlags, &jokerCode1, &jokerCode2);

  *pCode = 0;
  const int thrownCode = MJ_GetCardCode(nCardID, dwFlags);
  if (MJ_RULE_FUNCS.shape(nCardID, dwFlags) != -1 && MJ_RULE_FUNCS.value(nCardID, dwFlags) != 0 &&
      mj::IsCountSlot(thrownCode)) {
    ++aCounts[thrownCode];
    *pCode = thrownCode;
  }

  *pJoker2Count = 0;
  if (!(dwFlags & MJ_RULE_USE_JOKER)) return 0;

  int joker1Count = 0;
  // In a claim with claimable jokers this step is skipped, and both joker counts are reported as
  // 0.
  if (!((dwFlags & MJ_RULE_JOKER_CLAIMABLE) && bClaim)) {
    if (joker1 >= 0 && mj::IsCountSlot(jokerCode1)) {
      joker1Count = aCounts[jokerCode1];
      aCounts[jokerCode1] = 0;
    }
    // When both jokers have the same face, the slot was emptied just above, so those tiles are
    // counted for joker 1 only.
    if (joker2 >= 0 && mj::IsCountSlot(jokerCode2)) {
      *pJoker2Count += aCounts[jokerCode2];
      aCounts[jokerCode2] = 0;
    }
  }
  if (dwFlags & MJ_RULE_SUBSTITUTE) {
    // The substitute tiles now stand at joker 1's face.
    const int substitute = MJ_GetJokerSubstitute(joker1, joker2, dwFlags);
    if (mj::IsCountSlot(substitute) && mj::IsCountSlot(jokerCode1)) {
      // This overwrites the slot instead of adding to it, so it has to follow the removal of the
      // jokers. With joker 1 as id 4 (code 5) and substitute 37, the count at 37 moves to slot 5
      // and can then join a run with 4 and 6.
      aCounts[jokerCode1] = aCounts[substitute];
      aCounts[substitute] = 0;
    }
  }
  return joker1Count;
}

// Needs nCode itself in the table, then looks for two neighbours that complete three in a row with
// it.
int MJ_HasSuitRun(const int* aCounts, int nCode) {
  if (!IsHeld(aCounts, nCode)) return 0;
  auto held = [&](int a, int b) { return IsHeld(aCounts, nCode + a) && IsHeld(aCounts, nCode + b); };
  // The last digit limits the neighbours tried so that a run cannot cross into the next suit: code
  // 9 tries only 7 and 8, and code 11 only 12 and 13.
  switch (nCode % 10) {
    case 1:
      return held(1, 2);
    case 2:
      return held(-1, 1) || held(1, 2);
    case 8:
      return held(-1, 1) || held(-2, -1);
    case 9:
      return held(-2, -1);
    case 3: case 4: case 5: case 6: case 7:
      return held(-2, -1) || held(-1, 1) || held(1, 2);
    default:
      return 0;
  }
}

// Winds 31-34 and the honours 35-37 form separate groups, and nCode needs two different others
// from its own group. Code 32 with 31 and 34 held is a run; 32 with two copies of 31 is not, as
// each code counts once.
int MJ_HasHonorRun(const int* aCounts, int nCode, int, int, DWORD dwFlags) {
  if (!(dwFlags & MJ_RULE_HONOR_CHI)) return 0;
  const bool wind = nCode >= 31 && nCode <= 34;
  const int first = wind ? 31 : 35;
  const int last = wind ? 34 : 37;
  int others = 0;
  for (int code = first; code <= last; ++code) {
    if (code != nCode && IsHeld(aCounts, code)) ++others;
  }
  return others >= 2 ? 1 : 0;
}

int MJ_HasRun(const int* aCounts, int nCode, int joker1, int joker2, DWORD dwFlags) {
  // Mirrors the move made by MJ_TakeJokerCounts: a substitute tile is tested at joker 1's face,
  // where its count now stands.
  if ((dwFlags & MJ_RULE_SUBSTITUTE) && nCode == MJ_GetJokerSubstitute(joker1, joker2, dwFlags)) {
    // MJ_GetJokerCodes leaves the output alone when joker 1 is negative; the code is then 0, which
    // makes no run.
    nCode = 0;
    MJ_GetJokerCodes(joker1, -1, dwFlags, &nCode, nullptr);
  }
  if (!MJ_RULE_FUNCS.isHonor(nCode, joker1, joker2, dwFlags)) return MJ_HasSuitRun(aCounts, nCode);
  return (dwFlags & MJ_RULE_HONOR_CHI) ? MJ_HasHonorRun(aCounts, nCode, joker1, joker2, dwFlags) : 0;
}

int MJ_CanChiByCounts(const int* aCounts, int nCardID, int joker1, int joker2, DWORD dwFlags) {
  if (dwFlags & MJ_RULE_NO_CHI) return 0;
  if (IsRefusedJoker(nCardID, joker1, joker2, dwFlags)) return 0;
  if (IsChiRefusedByRules(dwFlags)) return 0;
  int counts[MJ_COUNT_SLOTS];
  // The preparation below alters the table, while the caller's aCounts must stay as it is.
  std::memcpy(counts, aCounts, sizeof(counts));
  int code = 0;
  int joker2Count = 0;
  // The returned joker counts are not used: jokers in the hand do not fill a gap in a chi.
  MJ_TakeJokerCounts(counts, nCardID, joker1, joker2, &code, dwFlags, 1, &joker2Count);
  return MJ_HasRun(counts, code, joker1, joker2, dwFlags) ? MJ_FLAG_CHI : 0;
}

// The ids written to pOut are the hand's own tiles, without the thrown one. The table starts at
// zero because MJ_BuildCounts only adds to it.
int MJ_CanPeng(const int* pList, int nCount, int nCardID, int joker1, int joker2, DWORD dwFlags, int* pOut) {
  FillMinusOne(pOut, nCount);
  int counts[MJ_COUNT_SLOTS] = {};
  MJ_BuildCounts(pList, nCount, counts, dwFlags);
  if (!MJ_CanPengByCounts(counts, nCardID, joker1, joker2, dwFlags)) return 0;
  // The test above found at least two matching tiles in the list, so both places get filled.
  MJ_CollectSameCard(pList, nCount, nCardID, pOut, std::min(2, nCount), dwFlags);
  return MJ_FLAG_PENG;
}

int MJ_CanMnGang(const int* pList, int nCount, int nCardID, int joker1, int joker2, DWORD dwFlags, int* pOut) {
  FillMinusOne(pOut, nCount);
  int counts[MJ_COUNT_SLOTS] = {};
  MJ_BuildCounts(pList, nCount, counts, dwFlags);
  if (!MJ_CanMnGangByCounts(counts, nCardID, joker1, joker2, dwFlags)) return 0;
  MJ_CollectSameCard(pList, nCount, nCardID, pOut, std::min(3, nCount), dwFlags);
  return MJ_FLAG_GANG;
}

int MJ_CanAnGangEx(const int* pList, int nCount, int nCatchCard, int joker1, int joker2, DWORD dwFlags, int* pOut) {
  FillMinusOne(pOut, nCount);
  int counts[MJ_COUNT_SLOTS] = {};
  MJ_BuildCounts(pList, nCount, counts, dwFlags);
  int code = 0;
  if (!MJ_FindAnGangCode(counts, nCatchCard, joker1, joker2, dwFlags, &code)) return 0;
  MJ_CollectCode(pList, nCount, code, pOut, std::min(4, nCount), dwFlags);
  return MJ_FLAG_GANG;
}

int MJ_CanAnGang(const int* pList, int nCount, int joker1, int joker2, DWORD dwFlags, int* pOut) {
  return MJ_CanAnGangEx(pList, nCount, -1, joker1, joker2, dwFlags, pOut);
}

int MJ_CanChi(const int* pList, int nCount, int nCardID, int joker1, int joker2, DWORD dwFlags, int* pPairs,
              int nPairSlots) {
  FillMinusOne(pPairs, nPairSlots);
  int counts[MJ_COUNT_SLOTS] = {};
  MJ_BuildCounts(pList, nCount, counts, dwFlags);
  // The answer comes from the whole hand; the loop below only lists pairs and does not change it.
  const int result = MJ_CanChiByCounts(counts, nCardID, joker1, joker2, dwFlags);

  // Every two hand tiles that make a run with the thrown tile, as long as the pair list has room.
  int written = 0;
  for (int i = 0; i < nCount; ++i) {
    if (pList[i] < 0 || !mj::IsCountSlot(MJ_GetCardCode(pList[i], dwFlags))) continue;
    for (int j = i + 1; j < nCount; ++j) {
      if (pList[j] < 0 || !mj::IsCountSlot(MJ_GetCardCode(pList[j], dwFlags))) continue;
      // A table with just these two tiles forces the run to use both. Copies of a tile give pairs
      // of their own: hand ids 0, 9 and 1 (codes 1, 1, 2) with thrown id 2 (code 3) list 0, 1 and
      // then 9, 1.
      int pair[MJ_COUNT_SLOTS] = {};
      const int ids[2] = {pList[i], pList[j]};
      MJ_BuildCounts(ids, 2, pair, dwFlags);
      if (MJ_CanChiByCounts(pair, nCardID, joker1, joker2, dwFlags) != MJ_FLAG_CHI) continue;
      // A pair is written whole or not at all, and the search ends at the first that does not fit.
      if (written + 2 > nPairSlots) return result;
      pPairs[written++] = ids[0];
      pPairs[written++] = ids[1];
    }
  }
  return result;
}
