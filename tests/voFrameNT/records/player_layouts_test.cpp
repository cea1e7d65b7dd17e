/*
 * Feeds byte blocks and player structures built by the fixtures into TestRecords and reads the
 * outcome back through its getters. The first tests convert single records between the server,
 * in-memory and recording layouts; the later ones load table blocks, in which player records
 * follow a head. The arguments of MakeTableList are the head's length, pairs of byte offset and
 * value, and the records. Where a loader has to find the own chair, SetOwnIdentity runs first so
 * that there is a user ID to match.
 */
#include <gtest/gtest.h>

#include "TestRecords.h"
#include "voFrameNT/support/RecordFixtures.h"

namespace {

using fixtures::MakeServerPlayer;
using fixtures::MakeTableList;

constexpr int kOwnUser = 1001;

// The level name is not in the server record: nLevelID 2 picks the third entry of the '|'
// separated list, so the enter data must be copied in before unpacking. Experience is whole
// minutes, 7259 / 60 = 120, but the packed record must still give 7259 seconds, so they cannot be
// rebuilt from the minutes.
TEST(PlayerLayouts, UnpackThenPackKeepsEveryField) {
  TestRecords records;
  fixtures::EnterData data;
  data.players = {fixtures::MakePlayerInfo(kOwnUser, 0, "me")};
  data.levelNamesFlag = true;
  data.levelNames = "zero|one|two|three";
  const auto enter = fixtures::MakeEnterData(data);
  records.CopyGameEnterData(enter.data(), static_cast<int>(enter.size()));

  SERVER_PLAYER_INFO server = MakeServerPlayer(55, 3, "玩家");
  server.dwFlags = 0x1001;
  server.nState = 4;
  server.nTableNO = 12;
  server.nSex = 1;
  server.nCarried = 77;
  server.nNetSpeed = 9;
  server.nCharacterID = 31;
  fixtures::PutText(server.szSecondName, "second");
  server.nSilver = 123456;
  server.nLevelID = 2;
  server.nScore = -40;
  server.nDisconnections = 3;
  server.nWins = 10;
  server.nLosses = 11;
  server.nDraws = 12;
  server.nGames = 33;
  server.nOnlineSeconds = 7259;
  std::memset(server.reserved120, 0xAB, sizeof(server.reserved120));

  PLAYER_INFO player = {};
  records.UnpackPlayerInfo(player, server);
  EXPECT_STREQ(player.szLevelName, "two");
  EXPECT_EQ(player.nExperience, 120);
  EXPECT_EQ(player.nChairNO, 3);
  EXPECT_EQ(player.nTableNO, 12);

  SERVER_PLAYER_INFO packed;
  // The 0xCD fill makes a byte that packing leaves unwritten show up in the memcmp below. The
  // reserved bytes are expected as zero, not as the 0xAB they arrived with.
  std::memset(&packed, 0xCD, sizeof(packed));
  records.PackPlayerInfo(packed, player);
  SERVER_PLAYER_INFO expected = server;
  std::memset(expected.reserved120, 0, sizeof(expected.reserved120));
  EXPECT_EQ(std::memcmp(&packed, &expected, sizeof(packed)), 0);
}

TEST(PlayerLayouts, UnterminatedNamesAreCutOnACharacter) {
  TestRecords records;
  SERVER_PLAYER_INFO server = MakeServerPlayer(55, 0, "");
  std::string full;
  for (int i = 0; i < 16; ++i) full += "中";  // 32 bytes, no room for a terminator
  fixtures::PutText(server.szUserName, full);
  PLAYER_INFO player = {};
  records.UnpackPlayerInfo(player, server);
  // Of the 32 bytes one goes to the terminator. The 31 left would split the sixteenth double-byte
  // character, so the cut falls back to 15 whole ones, 30 bytes.
  EXPECT_EQ(std::strlen(player.szUserName), 30u);
  EXPECT_STREQ(records.GetPlayerName(0), "");  // not placed: Unpack fills only the given record
}

// No enter data is loaded here, so the level name can come only from the record's own text. The
// minutes rule is the same as for server records: 600 / 60 = 10.
TEST(PlayerLayouts, RecordingLayoutCarriesTheLevelName) {
  TestRecords records;
  PLAYER_INFO_EX record = {};
  record.nUserID = 9;
  record.nChairNO = 1;
  fixtures::PutText(record.szLevelName, "大师");
  record.nOnlineSeconds = 600;
  record.nGames = 4;
  PLAYER_INFO player = {};
  records.UnpackPlayerInfoEx(player, record);
  EXPECT_STREQ(player.szLevelName, "大师");
  EXPECT_EQ(player.nExperience, 10);
  EXPECT_EQ(player.nGames, 4);
  EXPECT_EQ(player.nChairNO, 1);
}

TEST(TableLists, LoadTablePlayersTakesChairFromTheIdList) {
  TestRecords records;
  records.SetOwnIdentity(7, 300, kOwnUser, -1, -1, FALSE);
  // Offset 4 is the table, 8 the record count, and from 12 on there is one user ID for each chair.
  // The own ID sits at 16, and (16 - 12) / 4 gives chair 1.
  const auto list = MakeTableList(64, {{4, 21}, {8, 2}, {12, 77}, {16, kOwnUser}},
                                  {MakeServerPlayer(77, 0, "a"), MakeServerPlayer(kOwnUser, 1, "me")});
  EXPECT_TRUE(records.LoadTablePlayers(list.data(), static_cast<int>(list.size())));
  EXPECT_EQ(records.GetChairNO(), 1);
  EXPECT_EQ(records.GetOwnTableNO(), 21);
  EXPECT_EQ(records.GetTableNO(), 21);
  EXPECT_EQ(records.GetPlayerCount(), 2);
  EXPECT_STREQ(records.GetPlayerName(1), "me");

  // A count whose records the body does not hold is refused; the table stays.
  const auto cut = fixtures::Bytes(list.begin(), list.end() - 1);
  EXPECT_FALSE(records.LoadTablePlayers(cut.data(), static_cast<int>(cut.size())));
  // The count is far beyond the cap of eight, yet even eight records would not fit in a block that
  // holds only a head, so it is refused rather than cut down.
  const auto huge = MakeTableList(64, {{8, 0x7fffffff}}, {});
  EXPECT_FALSE(records.LoadTablePlayers(huge.data(), static_cast<int>(huge.size())));
  EXPECT_STREQ(records.GetPlayerName(1), "me");
}

// The size check has to use the capped count: twelve records would not fit in this block, eight
// do. The last one kept is user 100 + 7 = 107.
TEST(TableLists, CountsAboveEightReadOnlyEightRecords) {
  TestRecords records;
  std::vector<SERVER_PLAYER_INFO> many;
  for (int i = 0; i < 8; ++i) many.push_back(MakeServerPlayer(100 + i, i, "p"));
  const auto list = MakeTableList(64, {{8, 12}}, many);  // says 12, holds 8
  EXPECT_TRUE(records.LoadTablePlayers(list.data(), static_cast<int>(list.size())));
  EXPECT_EQ(records.GetPlayerCount(), 8);
  EXPECT_EQ(records.GetUserIDAt(7), 107);
}

TEST(TableLists, ByChairPlacesRecordsByTheirChairField) {
  TestRecords records;
  records.SetOwnIdentity(7, 300, kOwnUser, -1, -1, FALSE);
  // List position and chair differ on purpose: the own record is third, index 2, but belongs on
  // chair 3, and user 5 comes first but belongs on chair 2.
  const auto list = MakeTableList(68, {{8, 30}, {12, 3}, {16, 3}},
                                  {MakeServerPlayer(5, 2, "two"), MakeServerPlayer(6, 11, "bad"),
                                   MakeServerPlayer(kOwnUser, 3, "me")});
  EXPECT_TRUE(records.LoadTablePlayersByChair(list.data(), static_cast<int>(list.size())));
  EXPECT_EQ(records.GetChairNO(), 3);
  EXPECT_EQ(records.GetOwnTableNO(), 30);
  EXPECT_EQ(records.GetUserIDAt(2), 5);
  EXPECT_EQ(records.GetUserIDAt(3), kOwnUser);
  EXPECT_EQ(records.FindUserRecord(6), nullptr) << "chair 11 is not placed";
}

TEST(TableLists, UpdateOtherPlayersKeepsTheOwnChair) {
  TestRecords records;
  // The own chair is already known as 1 here, unlike in the loading tests, which start from -1.
  // The update uses it to decide which record to pass over.
  records.SetOwnIdentity(7, 300, kOwnUser, 1, 1, FALSE);
  const auto first = MakeTableList(60, {{8, 2}}, {MakeServerPlayer(5, 0, "zero"), MakeServerPlayer(kOwnUser, 1, "me")});
  records.UpdateOtherPlayers(first.data(), static_cast<int>(first.size()));
  EXPECT_EQ(records.GetUserIDAt(0), 5);
  EXPECT_EQ(records.GetUserIDAt(1), 0) << "the own chair's record is not replaced";
  // One byte less than the 60-byte head is refused before any record matters.
  EXPECT_FALSE(records.UpdateOtherPlayers(first.data(), 59));
}

TEST(TableLists, SetTableInfoStoresItsFiveWords) {
  TestRecords records;
  // The words lie at offsets 0, 4, 8, 16 and 64. The last one ends at byte 68, which is why 67
  // bytes are refused below.
  const auto record = MakeTableList(68, {{0, 900}, {4, 8}, {8, 3}, {16, 0x4}, {64, 0x1000000}}, {});
  EXPECT_TRUE(records.SetTableInfo(record.data(), static_cast<int>(record.size())));
  EXPECT_EQ(records.GetRoomID(), 900);
  EXPECT_EQ(records.GetTableNO(), 8);
  EXPECT_EQ(records.GetPlayerCount(), 3);
  EXPECT_TRUE(records.IsSilverRoom());
  EXPECT_EQ(records.GetRoomConfig(), 0x1000000u);
  EXPECT_FALSE(records.SetTableInfo(record.data(), 67));
}

// Match records are seated in the order they follow the head: the own user is second and so gets
// chair 1. The table number comes from the head and is copied into each player's entry.
TEST(MatchTable, BuildsPlayersFromMatchRecords) {
  TestRecords records;
  records.SetOwnIdentity(7, 300, kOwnUser, -1, -1, FALSE);
  MATCH_TABLE_HEAD head = {};
  head.nRoomID = 41;
  head.nMatchID = 5005;
  head.nTableNO = 6;
  head.nPlayerCount = 2;
  MATCH_PLAYER a = {}, own = {};
  a.nUserID = 8;
  a.nGradeShown = 1;
  a.nGrade = 3;
  own.nUserID = kOwnUser;
  own.nSilver = 999;
  fixtures::PutText(own.szUserName, "me");
  fixtures::Bytes block;
  fixtures::Append(block, head);
  fixtures::Append(block, a);
  fixtures::Append(block, own);
  EXPECT_EQ(records.LoadMatchTable(block.data(), static_cast<int>(block.size())), 1);
  EXPECT_EQ(records.GetMatchID(), 5005);
  EXPECT_EQ(records.GetRoomID(), 41);
  EXPECT_EQ(records.GetPlayerCount(), 2);
  EXPECT_EQ(records.GetChairNO(), 1);
  EXPECT_EQ(records.GetOwnTableNO(), 6);
  EXPECT_EQ(records.GetPlayerInfo(1)->nSilver, 999);
  EXPECT_EQ(records.GetPlayerInfo(1)->nTableNO, 6);
  EXPECT_EQ(records.GetPlayerDuan(0), 3);
  // The own record leaves nGradeShown at 0, so its grade is reported as -1, while the other
  // player's flag lets the 3 through.
  EXPECT_EQ(records.GetPlayerDuan(1), -1);
  EXPECT_EQ(records.FindMatchUserRecord(8)->nGrade, 3);
  EXPECT_EQ(records.LoadMatchTable(block.data(), static_cast<int>(block.size()) - 1), 0);
}

}  // namespace
