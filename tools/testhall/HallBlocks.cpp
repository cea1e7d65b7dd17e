/*
 * Fills the shared fixture records from one seat description and hands them back as plain bytes,
 * leaving the enciphering to the sender. Two local helpers build the room and player records, so
 * the enter blocks and the single player block show the same room, table and silver. This code
 * keeps nothing between calls, so a changed seat shows up in the next block.
 */
#include "tools/testhall/HallBlocks.h"

#include "tests/voFrameNT/support/RecordFixtures.h"

namespace testhall {
namespace {

constexpr int kMaxChairs = 8;

ROOM_INFO MakeRoom(const HallSeat& seat) {
  ROOM_INFO room = fixtures::MakeRoomInfo(seat.hallRoomID, seat.roomOption, seat.roomConfig);
  room.dwAppFlags = seat.appFlags;
  room.nHallID = 1;
  room.nRoomNumberA = seat.hallRoomID;
  room.nRoomNumberB = seat.hallRoomID;
  fixtures::PutText(room.szRoomName, "测试站点");
  fixtures::PutText(room.szRoomName2, "测试房间");
  fixtures::PutText(room.szWebHost, "127.0.0.1");
  fixtures::PutText(room.szNoticeHost, "127.0.0.1");
  return room;
}

PLAYER_INFO MakePlayer(const HallSeat& seat, int32_t userID, const std::string& name, int32_t chair, bool lookOn) {
  PLAYER_INFO player = fixtures::MakePlayerInfo(userID, chair, name, lookOn ? 1 : 0);
  player.nTableNO = seat.tableNO;
  player.nSilver = 10000;
  return player;
}

}  // namespace

Bytes MakeGameEnterBlock(const HallSeat& seat, int players) {
  fixtures::EnterData data;
  data.room = MakeRoom(seat);
  data.tableNO = seat.tableNO;
  data.levelNames = "新手|入门|熟手|高手|大师";
  data.levelNamesFlag = true;
  const PLAYER_INFO own = MakePlayer(seat, seat.userID, seat.userName, seat.chairNO, seat.lookOn != 0);
  if (seat.lookOn != 0) data.lookOns.push_back(own);
  else data.players.push_back(own);
  // The others sit on the chairs after the own one, as the game server seats them.
  for (int i = 1; i < players && i < kMaxChairs; ++i) {
    // Wraps round the table: with 4 players and the own chair 2, the others get chairs 3, 0 and 1.
    const int32_t chair = (seat.chairNO + i) % players;
    // The ids count up from the own one, so no two records at the table share an id: 10001 is
    // followed by 10002, 10003 and so on.
    const int32_t userID = seat.userID + i;
    data.players.push_back(MakePlayer(seat, userID, "电脑" + std::to_string(i), chair, false));
  }
  return fixtures::MakeEnterData(data);
}

// The seat's chair and looker-on flag play no part here: the own user is always a player at chair
// 0, and the table counts one player.
Bytes MakeMatchEnterBlock(const HallSeat& seat, const std::string& matchName, int noticePeriod) {
  TABLE_INFO table = {};
  table.nTableNO = seat.tableNO;
  table.nPlayerCount = 1;
  MATCH_INFO match = {};
  fixtures::PutText(match.szMatchName, matchName);
  return fixtures::MakeMatchEnterData(MakeRoom(seat), noticePeriod, table,
                                      MakePlayer(seat, seat.userID, seat.userName, 0, false), match);
}

Bytes MakePlayerBlock(const HallSeat& seat, int32_t userID, const std::string& name, int32_t chair, bool lookOn) {
  const PLAYER_INFO player = MakePlayer(seat, userID, name, chair, lookOn);
  return fixtures::BytesOf(&player, sizeof(player));
}

Bytes MakePlayerLeftBlock(uint32_t hallWnd, int32_t userID, int32_t tableNO, int32_t chair) {
  return fixtures::MakePlayerLeft(hallWnd, userID, tableNO, chair);
}

Bytes MakeSignAnswerBlock(int32_t userID, const std::string& sign, uint32_t requestID) {
  return fixtures::MakeHallSignAnswer(userID, sign, requestID);
}

}  // namespace testhall
