/*
 * Pins the byte layout of the blocks the test hall builds for a client, and the text it makes from
 * blocks a client sends. In the first direction a seat goes through a Make function and RecordAt
 * or WordAt reads the result at literal offsets. In the other, raw bytes go through a Describe
 * function and the whole line is compared. The offsets and sizes are written out as numbers, so a
 * change in a record or in a builder shows up as a failed check.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tools/testhall/ClientBlocks.h"
#include "tools/testhall/HallBlocks.h"
#include "voFrameNT/MatchRecords.h"
#include "voFrameNT/PlayerRecords.h"
#include "voFrameNT/RoomRecords.h"

namespace {

using testhall::Bytes;

// Copies with memcpy because the offset need not suit T's alignment, so T must be trivially
// copyable. A record that would run past the end fails the test but doesn't stop it, and comes
// back zeroed: four bytes at offset 13 of a 16-byte block need 17.
template <typename T>
T RecordAt(const Bytes& bytes, size_t offset) {
  T record = {};
  EXPECT_LE(offset + sizeof(T), bytes.size());
  if (offset + sizeof(T) <= bytes.size()) std::memcpy(&record, bytes.data() + offset, sizeof(T));
  return record;
}

int32_t WordAt(const Bytes& bytes, size_t offset) { return RecordAt<int32_t>(bytes, offset); }

// The fields mostly hold different values, so a builder that swaps two of them is caught. lookOn
// keeps its default, which the enter block treats as a seated player.
testhall::HallSeat Seat() {
  testhall::HallSeat seat;
  seat.userID = 5001;
  seat.userName = "me";
  seat.tableNO = 7;
  seat.chairNO = 2;
  seat.hallRoomID = 300;
  seat.roomOption = 4;
  seat.roomConfig = 0x40;
  seat.appFlags = 1u << 18;
  return seat;
}

TEST(GameEnterBlock, SeatsTheOwnUserAtItsChairAmongThePlayers) {
  const Bytes block = testhall::MakeGameEnterBlock(Seat(), 4);
  // Room, table, four players and a closing part: 444 + 176 + 1280 + 360 = 2260 bytes. The table
  // starts at 444 and the first player at 444 + 176 = 620.
  ASSERT_EQ(block.size(), 444u + 176 + 4 * 320 + 360);
  const auto room = RecordAt<ROOM_INFO>(block, 0);
  EXPECT_EQ(room.nRoomID, 300);
  EXPECT_EQ(room.dwRoomOption, 4u);
  EXPECT_EQ(room.dwRoomConfig, 0x40u);
  EXPECT_EQ(room.dwAppFlags, 1u << 18);
  EXPECT_NE(room.nHasLevelNames, 0);
  EXPECT_EQ(room.nRoomListCount, 0);
  const auto table = RecordAt<TABLE_INFO>(block, 444);
  EXPECT_EQ(table.nTableNO, 7);
  EXPECT_EQ(table.nPlayerCount, 4);
  EXPECT_EQ(table.nLookOnCount, 0);
  std::vector<int> chairs;
  for (int i = 0; i < 4; ++i) {
    const auto player = RecordAt<PLAYER_INFO>(block, 620 + 320 * i);
    chairs.push_back(player.nChairNO);
    EXPECT_EQ(player.nTableNO, 7);
    EXPECT_EQ(player.nLookOn, 0);
  }
  // The own player comes first, then the chairs go round the table: from chair 2 of 4 that gives
  // 2, 3, 0, 1.
  EXPECT_EQ(chairs, (std::vector<int>{2, 3, 0, 1}));
  const auto own = RecordAt<PLAYER_INFO>(block, 620);
  EXPECT_EQ(own.nUserID, 5001);
  EXPECT_STREQ(own.szUserName, "me");
}

TEST(GameEnterBlock, PutsALookerOnAmongTheLookersOn) {
  testhall::HallSeat seat = Seat();
  seat.lookOn = 1;
  const Bytes block = testhall::MakeGameEnterBlock(seat, 1);
  ASSERT_EQ(block.size(), 444u + 176 + 320 + 360);
  const auto table = RecordAt<TABLE_INFO>(block, 444);
  EXPECT_EQ(table.nPlayerCount, 0);
  EXPECT_EQ(table.nLookOnCount, 1);
  // With no seated players the looker-on's record directly follows the table, at the same offset
  // 620 that a first player has.
  const auto looker = RecordAt<PLAYER_INFO>(block, 620);
  EXPECT_EQ(looker.nUserID, 5001);
  EXPECT_EQ(looker.nLookOn, 1);
  EXPECT_EQ(looker.nChairNO, 2);
}

TEST(MatchEnterBlock, HasTheMatchLayoutAndTheNoticePeriod) {
  const Bytes block = testhall::MakeMatchEnterBlock(Seat(), "周末赛", 90);
  ASSERT_EQ(block.size(), 2548u);
  EXPECT_EQ(WordAt(block, 0), 300);
  EXPECT_EQ(WordAt(block, 288), 90);
  // The match form has a longer first part, so the table starts at 572, the own player at 748 and
  // the match record at 1068. The own chair is 0 here although the seat says 2.
  const auto own = RecordAt<PLAYER_INFO>(block, 572 + 176);
  EXPECT_EQ(own.nUserID, 5001);
  EXPECT_EQ(own.nChairNO, 0);
  const auto match = RecordAt<MATCH_INFO>(block, 572 + 176 + 320);
  EXPECT_STREQ(match.szMatchName, "周末赛");
}

TEST(HallBlocks, PlayerLeftAndSignAnswerHaveTheirOffsets) {
  const Bytes left = testhall::MakePlayerLeftBlock(0xABCD, 77, 7, 3);
  ASSERT_EQ(left.size(), 16u);
  EXPECT_EQ(WordAt(left, 0), 0xABCD);
  EXPECT_EQ(WordAt(left, 4), 77);
  EXPECT_EQ(WordAt(left, 8), 7);
  EXPECT_EQ(WordAt(left, 12), 3);

  // A sign of 300 characters is cut to 255 so that a terminator still fits. The text starts at 8
  // and with its terminator ends at 264; the request id sits at 268 and closes the 272 bytes.
  const Bytes sign = testhall::MakeSignAnswerBlock(5001, std::string(300, 's'), 0xFFFFFFF0u);
  ASSERT_EQ(sign.size(), 272u);
  EXPECT_EQ(WordAt(sign, 0), 5001);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sign.data() + 8)), std::string(255, 's'));  // terminated
  EXPECT_EQ(static_cast<uint32_t>(WordAt(sign, 268)), 0xFFFFFFF0u);

  // The user id and name come from the arguments, while the table number is taken from the seat.
  const auto looker = RecordAt<PLAYER_INFO>(testhall::MakePlayerBlock(Seat(), 88, "lk", 1, true), 0);
  EXPECT_EQ(looker.nUserID, 88);
  EXPECT_EQ(looker.nLookOn, 1);
  EXPECT_EQ(looker.nTableNO, 7);
}

// Builds a zeroed block and writes 32-bit words at the given offsets. Each offset plus 4 must stay
// within `size`, as the copy doesn't check it.
Bytes Words(size_t size, std::initializer_list<std::pair<size_t, int32_t>> words) {
  Bytes bytes(size, 0);
  for (const auto& [offset, value] : words) std::memcpy(bytes.data() + offset, &value, sizeof(value));
  return bytes;
}

TEST(ClientBlocks, DescribesTheGameClosedNotice) {
  // The kind comes from the first argument and not from the block. The minor value lies at 32,
  // after the game id, so the words don't stand in the order in which the line prints its names.
  const Bytes notice = Words(188, {{0, 11}, {4, 5001}, {8, 7}, {12, 2}, {16, 3}, {20, 1}, {24, 1}, {28, 728},
                                   {32, 4}, {36, 300}});
  EXPECT_EQ(testhall::DescribeGameClosed(5, notice),
            "notice kind=5 sender=11 user=5001 table=7 chair=2 major=3 lookon=1 dropped=1 game=728 minor=4 room=300");
  // One byte short is refused, and the line reports the size found and the size needed.
  EXPECT_EQ(testhall::DescribeGameClosed(2, Bytes(187, 0)), "refused game-closed bytes=187 need=188");
}

TEST(ClientBlocks, DescribesOpenUrlWithoutTheSigns) {
  Bytes url = Words(544, {{0, 11}, {4, 5001}, {8, 728}, {12, 300}, {16, 9}});
  const std::string address = "https://pay.example/charge?uid=5001&sign=SECRET&x=1&v_sign=abc";
  std::memcpy(url.data() + 20, address.data(), address.size());
  // The values of both `sign` and `v_sign` are masked, while the parameters between and before
  // them stay readable.
  EXPECT_EQ(testhall::DescribeOpenUrl(url),
            "open-url wnd=11 user=5001 game=728 room=300 value=9 url=https://pay.example/charge?uid=5001&sign=***&x=1&v_sign=***");
  EXPECT_EQ(testhall::DescribeOpenUrl(Bytes(543, 0)), "refused open-url bytes=543 need=544");

  // An address that fills its whole field is read to the field's end, never past it.
  Bytes full(544, 0);
  // The address field runs from 20 to 275. It is filled without a terminator, so a reader that
  // looks for one would go on to the 'Z' at 276.
  std::memset(full.data() + 20, 'a', 256);
  full[276] = 'Z';
  EXPECT_EQ(testhall::DescribeOpenUrl(full).find('Z'), std::string::npos);
}

TEST(ClientBlocks, DescribesChangeRoom) {
  HALL_CHANGE_ROOM change = {};
  change.nRoomListMode = 1;
  change.nUserID = 5001;
  change.nGameID = 728;
  change.nHallRoomID = 300;
  change.nTableNO = 7;
  change.nChairNO = 2;
  change.nTargetRoomID = 301;
  // The bytes come from the record type itself, so this checks which field feeds which name but,
  // unlike the tests built with Words, doesn't pin any offset.
  const Bytes bytes(reinterpret_cast<const BYTE*>(&change), reinterpret_cast<const BYTE*>(&change) + sizeof(change));
  EXPECT_EQ(testhall::DescribeChangeRoom(bytes),
            "change-room mode=1 user=5001 game=728 room=300 table=7 chair=2 target=301");
}

TEST(ClientBlocks, RedactsOnlyTheSignValues) {
  struct Case {
    const char* in;
    const char* out;
  };
  // `design` ends in the same letters but is another parameter and stays. An empty value is masked
  // too, while a bare `sign` without '=' has no value and is left alone, as is the empty parameter
  // before it.
  const Case kCases[] = {
      {"http://h/p", "http://h/p"},
      {"http://h/p?sign=1", "http://h/p?sign=***"},
      {"http://h/p?design=1&sign=", "http://h/p?design=1&sign=***"},
      {"http://h/p?a=1&&sign", "http://h/p?a=1&&sign"},
  };
  for (const Case& c : kCases) EXPECT_EQ(testhall::RedactSigns(c.in), c.out) << c.in;
}

}  // namespace
