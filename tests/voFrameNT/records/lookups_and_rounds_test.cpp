/*
 * Checks what is read out of the records and what is sent on from them: lookups by user and chair,
 * hand scores, the saved last record, the match ranking and the change to a neighbouring room.
 * Where players are needed they are seated through the enter data, so the lookups see records
 * filled in the normal way; the ranking takes its own block. Room changes combine the own player's
 * values, the room list and the identity, then report to the hall and ask the main window to
 * close.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "TestRecords.h"
#include "voFrameNT/support/RecordFixtures.h"

namespace {

using fixtures::MakePlayerInfo;

constexpr int kOwnUser = 1001;

// Seats the given players (and lookers-on) through the enter data.
void Seat(TestRecords& records, std::vector<PLAYER_INFO> players, std::vector<PLAYER_INFO> lookOns = {},
          std::vector<ROOM_LIST_ENTRY> rooms = {}, int mode = 0) {
  fixtures::EnterData data;
  data.players = std::move(players);
  data.lookOns = std::move(lookOns);
  data.roomList = std::move(rooms);
  data.roomListMode = mode;
  const auto bytes = fixtures::MakeEnterData(data);
  // The result is not checked. Some tests set no own identity, and for them it matters just that
  // the records have been placed.
  records.CopyGameEnterData(bytes.data(), static_cast<int>(bytes.size()));
}

TEST(Lookups, NamesFlagsAndAbsentUsers) {
  TestRecords records;
  PLAYER_INFO member = MakePlayerInfo(5, 1, "阿明");
  fixtures::PutText(member.szSecondName, "小号");
  member.dwFlags = 0x1;
  member.nRefuseFlag = 1;
  PLAYER_INFO watcher = MakePlayerInfo(6, 0, "看客", 1);
  watcher.dwFlags = 0x1000;
  // User 6 now has two records, and the order of the search shows: the flag comes from the
  // looker-on record, while the chair is 2, from the player record, and not the 0 of the other
  // one.
  PLAYER_INFO seatedToo = MakePlayerInfo(6, 2, "看客");  // also seated, without the flag
  Seat(records, {member, seatedToo}, {watcher});

  EXPECT_STREQ(records.GetUserDisplayName(5), "阿明[小号]");
  EXPECT_STREQ(records.GetPlayerDisplayName(1), "阿明[小号]");
  EXPECT_STREQ(records.GetUserDisplayName(6), "看客");
  EXPECT_TRUE(records.IsMemberUser(5));
  EXPECT_TRUE(records.IsPrivilegedUser(6)) << "the looker-on record wins";
  EXPECT_EQ(records.GetRefuseFlag(5), 1);
  EXPECT_EQ(records.GetChairOfUser(6), 2) << "player records are searched first";

  EXPECT_EQ(records.FindUserRecord(77), nullptr);
  // Empty slots hold user ID 0, so a search for 0 would match the first of them unless it is
  // turned away.
  EXPECT_EQ(records.FindUserRecord(0), nullptr) << "an empty slot is nobody";
  EXPECT_EQ(records.GetChairOfUser(77), -1);
  EXPECT_STREQ(records.GetUserNameByID(77), "");
  EXPECT_EQ(records.GetRefuseFlag(77), 0);
  // -1 and 8 lie directly outside chairs 0 to 7. Each getter must check the chair itself and give
  // its own value for nobody: 0, an empty text, null or -1.
  for (int chair : {-1, 8, 1000}) {
    EXPECT_EQ(records.GetUserIDAt(chair), 0);
    EXPECT_STREQ(records.GetPlayerName(chair), "");
    EXPECT_EQ(records.GetPlayerInfo(chair), nullptr);
    EXPECT_EQ(records.GetPlayerDuan(chair), -1);
  }
}

TEST(Lookups, SafeBoxNeedsSilverRoomConfigAndASeat) {
  struct Case {
    uint32_t option, config;
    BOOL lookOn;
    BOOL expected;
  };
  // The first row meets all the conditions; each following row takes one away, which is enough to
  // refuse.
  const Case kCases[] = {
      {ROOM_OPTION_SILVER, ROOM_CONFIG_SAFE_BOX, FALSE, TRUE},
      {ROOM_OPTION_SILVER, ROOM_CONFIG_SAFE_BOX, TRUE, FALSE},
      {0, ROOM_CONFIG_SAFE_BOX, FALSE, FALSE},
      {ROOM_OPTION_SILVER, 0, FALSE, FALSE},
  };
  for (const Case& c : kCases) {
    TestRecords records;
    records.SetLookOn(c.lookOn);
    records.GetRoomInfo().dwRoomOption = c.option;
    records.GetRoomInfo().dwRoomConfig = c.config;
    EXPECT_EQ(records.CanUseSafeBox(), c.expected);
  }
}

TEST(HandScores, RingOverwritesTheOldestWhileSumsGrow) {
  TestRecords records;
  for (int hand = 1; hand <= 31; ++hand) {
    // One value per chair, different for each, so a score stored under the wrong chair would show.
    // Chair 1 gets the negated values and chair 0 the number of the hand.
    const int values[4] = {hand, -hand, 0, 2 * hand};
    records.AddHandScores(values);
  }
  // There are 30 places, so hand 31 overwrites hand 1 in place 0 while hand 2 is still in place 1.
  // The sum keeps the lost hand: 1 to 31 add up to 496.
  EXPECT_EQ(records.GetHandScore(0, 0), 31) << "the 31st hand takes the first slot";
  EXPECT_EQ(records.GetHandScore(0, 1), 2);
  EXPECT_EQ(records.GetHandScoreSum(0), 31 * 32 / 2);
  EXPECT_EQ(records.GetHandScoreSum(1), -(31 * 32 / 2));
  EXPECT_EQ(records.GetHandCounter(), 31);
  records.ClearHandScores();
  EXPECT_EQ(records.GetHandScoreSum(3), 0);
  EXPECT_EQ(records.GetHandCounter(), 0);
}

TEST(LastRecord, EntriesStartAtTheOwnChairAndRoundTrip) {
  // mkdtemp replaces the X characters with the name it creates, so this must be a writable array
  // and not a pointer to a literal.
  char pattern[] = "/tmp/mj_last_record_XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  TestRecords records;
  records.SetOwnIdentity(7, 300, kOwnUser, 5, 2, FALSE);
  Seat(records, {MakePlayerInfo(10, 0, "zero"), MakePlayerInfo(11, 1, "one"), MakePlayerInfo(kOwnUser, 2, "me"),
                 MakePlayerInfo(13, 3, "three")});
  records.lastRecordPath = (dir / "last_record.dat").c_str();
  records.SaveLastRecord();
  EXPECT_EQ(std::filesystem::file_size(dir / "last_record.dat"), 448u);

  LAST_RECORD_FILE file = {};
  ASSERT_TRUE(records.LoadLastRecord(&file));
  // Entries run round the table from the own chair: with chair 2 of 4 they hold chairs 2, 3, 0 and
  // 1. A reader therefore finds itself in entry 0.
  EXPECT_EQ(file.entries[0].nUserID, kOwnUser);
  EXPECT_EQ(file.entries[1].nUserID, 13);
  EXPECT_EQ(file.entries[2].nUserID, 10);
  EXPECT_STREQ(file.entries[3].szUserName, "one");

  // The directory in between does not exist, so neither loading nor saving can open the file.
  records.lastRecordPath = (dir / "missing" / "x.dat").c_str();
  EXPECT_FALSE(records.LoadLastRecord(&file));
  records.SaveLastRecord();  // cannot be created: logged, nothing else
  std::filesystem::remove_all(dir);
}

// Builds the head and the entries behind it. The count in the head agrees with the entries; a test
// that needs a mismatch passes a shorter length instead.
fixtures::Bytes RankList(int leadingFlag, int leadingCount, const std::vector<std::pair<int, int>>& entries) {
  MATCH_RANK_HEAD head = {};
  head.nCount = static_cast<int32_t>(entries.size());
  head.nLeadingCount = leadingCount;
  head.nLeadingFlag = leadingFlag;
  fixtures::Bytes bytes;
  fixtures::Append(bytes, head);
  for (const auto& [user, key] : entries) {
    MATCH_RANK_ENTRY entry = {};
    entry.nUserID = user;
    entry.nSortKey = key;
    fixtures::Append(bytes, entry);
  }
  return bytes;
}

std::vector<int> RankOrder(TestRecords& records) {
  std::vector<int> users;
  for (const MATCH_RANK_ENTRY& entry : records.GetMatchRankEntries()) users.push_back(entry.nUserID);
  return users;
}

TEST(MatchRank, OwnEntryFirstThenLeadingEntriesThenByKey) {
  TestRecords records;
  records.SetOwnIdentity(7, 300, kOwnUser, 5, 2, FALSE);
  EXPECT_EQ(records.SortMatchRankList(), 0);
  EXPECT_EQ(records.rankSorted, 0) << "nothing to sort: nobody is told";

  // The own user comes first in spite of the largest key, 40. The others follow by rising key, 10,
  // 20 and 30, which gives users 2, 3 and 1.
  auto list = RankList(0, 0, {{1, 30}, {2, 10}, {3, 20}, {kOwnUser, 40}});
  ASSERT_TRUE(records.SetMatchRankList(list.data(), static_cast<int>(list.size())));
  EXPECT_EQ(records.SortMatchRankList(), 4);
  EXPECT_EQ(RankOrder(records), (std::vector<int>{kOwnUser, 2, 3, 1}));
  EXPECT_EQ(records.rankSorted, 1);

  // With the flag set, the first two entries as sent, users 1 and 2, stay ahead of user 3,
  // although his key 20 is smaller than their 30 and 50.
  list = RankList(1, 2, {{1, 30}, {2, 50}, {3, 20}, {kOwnUser, 40}});
  records.SetMatchRankList(list.data(), static_cast<int>(list.size()));
  records.SortMatchRankList();
  EXPECT_EQ(RankOrder(records), (std::vector<int>{kOwnUser, 1, 2, 3}));

  // The head's count is cut to the entries the body holds.
  list = RankList(0, 0, {{1, 30}, {2, 10}});
  // One missing byte makes the second entry incomplete, so one whole entry is left and the list is
  // still accepted.
  records.SetMatchRankList(list.data(), static_cast<int>(list.size()) - 1);
  EXPECT_EQ(records.GetMatchRankEntries().size(), 1u);
  EXPECT_FALSE(records.SetMatchRankList(list.data(), 23));
}

// Puts the own user in the middle room, 301, with a neighbour on each side. His 100 points and
// 5000 silver lie at or next to the limits of rooms 300 and 302, so a wrong comparison at an edge
// changes the outcome.
class RoomSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records.SetOwnIdentity(7, 301, kOwnUser, 5, 2, FALSE);
    PLAYER_INFO own = MakePlayerInfo(kOwnUser, 2, "me");
    own.nScore = 100;
    own.nSilver = 5000;
    rooms = {fixtures::MakeRoomListEntry(300, 0, 1000, 0, 99), fixtures::MakeRoomListEntry(301, 1000, 9000, 100, 200),
             fixtures::MakeRoomListEntry(302, 4999, 9000, 99, 100)};
    self = own;
  }
  // The mode arrives with the room list in the enter data, so the player has to be seated anew
  // whenever it changes.
  void SeatWithMode(int mode) { Seat(records, {self}, {}, rooms, mode); }

  TestRecords records;
  PLAYER_INFO self = {};
  std::vector<ROOM_LIST_ENTRY> rooms;
};

TEST_F(RoomSwitchTest, FindsTheQualifyingNeighbour) {
  struct Case {
    // Mode 0 compares the score and mode 1 the silver; in mode 2 being a neighbour is enough. The
    // lower limit is excluded and the upper one included, so 100 fits a range from 99 to 100 but
    // not one from 0 to 99.
    int mode, previous;
    int hallRoom;
    int expected;
  };
  const Case kCases[] = {
      {0, 0, 301, 302},   // score 100 in (99, 100]
      {0, 1, 301, -1},    // score 100 not in (0, 99]
      {1, 1, 301, 300},   // silver 5000 in (0, 1000]? no
      {1, 0, 301, 302},   // silver 5000 in (4999, 9000]
      {2, 1, 301, 300},   // any other mode: always
      {2, 1, 300, -1},    // the first room has no previous
      {2, 0, 302, -1},    // the last room has no next
      {2, 0, 999, -1},    // the current room is not listed
  };
  for (const Case& c : kCases) {
    // The room to start from comes from the identity, not from the room record, and its place in
    // the list decides what counts as previous and next.
    records.SetOwnIdentity(7, c.hallRoom, kOwnUser, 5, 2, FALSE);
    SeatWithMode(c.mode);
    // In mode 1 the previous room is expected to be refused whatever its row says, as 5000 silver
    // lies outside the 0 to 1000 of room 300.
    const int expected = (c.mode == 1 && c.previous == 1) ? -1 : c.expected;
    EXPECT_EQ(records.FindSwitchRoom(c.previous), expected) << c.mode << " " << c.previous << " " << c.hallRoom;
  }
  SeatWithMode(2);
  records.playing = TRUE;
  EXPECT_EQ(records.FindSwitchRoom(1), -1) << "not while a hand is running";
}

TEST_F(RoomSwitchTest, SendsTheChangeBlockAndClosesOnlyWhenTheHallTookIt) {
  SeatWithMode(2);
  EXPECT_TRUE(records.SwitchToPrevRoom());
  ASSERT_EQ(records.hallBlocks.size(), 1u);
  EXPECT_EQ(records.hallKinds[0], 15);
  ASSERT_EQ(records.hallBlocks[0].size(), sizeof(HALL_CHANGE_ROOM));
  // The recorded bytes are copied into a real structure, since a byte vector is not an object of
  // that type and should not be read as one.
  HALL_CHANGE_ROOM sent;
  std::memcpy(&sent, records.hallBlocks[0].data(), sizeof(sent));
  EXPECT_EQ(sent.nRoomListMode, 2);
  EXPECT_EQ(sent.nUserID, kOwnUser);
  EXPECT_EQ(sent.nGameID, 7);
  EXPECT_EQ(sent.nHallRoomID, 301);
  EXPECT_EQ(sent.nTableNO, 5);
  EXPECT_EQ(sent.nChairNO, 2);
  // Room 301 is left for 300, the entry before it in the list. The hall gets both rooms along with
  // the seat being given up.
  EXPECT_EQ(sent.nTargetRoomID, 300);
  EXPECT_EQ(records.closes, 1);

  // Room 302 qualifies, so the failure here comes from the hall alone. The close counter stays at
  // 1 from the first change: the window must remain open if the hall did not take the request.
  records.hallAccepts = FALSE;
  EXPECT_FALSE(records.SwitchToNextRoom()) << "a failed send is a failure";
  EXPECT_EQ(records.closes, 1);
}

TEST_F(RoomSwitchTest, NoNeighbourMeansNoRequestAndNoClose) {
  // Room 300 heads the list and has no previous room. The search fails before a block is built, so
  // neither the hall nor the main window hears of it.
  records.SetOwnIdentity(7, 300, kOwnUser, 5, 2, FALSE);
  SeatWithMode(2);
  EXPECT_FALSE(records.SwitchToPrevRoom());
  EXPECT_TRUE(records.hallBlocks.empty());
  EXPECT_EQ(records.closes, 0);
}

}  // namespace
