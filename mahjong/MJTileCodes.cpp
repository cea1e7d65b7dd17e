// Tile codes, count tables and the joker tests.
#include "mahjong/MJRules.h"

#include "mahjong/MJRulesInternal.h"

// Flower values reach 16, so their codes run from 41 to 56 and the tens digit may be 4 or 5.
int MJ_IsFlowerCode(int nCode, int, int, DWORD) { return nCode / 10 > 3 ? 1 : 0; }

int MJ_IsHonorCode(int nCode, int, int, DWORD) { return nCode >= 31 && nCode <= 37 ? 1 : 0; }

int MJ_IsJokerCode(int nCode, int joker1, int joker2, DWORD dwFlags) {
  // With joker 1 unset there is no joker, even when joker 2 is set.
  if (nCode <= 0 || !(dwFlags & MJ_RULE_USE_JOKER) || joker1 == -1) return 0;
  // Comparing faces and not ids makes every copy a joker: joker id 4 has code 5, so ids 4, 13, 22
  // and 31 all match.
  auto matches = [&](int joker) {
    return joker >= 0 && nCode / 10 == MJ_RULE_FUNCS.shape(joker, dwFlags) &&
           nCode % 10 == MJ_RULE_FUNCS.value(joker, dwFlags);
  };
  return matches(joker1) || matches(joker2) ? 1 : 0;
}

int MJ_GetSubstituteCode(int, int, DWORD) { return 37; }

// Each suit takes 36 ids (nine values, four copies) and the honours 28 (seven values, four
// copies); the 16 flowers have one id each.
int MJ_GetCardShape(int nCardID, DWORD) {
  if (nCardID < 0) return -1;
  if (nCardID < 36) return 0;
  if (nCardID < 72) return 1;
  if (nCardID < 108) return 2;
  if (nCardID < 136) return 3;
  if (nCardID < 152) return 4;
  return -1;
}

int MJ_GetCardValue(int nCardID, DWORD) {
  if (nCardID < 0) return 0;
  // Every suit starts at a multiple of 9, so no offset is needed: id 50 gives 50 % 9 + 1 = 6 and,
  // with shape 1, code 16.
  if (nCardID < 108) return nCardID % 9 + 1;
  if (nCardID < 136) return (nCardID - 108) % 7 + 1;
  if (nCardID < 152) return nCardID - 135;
  return 0;
}

// The initialisers are matched by position and must keep the field order of MJRuleFuncs.
MJRuleFuncs MJ_RULE_FUNCS = {MJ_IsFlowerCode, MJ_IsHonorCode,  MJ_IsJokerCode,
                             MJ_GetSubstituteCode, MJ_GetCardShape, MJ_GetCardValue};

// With the default callbacks the highest code is 56 (id 151), which fits the 64 slots; an id
// outside the set gives -1 * 10 + 0 = -10.
int MJ_GetCardCode(int nCardID, DWORD dwFlags) {
  return MJ_RULE_FUNCS.shape(nCardID, dwFlags) * 10 + MJ_RULE_FUNCS.value(nCardID, dwFlags);
}

int MJ_BuildCounts(const int* pList, int nCount, int* aCounts, DWORD dwFlags) {
  int counted = 0;
  for (int i = 0; i < nCount; ++i) {
    if (pList[i] < 0) continue;
    const int code = MJ_GetCardCode(pList[i], dwFlags);
    if (!mj::IsCountSlot(code)) continue;  // not a tile of the set: an empty place
    ++aCounts[code];
    ++counted;
  }
  return counted;
}

int MJ_CollectCode(const int* pList, int nCount, int nCode, int* pOut, int nMax, DWORD dwFlags) {
  // Without this test, code -10 would match every id above 151 and collect tiles that are not in
  // the set.
  if (!mj::IsCountSlot(nCode)) return 0;
  int copied = 0;
  for (int i = 0; i < nCount && copied < nMax; ++i) {
    if (pList[i] >= 0 && MJ_GetCardCode(pList[i], dwFlags) == nCode) pOut[copied++] = pList[i];
  }
  return copied;
}

int MJ_CollectSameCard(const int* pList, int nCount, int nCardID, int* pOut, int nMax, DWORD dwFlags) {
  return MJ_CollectCode(pList, nCount, MJ_GetCardCode(nCardID, dwFlags), pOut, nMax, dwFlags);
}

// All ids outside the set share code -10 and compare as equal, so callers must sort out empty
// places themselves.
int MJ_IsSameCard(int nCardID1, int nCardID2, DWORD dwFlags) {
  return MJ_GetCardCode(nCardID1, dwFlags) == MJ_GetCardCode(nCardID2, dwFlags) ? 1 : 0;
}

int MJ_IsJiang258(int nCode) {
  switch (nCode) {
    case 2: case 5: case 8: case 12: case 15: case 18: case 22: case 25: case 28:
      return 1;
    default:
      return 0;
  }
}

int MJ_IsJoker(int nCardID, int joker1, int joker2, DWORD dwFlags) {
  if (nCardID < 0) return 0;
  return MJ_RULE_FUNCS.isJoker(MJ_GetCardCode(nCardID, dwFlags), joker1, joker2, dwFlags);
}

int MJ_IsFlower(int nCardID, int joker1, int joker2, DWORD dwFlags) {
  return MJ_RULE_FUNCS.isFlower(MJ_GetCardCode(nCardID, dwFlags), joker1, joker2, dwFlags);
}

namespace {
// Code of a joker tile, or 0 when the tile is not a valid one.
int JokerCode(int joker, DWORD dwFlags) {
  if (MJ_RULE_FUNCS.shape(joker, dwFlags) < 0 || MJ_RULE_FUNCS.value(joker, dwFlags) < 1) return 0;
  return MJ_GetCardCode(joker, dwFlags);
}
}  // namespace

// An output is written only when its joker is 0 or above, so callers set it beforehand. A given
// but invalid joker stores 0 and still counts in the return value.
int MJ_GetJokerCodes(int joker1, int joker2, DWORD dwFlags, int* pCode1, int* pCode2) {
  int given = 0;
  if (joker1 >= 0) {
    if (pCode1) *pCode1 = JokerCode(joker1, dwFlags);
    ++given;
  }
  if (joker2 >= 0) {
    if (pCode2) *pCode2 = JokerCode(joker2, dwFlags);
    ++given;
  }
  return given;
}

int MJ_GetJokerSubstitute(int joker1, int joker2, DWORD dwFlags) {
  int code1 = 0;
  int code2 = 0;
  MJ_GetJokerCodes(joker1, joker2, dwFlags, &code1, &code2);
  // The default callback ignores both codes, so the substitute is 37 even with no joker given.
  return MJ_RULE_FUNCS.substituteCode(code1, code2, dwFlags);
}

int MJ_IsJokerSubstitute(int nCardID, int joker1, int joker2, DWORD dwFlags) {
  const int code = MJ_GetCardCode(nCardID, dwFlags);
  return code == MJ_GetJokerSubstitute(joker1, joker2, dwFlags) ? code : 0;
}
