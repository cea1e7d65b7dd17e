/*
 * Feeds CGameInfoEx the binary blocks of a hand and reads them back through its getters. A start
 * block fills the running-table data and raises the start flags, an end block clears those flags
 * and brings the final hands, and ready, cards and table blocks change their own parts. Blocks
 * travel as raw bytes with a length, so the tests also probe lengths one byte short and values out
 * of range. Names, room options, screen size and sounds come from the application stub, which must
 * outlive the info object that points to it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "voFrameNT/CGameInfoEx.h"
#include "voFrameNT/CGameRecords.h"
#include "voFrameNT/support/RecordFixtures.h"

namespace {

using fixtures::BytesOf;
using fixtures::MakeHandStart;

// Stands in for the application: small switches the screen size under test, and the last sound
// request is kept so that forwarding can be checked.
class FakeApp : public CGameRecords {
 public:
  int GetChairCount() const override { return 4; }
  BOOL IsSmallScreen() const override { return small; }
  void PlaySoundRes(int soundID, int flags) override {
    lastSound = soundID;
    lastFlags = flags;
  }
  BOOL small = FALSE;
  int lastSound = 0;
  int lastFlags = 0;
};

class TableDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The own user is 7 in chair 1; the identity is in place before info gets to see the
    // application.
    app.SetOwnIdentity(7, 300, 1001, 5, 1, FALSE);
    info.SetApplication(&app);
  }
  FakeApp app;
  CGameInfoEx info;
};

// Minus one means "none" for these words, so a fresh object must not be plain zeroes there.
TEST_F(TableDataTest, StartsEmptyWithTheTailWordsMinusOne) {
  for (int32_t word : info.GetTableData()->nTailWords) EXPECT_EQ(word, -1);
  EXPECT_EQ(info.GetCardIndex(), -1);
  EXPECT_FALSE(info.IsHandRunning());
}

TEST_F(TableDataTest, HandStartWordsAndTheirCopies) {
  // The flags 0x101 set bits 0 and 8, and the hand must then count both as running and as waiting
  // for a throw. Words not listed stay zero, while the unused own-hand slots become -1.
  HAND_START start = MakeHandStart({{HS_HAND_NO, 3}, {HS_BASE_SILVER, 500}, {HS_BANKER_CHAIR, 2},
                                    {HS_CURRENT_CHAIR, 2}, {HS_START_FLAGS, 0x101}, {HS_DICE, 4},
                                    {HS_DICE + 3, 6}, {HS_JOKER1, 12}, {HS_JOKER2, -1}, {HS_INDICATOR_TILE, -1},
                                    {HS_WALL_START, 40}, {HS_WALL_END, 120}, {HS_CLAIM_SECS, 8}},
                                   {1, 2, 3});
  start.nChairTileCounts[2] = 14;
  // The last column of row 3 is used because a wrong row length or a cut copy would lose it first.
  start.nFlowers[3][35] = 140;
  start.nFlowerCounts[3] = 1;
  // Both values are set before the start block arrives, so the zeroes expected below can come only
  // from SetStartData clearing them.
  info.SetExitRequestCount(2);
  info.SetExitRequestTime(12345);
  const auto bytes = BytesOf(&start, sizeof(start));
  ASSERT_TRUE(info.SetStartData(bytes.data(), static_cast<int>(bytes.size())));

  EXPECT_EQ(info.GetHandNO(), 3);
  EXPECT_EQ(info.GetBaseSilver(), 500);
  EXPECT_EQ(info.GetBankerChair(), 2);
  EXPECT_TRUE(info.IsHandRunning());
  EXPECT_TRUE(info.IsThrowTurn());
  EXPECT_EQ(info.GetJokerTile(), 12);
  EXPECT_FALSE(info.HasIndicatorTile());
  EXPECT_EQ(info.GetWallStart(), 40);
  EXPECT_EQ(info.GetClaimWaitSecs(), 8);
  int dice[4];
  info.GetDice(dice);
  EXPECT_EQ(dice[0], 4);
  EXPECT_EQ(dice[3], 6);
  EXPECT_EQ(info.GetChairWord(2), 14);
  EXPECT_EQ(info.GetExitRequestCount(), 0) << "a new hand forgets the exit requests";
  EXPECT_EQ(info.GetExitRequestTime(), 0u);
  // The running-table layout keeps the flowers behind the table tiles.
  EXPECT_EQ(info.GetTableData()->nFlowers[3][35], 140);
  EXPECT_EQ(info.GetTableData()->nFlowerCounts[3], 1);
  // The table tiles begin 7688 bytes into the table data. In the start block the flowers follow
  // the own hand instead, so one straight copy of the whole block would put them in the wrong
  // place.
  EXPECT_EQ(info.GetTableTiles(), reinterpret_cast<BYTE*>(info.GetTableData()) + 7688);
}

// The hand has two ends: the first -1, or HAND_TILE_IDS when no -1 is found. The caller's array of
// 32 is filled up with -1 behind the tiles.
TEST_F(TableDataTest, OwnHandListStopsAtMinusOneAndNeverReadsTheFlowers) {
  HAND_START start = MakeHandStart({}, {5, 6, 7, 8, 9});
  start.nFlowers[0][0] = 136;  // right behind the hand: must not be taken for a hand tile
  auto bytes = BytesOf(&start, sizeof(start));
  info.SetStartData(bytes.data(), static_cast<int>(bytes.size()));
  int ids[32];
  EXPECT_EQ(info.GetOwnHandIDs(ids), 5);
  EXPECT_EQ(ids[4], 9);
  for (int i = 5; i < 32; ++i) EXPECT_EQ(ids[i], -1) << i;

  // The flower 136 still stands behind the hand here, so a reader looking just for -1 would run on
  // and count it.
  for (int i = 0; i < HAND_TILE_IDS; ++i) start.nOwnHand[i] = i;  // a full hand, no -1
  bytes = BytesOf(&start, sizeof(start));
  info.SetStartData(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(info.GetTileList(ids), HAND_TILE_IDS);
}

TEST_F(TableDataTest, ShortBlocksAreRefusedAndLongerOnesReadOnlyTheirSize) {
  HAND_START start = MakeHandStart({{HS_HAND_NO, 9}});
  auto bytes = BytesOf(&start, sizeof(start));
  ASSERT_TRUE(info.SetStartData(bytes.data(), static_cast<int>(bytes.size())));
  // One byte under the 7688 needed. A refused block must leave the earlier data alone, which the
  // hand number 9 shows afterwards.
  EXPECT_FALSE(info.SetStartData(bytes.data(), 7687));
  EXPECT_FALSE(info.SetStartData(nullptr, 7688));
  EXPECT_EQ(info.GetHandNO(), 9);

  HAND_END end = {};
  const auto endBytes = BytesOf(&end, sizeof(end));
  // The end block has the same exact lower limit: 4495 bytes are one too few.
  EXPECT_FALSE(info.SetEndData(endBytes.data(), 4495));
  EXPECT_TRUE(info.IsHandRunning() == FALSE);

  // The table block is copied as far as it goes; the rest is zeroed.
  std::vector<BYTE> partial(100, 0xFF);
  // 100 bytes of 0xFF make 25 words of -1, numbers 0 to 24. Word 25 is the first one past the copy
  // and must be zero, although the hand number was set earlier and the block is short.
  info.SetTableData(partial.data(), static_cast<int>(partial.size()));
  EXPECT_EQ(info.GetStartData()->nWords[24], -1);
  EXPECT_EQ(info.GetStartData()->nWords[25], 0);
}

// The end block must not wipe the table data: the hand number and base score stay readable after
// the hand, and just the start flags go to zero.
TEST_F(TableDataTest, HandEndClearsOnlyTheStartFlags) {
  HAND_START start = MakeHandStart({{HS_HAND_NO, 4}, {HS_START_FLAGS, 1}, {HS_BASE_SCORE, 20}});
  auto bytes = BytesOf(&start, sizeof(start));
  info.SetStartData(bytes.data(), static_cast<int>(bytes.size()));
  HAND_END end = {};
  // Bits 1 and 25 are set and bit 24 is left clear, so a getter testing the neighbouring bit would
  // be caught.
  end.nWords[0] = (1 << 1) | (1 << 25);
  end.nWords[HE_WORD134] = 3;
  // Chair 3 gets the ids 100 to 112, thirteen tiles, and -1 in the remaining slots.
  for (int i = 0; i < HAND_TILE_IDS; ++i) end.nHands[3][i] = i < 13 ? 100 + i : -1;
  const auto endBytes = BytesOf(&end, sizeof(end));
  ASSERT_TRUE(info.SetEndData(endBytes.data(), static_cast<int>(endBytes.size())));
  EXPECT_EQ(info.GetStartFlags(), 0);
  EXPECT_EQ(info.GetHandNO(), 4);
  EXPECT_EQ(info.GetBaseScore(), 20);
  EXPECT_TRUE(info.GetEndFlag1());
  EXPECT_TRUE(info.IsHuCardInHand());
  EXPECT_FALSE(info.GetEndFlag24());
  EXPECT_EQ(info.GetHuChair(), 3);

  int ids[32];
  // The array is filled beforehand, so ids[13] is -1 whether GetEndHand leaves that slot alone or
  // writes the end mark there.
  std::fill(ids, ids + 32, -1);
  EXPECT_EQ(info.GetEndHand(3, ids), 13);
  EXPECT_EQ(ids[12], 112);
  EXPECT_EQ(ids[13], -1);
  // A chair outside the table of hands gives a count of 0 instead of reading past it.
  for (int chair : {-1, 8, 99}) EXPECT_EQ(info.GetEndHand(chair, ids), 0);
}

TEST_F(TableDataTest, ChairReadyBitsAreBoundedAndResetWithTheHand) {
  // The chair is the fourth word of a 16-byte record, so this one marks chair 2 as ready.
  const int32_t chairRecord[4] = {0, 0, 0, 2};
  info.SetChairReady(reinterpret_cast<const BYTE*>(chairRecord), sizeof(chairRecord));
  EXPECT_TRUE(info.IsChairReady(2));
  EXPECT_FALSE(info.IsChairReady(1));
  // A chair number from the wire is checked before it picks a place to write; 5000 must change
  // nothing, and asking for it later answers false.
  const int32_t hostile[4] = {0, 0, 0, 5000};
  info.SetChairReady(reinterpret_cast<const BYTE*>(hostile), sizeof(hostile));
  info.SetChairReady(reinterpret_cast<const BYTE*>(chairRecord), 15);  // too short: ignored
  EXPECT_FALSE(info.IsChairReady(5000));
  EXPECT_FALSE(info.IsChairReady(-1));
  info.Reset();
  EXPECT_FALSE(info.IsChairReady(2));
  // Chair 4 is the first one past a table of four; such chairs read as 0.
  for (int chair : {-1, 4, 8}) EXPECT_EQ(info.GetChairWord(chair), 0);
}

// The banker's name comes from the application's player record for the banker chair, the amounts
// from the start block. HS_SILVER_GAME picks the second line: base silver 300 when set, base score
// 5 when zero.
TEST_F(TableDataTest, SummaryLineForSilverAndScoreHands) {
  PLAYER_INFO* banker = app.GetPlayerInfo(2);
  fixtures::PutText(banker->szUserName, "庄家");
  HAND_START start = MakeHandStart({{HS_HAND_NO, 7}, {HS_BANKER_CHAIR, 2}, {HS_BASE_SILVER, 300},
                                    {HS_BASE_SCORE, 5}, {HS_SILVER_GAME, 1}});
  auto bytes = BytesOf(&start, sizeof(start));
  info.SetStartData(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_STREQ(info.GetHandSummary(), "【第7局】庄：<c=255>庄家 <>\r\n         基础银：<c=255>300<> 两\r\n");
  // Both amounts stay in the block, so this flag alone must change the line.
  start.nWords[HS_SILVER_GAME] = 0;
  bytes = BytesOf(&start, sizeof(start));
  info.SetStartData(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_STREQ(info.GetHandSummary(), "【第7局】庄：<c=255>庄家 <>\r\n         基础分：<c=255>5<> 分\r\n");
  EXPECT_STREQ(info.GetGangText(), "杠");
}

TEST_F(TableDataTest, CardsInfoKeepsItsLastWordAsTheCountWhenInRange) {
  CARDS_INFO cards = {};
  cards.nLastWord = 13;
  auto bytes = BytesOf(&cards, sizeof(cards));
  info.SetCardsInfo(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(info.GetCardsCount(), 13);
  // 38 is out of range, so the count of 13 from the earlier block has to survive.
  cards.nLastWord = 38;
  bytes = BytesOf(&cards, sizeof(cards));
  info.SetCardsInfo(bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(info.GetCardsCount(), 13);
}

TEST_F(TableDataTest, LayoutNumbersAndSound) {
  EXPECT_EQ(info.GetLayoutValue6(), 32 * 4 + 72);
  EXPECT_EQ(info.GetLayoutValue5(), 36);
  app.small = TRUE;
  info.SetLayoutKind(2);
  EXPECT_EQ(info.GetLayoutValue5(), 72);
  EXPECT_EQ(info.GetLayoutValue7(), 16 * 4 + 68);
  // The order matters in integer arithmetic: multiply first, then divide. A screen 1024 wide gives
  // 14336 / 18 = 796, less 10 is 786.
  EXPECT_EQ(info.GetLayoutValue3(), GetSystemMetrics(SM_CXSCREEN) * 14 / 18 - 10);
  info.PlaySoundRes(12, 1);
  EXPECT_EQ(app.lastSound, 12);
  EXPECT_EQ(app.lastFlags, 1);
  // Set after the application was attached: the getters read the room option at the time of the
  // call and hold no copy from SetApplication.
  app.GetRoomInfo().dwRoomOption = 0x80;
  EXPECT_TRUE(info.IsRoomOptionBit7());
  EXPECT_FALSE(info.IsNotRoomOptionBit7());
}

}  // namespace
