/*
 * Checks how a block of enter data becomes the records of room, table, players and lookers-on.
 * Most tests describe the contents in an EnterData, have it turned into bytes and copy them into
 * records whose own identity was set before, since the result tells whether the own user was found
 * where that identity says. Tests that compare several inputs take fresh records for each row,
 * while those about replacing or keeping old data copy twice into the same records. Refused blocks
 * must leave the earlier records as they were. The match variant has a layout of its own and is
 * built by hand.
 */
#include <gtest/gtest.h>

#include "TestRecords.h"
#include "voFrameNT/support/RecordFixtures.h"

namespace {

using fixtures::EnterData;
using fixtures::MakeEnterData;
using fixtures::MakePlayerInfo;

constexpr int kOwnUser = 1001;

class EnterDataTest : public ::testing::Test {
 protected:
  // Game 7, room 300, table 5, chair 2 and not looking on. The own user check measures each block
  // against these values, so they must be set before the first copy.
  void SetUp() override { records.SetOwnIdentity(7, 300, kOwnUser, 5, 2, FALSE); }

  BOOL Copy(const EnterData& data) {
    const auto bytes = MakeEnterData(data);
    return records.CopyGameEnterData(bytes.data(), static_cast<int>(bytes.size()));
  }

  // Takes the record by value and returns the changed copy, so it can be used inside a list of
  // players.
  static PLAYER_INFO WithState(PLAYER_INFO player, int state) {
    player.nState = state;
    return player;
  }

  TestRecords records;
};

TEST_F(EnterDataTest, PlacesPlayersByChairAndFindsTheOwnUser) {
  EnterData data;
  data.room = fixtures::MakeRoomInfo(300, ROOM_OPTION_SILVER, 0);
  data.tableNO = 5;
  // The third player sits on chair 9, beyond the last chair 7. He is left out and not counted, yet
  // the rest of the block is accepted.
  data.players = {MakePlayerInfo(kOwnUser, 2, "me"), MakePlayerInfo(2002, 0, "west"), MakePlayerInfo(2003, 9, "far")};
  data.lookOns = {MakePlayerInfo(3001, 1, "watcher", 1)};
  EXPECT_TRUE(Copy(data));
  EXPECT_EQ(records.GetUserIDAt(2), kOwnUser);
  EXPECT_EQ(records.GetUserIDAt(0), 2002);
  EXPECT_EQ(records.GetPlayerCount(), 2) << "a chair outside 0-7 is not placed";
  EXPECT_EQ(records.GetTableNO(), 5);
  EXPECT_TRUE(records.IsVisitorUser(3001));
  EXPECT_FALSE(records.IsPlayerUser(3001));
  EXPECT_EQ(records.GetLookOnCount(), 1);
  EXPECT_TRUE(records.IsSilverRoom());
}

TEST_F(EnterDataTest, OwnUserCheck) {
  struct Case {
    const char* what;
    PLAYER_INFO own;
    // The two looking-on rows send the same record in the same list. Just the command line's flag
    // differs, and it alone turns success into failure.
    bool asLookOn;  // the own record is sent among the lookers-on
    BOOL lookOnFlag;  // the command line's
    BOOL expected;
  };
  const Case kCases[] = {
      {"seated on the own chair", MakePlayerInfo(kOwnUser, 2, "me"), false, FALSE, TRUE},
      {"another chair", MakePlayerInfo(kOwnUser, 3, "me"), false, FALSE, FALSE},
      {"absent", MakePlayerInfo(4444, 2, "other"), false, FALSE, FALSE},
      {"looking on as the command line says", MakePlayerInfo(kOwnUser, 2, "me", 1), true, TRUE, TRUE},
      {"looking on against the command line", MakePlayerInfo(kOwnUser, 2, "me", 1), true, FALSE, FALSE},
  };
  for (const Case& c : kCases) {
    // Fresh records for each row, so an own user placed by an earlier row cannot make a later one
    // pass.
    TestRecords fresh;
    fresh.SetOwnIdentity(7, 300, kOwnUser, 5, 2, c.lookOnFlag);
    EnterData data;
    (c.asLookOn ? data.lookOns : data.players).push_back(c.own);
    const auto bytes = MakeEnterData(data);
    EXPECT_EQ(fresh.CopyGameEnterData(bytes.data(), static_cast<int>(bytes.size())), c.expected) << c.what;
  }
}

TEST_F(EnterDataTest, SameChairTwiceLaterWinsAndBothCount) {
  EnterData data;
  // Three records for two chairs: chair 0 ends with 2003, while the count stays at 3. The player
  // count is therefore a number of records placed, not of occupied chairs.
  data.players = {MakePlayerInfo(kOwnUser, 2, "me"), MakePlayerInfo(2002, 0, "first"), MakePlayerInfo(2003, 0, "second")};
  EXPECT_TRUE(Copy(data));
  EXPECT_EQ(records.GetUserIDAt(0), 2003);
  EXPECT_EQ(records.GetPlayerCount(), 3);
}

TEST_F(EnterDataTest, ChairFilterLeavesOutOthersInState12) {
  struct Case {
    // Bit 6 switches the filter on and bit 1 lifts it again. Both players are in state 12, so the
    // own record shows that the own user is exempt from the filter.
    uint32_t config;
    bool otherPlaced;
  };
  const Case kCases[] = {
      {ROOM_CONFIG_BIT6, false},
      {ROOM_CONFIG_BIT6 | ROOM_CONFIG_BIT1, true},
      {0, true},
  };
  for (const Case& c : kCases) {
    TestRecords fresh;
    fresh.SetOwnIdentity(7, 300, kOwnUser, 5, 2, FALSE);
    EnterData data;
    data.room = fixtures::MakeRoomInfo(300, 0, c.config);
    data.players = {WithState(MakePlayerInfo(kOwnUser, 2, "me"), 12), WithState(MakePlayerInfo(2002, 1, "x"), 12)};
    const auto bytes = MakeEnterData(data);
    EXPECT_TRUE(fresh.CopyGameEnterData(bytes.data(), static_cast<int>(bytes.size()))) << "own record always placed";
    EXPECT_EQ(fresh.HasPlayerAt(1) != 0, c.otherPlaced) << c.config;
  }
}

TEST_F(EnterDataTest, LevelNamesStopAtTheFirstEmptyField) {
  EnterData data;
  data.players = {MakePlayerInfo(kOwnUser, 2, "me")};
  data.levelNamesFlag = true;
  // The second field is empty, so reading ends there and the third name is not stored, although it
  // is present in the block.
  data.levelNames = "新手||高手";
  EXPECT_TRUE(Copy(data));
  EXPECT_STREQ(records.GetLevelName(0), "新手");
  EXPECT_STREQ(records.GetLevelName(1), "");
  EXPECT_STREQ(records.GetLevelName(2), "");

  // A list that fills all 360 bytes without a terminator is still read within them.
  data.levelNames = std::string(360, 'a');
  EXPECT_TRUE(Copy(data));
  EXPECT_EQ(records.GetLevelName(0).GetLength(), 360);
}

TEST_F(EnterDataTest, RoomListIsReplacedOnlyWhenTheHeadAgrees) {
  EnterData data;
  data.players = {MakePlayerInfo(kOwnUser, 2, "me")};
  data.roomList = {fixtures::MakeRoomListEntry(300, 0, 100, 0, 100), fixtures::MakeRoomListEntry(301, 100, 200, 0, 0)};
  data.roomListMode = 1;
  EXPECT_TRUE(Copy(data));
  ASSERT_EQ(records.GetRoomList().size(), 2u);
  EXPECT_EQ(records.GetRoomListMode(), 1);

  data.roomList = {fixtures::MakeRoomListEntry(400, 0, 0, 0, 0)};
  // The head announces five rooms while one follows. This does not fail the copy: the block is
  // accepted, and the list of two rooms from the first copy stays.
  data.roomListHeadCountOverride = 5;
  EXPECT_TRUE(Copy(data));
  EXPECT_EQ(records.GetRoomList().size(), 2u) << "a head that disagrees keeps the old list";
}

TEST_F(EnterDataTest, ShortOrHostileBlocksAreRefusedAndChangeNothing) {
  EnterData good;
  good.room = fixtures::MakeRoomInfo(300);
  good.players = {MakePlayerInfo(kOwnUser, 2, "me")};
  // A good block goes in first. Its user and room are what the loop below looks for after each
  // refusal, which would prove nothing on empty records.
  ASSERT_TRUE(Copy(good));

  const auto bytes = MakeEnterData(good);
  struct Case {
    const char* what;
    fixtures::Bytes block;
  };
  EnterData inflated = good;
  // The override changes the announced count alone; the block still holds one player. The length
  // has to be checked against the count before a record is read.
  inflated.playerCountOverride = 1000000;  // counts that run far past the block
  EnterData negative = good;
  // For the largest 32-bit count, the count times the record size no longer fits into 32 bits, so
  // a length check done in that width could wrap round and pass.
  negative.playerCountOverride = 0x7fffffff;
  fixtures::Bytes negativeCount = MakeEnterData(good);
  const int32_t minusOne = -1;
  // Writes -1 over the player count, which lies 8 bytes behind the room record in the finished
  // block. A signed count has to be refused before it is used as a size.
  std::memcpy(negativeCount.data() + sizeof(ROOM_INFO) + 8, &minusOne, 4);
  const Case kCases[] = {
      {"empty", {}},
      {"room record only", fixtures::Bytes(bytes.begin(), bytes.begin() + sizeof(ROOM_INFO))},
      {"level names cut", fixtures::Bytes(bytes.begin(), bytes.end() - 1)},
      {"player count past the block", MakeEnterData(inflated)},
      {"largest player count", MakeEnterData(negative)},
      {"negative player count", negativeCount},
  };
  for (const Case& c : kCases) {
    EXPECT_FALSE(records.CopyGameEnterData(c.block.data(), static_cast<int>(c.block.size()))) << c.what;
    EXPECT_EQ(records.GetUserIDAt(2), kOwnUser) << c.what;
    EXPECT_EQ(records.GetRoomID(), 300) << c.what;
  }
}

TEST(MatchEnterData, FillsTheRoomTheOwnRecordAndTheTitle) {
  TestRecords records;
  // For a match the table and chair are not known beforehand and are given as -1. The block has to
  // supply the seat.
  records.SetOwnIdentity(7, 300, kOwnUser, -1, -1, FALSE);
  // The layout is a room part of fixed size with the room record at its start and zeros behind it,
  // then the table, the own player and the match, 2548 bytes together.
  fixtures::Bytes block(ENTER_MATCH_ROOM_PART_SIZE, 0);
  const ROOM_INFO room = fixtures::MakeRoomInfo(900);
  std::memcpy(block.data(), &room, sizeof(room));
  fixtures::Append(block, TABLE_INFO{});
  fixtures::Append(block, MakePlayerInfo(kOwnUser, 4, "me"));
  MATCH_INFO match = {};
  fixtures::PutText(match.szMatchName, "周末赛");
  fixtures::Append(block, match);
  ASSERT_EQ(block.size(), 2548u);
  EXPECT_TRUE(records.CopyMatchEnterData(block.data(), static_cast<int>(block.size())));
  EXPECT_EQ(records.GetRoomID(), 900);
  // The player record names chair 4, but in a match the own user is placed at chair 0, and the
  // chair of the own identity follows.
  EXPECT_EQ(records.GetChairNO(), 0);
  EXPECT_EQ(records.GetUserIDAt(0), kOwnUser);
  EXPECT_STREQ(records.title, "周末赛");
  // One byte less than the full layout is refused, so no field is read past the end.
  EXPECT_FALSE(records.CopyMatchEnterData(block.data(), 2547));
}

}  // namespace
