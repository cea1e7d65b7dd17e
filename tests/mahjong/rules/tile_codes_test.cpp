/*
 * Pins the arithmetic that turns tile ids into faces and the order in which tiles leave the back
 * of the wall. Ids become codes, codes index a count table, and jokers are compared by code rather
 * than by id. The tests share no state; the back-wall call keeps its place in a counter that the
 * caller owns and passes in again.
 */
#include <gtest/gtest.h>

#include "mahjong/MJRules.h"

namespace {

TEST(TileCodes, MapIdsToShapeValueAndCode) {
  struct Case {
    int id, shape, value, code;
  };
  // Ids below 108 give shape id / 36 and value id % 9 + 1; honours take (id - 108) % 7 + 1. The
  // code is shape * 10 + value, so 107 gives 2, 9 and 29, and an id outside the set gives -1 * 10
  // + 0 = -10.
  const Case kCases[] = {
      {0, 0, 1, 1},     {8, 0, 9, 9},      {9, 0, 1, 1},      {35, 0, 9, 9},   {36, 1, 1, 11},
      {107, 2, 9, 29},  {108, 3, 1, 31},   {114, 3, 7, 37},   {115, 3, 1, 31}, {135, 3, 7, 37},
      {136, 4, 1, 41},  {151, 4, 16, 56},  {152, -1, 0, -10}, {-1, -1, 0, -10}, {200, -1, 0, -10},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MJ_GetCardShape(c.id, 0), c.shape) << c.id;
    EXPECT_EQ(MJ_GetCardValue(c.id, 0), c.value) << c.id;
    EXPECT_EQ(MJ_GetCardCode(c.id, 0), c.code) << c.id;
  }
}

TEST(TileCodes, CountTableSkipsEmptyAndForeignIds) {
  // 200 is the view's back marker, 152 and INT_MAX lie outside the set: none may touch the table.
  const int hand[] = {0, 9, -1, 200, 152, 2147483647, 108, -2147483647 - 1, 115};
  int counts[MJ_COUNT_SLOTS + 4] = {};  // guard entries past the table must stay zero
  // Ids 0 and 9 share code 1, and 108 and 115 share code 31, so four of the nine entries count.
  EXPECT_EQ(MJ_BuildCounts(hand, 9, counts, 0), 4);
  EXPECT_EQ(counts[1], 2);
  EXPECT_EQ(counts[31], 2);
  for (int i = MJ_COUNT_SLOTS; i < MJ_COUNT_SLOTS + 4; ++i) EXPECT_EQ(counts[i], 0);

  int out[4] = {-1, -1, -1, -1};
  EXPECT_EQ(MJ_CollectCode(hand, 9, 1, out, 4, 0), 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 9);
  EXPECT_EQ(MJ_CollectCode(hand, 9, MJ_INVALID_CODE, out, 4, 0), 0) << "foreign ids are never collected";
  EXPECT_EQ(MJ_CollectSameCard(hand, 9, 115, out, 1, 0), 1) << "stops at the maximum";
}

TEST(TileCodes, JokerTests) {
  struct Case {
    int id, joker1, joker2;
    DWORD flags;
    int expected;
  };
  const Case kCases[] = {
      {0, 9, -1, MJ_RULE_USE_JOKER, 1},    // same face as joker 1, another copy
      {0, 9, -1, 0, 0},                    // jokers not in play
      {0, -1, 18, MJ_RULE_USE_JOKER, 0},   // no joker without joker 1
      {1, 9, 19, MJ_RULE_USE_JOKER, 1},    // face of joker 2
      {-1, 9, -1, MJ_RULE_USE_JOKER, 0},   // empty place
      {200, 9, -1, MJ_RULE_USE_JOKER, 0},  // foreign id
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(MJ_IsJoker(c.id, c.joker1, c.joker2, c.flags), c.expected) << c.id << " " << c.joker1;
  }
  int code1 = 99, code2 = 99;
  EXPECT_EQ(MJ_GetJokerCodes(120, -1, 0, &code1, &code2), 1);
  EXPECT_EQ(code1, 36);
  EXPECT_EQ(code2, 99) << "an absent joker leaves its output alone";
  EXPECT_EQ(MJ_GetJokerSubstitute(0, -1, 0), 37);
  EXPECT_EQ(MJ_IsJokerSubstitute(114, 0, -1, 0), 37);
  EXPECT_EQ(MJ_IsJokerSubstitute(113, 0, -1, 0), 0);
  EXPECT_EQ(MJ_IsFlower(140, -1, -1, 0), 1);
  EXPECT_EQ(MJ_IsFlower(-1, -1, -1, 0), 0);
}

TEST(TileCodes, PairRuleTwoFiveEight) {
  for (int code = -10; code < MJ_COUNT_SLOTS; ++code) {
    const int v = code % 10;
    // The remainder alone would also accept honours such as 32 and 35, hence the limit at 30.
    const bool expected = code > 0 && code < 30 && (v == 2 || v == 5 || v == 8);
    EXPECT_EQ(MJ_IsJiang258(code), expected ? 1 : 0) << code;
  }
}

TEST(BackWall, TakesStacksUpperTileFirstAndSkipsTheIndicator) {
  int counter = 0, skipped = -1;
  const int expected[] = {134, 135, 132, 133};
  for (int want : expected) {
    EXPECT_EQ(MJ_NextBackWallIndex(0, -1, 136, &counter, &skipped), want);
    EXPECT_EQ(skipped, 0);
  }
  EXPECT_EQ(counter, 4);

  // The first step lands on the indicator at 134 and passes over it, so one returned tile moves
  // the counter by two. The next call starts at stack two: 40 - 4 = 36.
  counter = 0;
  EXPECT_EQ(MJ_NextBackWallIndex(0, 134, 136, &counter, &skipped), 135);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(MJ_NextBackWallIndex(40, -1, 136, &counter, &skipped), 36);
}

}  // namespace
