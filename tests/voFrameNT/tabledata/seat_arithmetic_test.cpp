/*
 * Checks how CGameInfoEx steps round the table, from a chair to its neighbours and from a seat on
 * the screen to the next one. The tests hand it an application stub that answers four chairs, give
 * that stub the own chair through SetOwnIdentity, and then compare results with tables worked out
 * by hand. The own chair lives in the application, so it has to be attached before relations are
 * asked for.
 */
#include <gtest/gtest.h>

#include "voFrameNT/CGameInfoEx.h"
#include "voFrameNT/CGameRecords.h"

namespace {

class SeatApp : public CGameRecords {
 public:
  int GetChairCount() const override { return 4; }
};

TEST(SeatArithmetic, ChairsAndSeatsForThreeAndFourChairs) {
  struct Case {
    int chairs, own;
    int chair;  // argument of the chair functions
    int next, prev, opposite, relation;
    int seat, prevSeat, nextSeat;
  };
  // Relations count from the chair after the own one: with own chair 1 of four, chair 2 gives 0,
  // chair 3 gives 1, chair 0 gives 2 and chair 1 itself gives 3. At three chairs seat 1 is left
  // out, so the seats run 0, 2, 3 and back to 0.
  const Case kCases[] = {
      {4, 1, 1, 2, 0, 3, 3, 0, 3, 1},
      {4, 1, 2, 3, 1, 0, 0, 1, 0, 2},
      {4, 1, 0, 1, 3, 2, 2, 2, 1, 3},
      {4, 1, 3, 0, 2, 1, 1, 3, 2, 0},
      {4, 1, 7, 0, 2, 1, -1, 3, 2, 0},   // an invalid chair has no relation
      {4, 0, -1, 0, 2, 1, -1, 1, 0, 2},  // remainders stay non-negative
      {3, 0, 0, 1, 2, 2, 3, 0, 3, 2},    // seat 0 passes to seat 2 at three chairs
      {3, 0, 1, 2, 0, 3, 0, 2, 0, 3},    // seat 2 goes back to seat 0
      {3, 0, 2, 0, 1, 0, 2, 1, 0, 2},    // previous before opposite: chair 2 is the previous
  };
  for (const Case& c : kCases) {
    SeatApp app;
    app.SetOwnIdentity(7, 300, 1, 0, c.own, FALSE);
    CGameInfoEx info;
    info.SetApplication(&app);
    info.SetChairCount(c.chairs);
    const auto where = ::testing::Message() << c.chairs << " chairs, own " << c.own << ", chair " << c.chair;
    EXPECT_EQ(info.GetNextChair(c.chair), c.next) << where;
    EXPECT_EQ(info.GetPrevChair(c.chair), c.prev) << where;
    // The expected opposite is (chair + 2) % 4 even in the three-chair rows: chair 1 gives 3.
    EXPECT_EQ(info.GetOppositeChair(c.chair), c.opposite) << where;
    EXPECT_EQ(info.GetCrossChair(c.chair), c.opposite) << where;
    EXPECT_EQ(info.GetChairRelation(c.chair), c.relation) << where;
    EXPECT_EQ(info.GetPrevSeat(c.seat), c.prevSeat) << where;
    EXPECT_EQ(info.GetNextSeat(c.seat), c.nextSeat) << where;
  }
}

TEST(SeatArithmetic, RelativeChairs) {
  SeatApp app;
  app.SetOwnIdentity(7, 300, 1, 0, 2, FALSE);
  CGameInfoEx info;
  info.SetApplication(&app);
  // The inverse of the relation: (2 + 1 + type) % 4 for types 0 to 3, so type 1 gives chair 0.
  const int expected[] = {3, 0, 1, 2, -1};
  for (int type = 0; type < 5; ++type) EXPECT_EQ(info.GetRelativeChair(type), expected[type]) << type;
  EXPECT_EQ(info.GetRelativeChair(-1), -1);
}

TEST(SeatArithmetic, SeatPairs) {
  struct Case {
    int chairs, type;
    int a, b;  // 9: left unchanged
  };
  const Case kPairs[] = {
      {3, 0, 2, 3}, {3, 1, 0, 2}, {3, 2, 0, 3}, {3, 3, 0, 2}, {3, 4, 9, 9},
      {4, 0, 1, 3}, {4, 1, 0, 2}, {4, 2, 1, 3}, {4, 3, 0, 2}, {4, -1, 9, 9},
      {5, 0, -1, -1}, {5, 7, 9, 9},
  };
  for (const Case& c : kPairs) {
    CGameInfoEx info;
    info.SetChairCount(c.chairs);
    // No row expects seat 9 from a valid type, so a 9 left over proves the call wrote nothing.
    int a = 9, b = 9;
    info.GetSeatPair(c.type, a, b);
    EXPECT_EQ(a, c.a) << c.chairs << " " << c.type;
    EXPECT_EQ(b, c.b) << c.chairs << " " << c.type;
  }
  const Case kPairs2[] = {{4, 0, 2, 1}, {4, 1, 0, 2}, {4, 2, 0, 1}, {4, 3, 9, 9}};
  for (const Case& c : kPairs2) {
    CGameInfoEx info;
    int a = 9, b = 9;
    info.GetSeatPair2(c.type, a, b);
    EXPECT_EQ(a, c.a) << c.type;
    EXPECT_EQ(b, c.b) << c.type;
  }
}

}  // namespace
