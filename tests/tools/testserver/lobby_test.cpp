// Entering tables: who sits where, the enter reply, and what each client of the table is told.
#include <gtest/gtest.h>

#include <cstring>

#include "tools/testserver/Lobby.h"

namespace testserver {
namespace {

struct Pushed {
  SessionId to;
  int32_t id;
  Bytes body;
};

// Stands in for the network: pushes are kept in the order the lobby makes them, for all clients in
// one list. Disconnects are dropped, so a test built on this link cannot see them.
class RecordingLink : public ClientLink {
 public:
  void Push(SessionId session, int32_t notifyId, const Bytes& body) override { pushes.push_back({session, notifyId, body}); }
  void Disconnect(SessionId, const std::string&) override {}
  // The ids pushed to one client, in order, and the chair or user word of each.
  std::vector<std::pair<int32_t, int32_t>> To(SessionId session) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto& p : pushes) {
      if (p.to != session) continue;
      // The chair stands at a different offset in each record: 12 in a ready notice, 16 in a
      // player record, 4 in a leave notice. Any other id falls back to offset 0, which is the user
      // word of a looker-on's leave notice. The body must reach 4 bytes past the offset, as
      // nothing checks it here.
      const size_t chairAt = p.id == kNtfChairReady ? 12 : p.id == kNtfPlayerEnter ? 16 : p.id == kNtfPlayerLeave ? 4 : 0;
      out.emplace_back(p.id, GetInt(p.body.data() + chairAt));
    }
    return out;
  }
  std::vector<Pushed> pushes;
};

// Builds the body in the order the lobby reads it: ENTER_GAME first, then the player's own record.
// Without withRecord the body ends after ENTER_GAME, which is the short form of the request.
Request EnterRequest(int32_t user, int32_t table, int32_t chair, bool lookOn = false, bool withRecord = true) {
  ENTER_GAME enter;
  enter.nUserID = user;
  enter.nRoomID = 7;
  enter.nTableNO = table;
  enter.nChairNO = chair;
  enter.bLookOn = lookOn ? 1 : 0;
  std::memcpy(enter.szGameCode, Lobby::kGameCode, 4);
  Request request{200110, {}, true};
  PutBytes(request.body, &enter, sizeof enter);
  if (withRecord) {
    SERVER_PLAYER own;
    own.nUserID = user;
    own.nSilver = 5000;
    std::strcpy(own.szUserName, "张三");
    PutBytes(request.body, &own, sizeof own);
  }
  return request;
}

// A new fixture is made for each test, so every test starts with untouched tables. The log must
// stay declared before the lobby, which is constructed from it.
class LobbyTest : public ::testing::Test {
 protected:
  LobbyTest() { log.OpenFile("/dev/null"); }
  ServerLog log;
  Lobby lobby{log};
  RecordingLink link;
};

TEST_F(LobbyTest, SeatsAPlayerInPlaceOfTheComputerPlayerAndShowsItTheTable) {
  const Reply reply = lobby.Enter(1, EnterRequest(5001, 3, 2), link);
  ASSERT_EQ(reply.code, kRcEnterOk);
  ASSERT_EQ(reply.body.size(), sizeof(ENTER_REPLY));
  ENTER_REPLY enter;
  std::memcpy(&enter, reply.body.data(), sizeof enter);
  EXPECT_EQ(enter.nChairFlags[0], kChairReady);
  EXPECT_EQ(enter.nChairFlags[2], 0);  // the newcomer has not started yet
  // Chairs are numbered 0 to 3, so entry 4 belongs to no chair and has to stay 0.
  EXPECT_EQ(enter.nChairFlags[4], 0);
  EXPECT_EQ(enter.nIdleLimit, -1);

  using P = std::pair<int32_t, int32_t>;
  EXPECT_EQ(link.To(1), (std::vector<P>{{kNtfPlayerEnter, 0}, {kNtfPlayerEnter, 1}, {kNtfPlayerEnter, 3},
                                        {kNtfChairReady, 0}, {kNtfChairReady, 1}, {kNtfChairReady, 3}}));
  SERVER_PLAYER robot;
  std::memcpy(&robot, link.pushes[0].body.data(), sizeof robot);
  // The ids of computer players fit four to a table: table 3, chair 0 gives 3 * 4 + 0 = 12 above
  // the base. The leave test below finds base + 1 at table 0, chair 1.
  EXPECT_EQ(robot.nUserID, Table::kRobotIdBase + 12);
  EXPECT_EQ(robot.nTableNO, 3);
  EXPECT_STREQ(robot.szUserName, "电脑一");

  const Table* table = lobby.FindTable(3);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->At(2).session, 1);
  EXPECT_STREQ(table->At(2).player.szUserName, "张三");
  EXPECT_EQ(table->At(2).player.nSilver, 5000);
}

TEST_F(LobbyTest, TellsTheTableWhoCameAndWhoLeft) {
  lobby.Enter(1, EnterRequest(5001, 0, 0), link);
  // Drops what the first client was sent on its own entry, so that index 0 below is the first push
  // caused by the second client.
  link.pushes.clear();
  ASSERT_EQ(lobby.Enter(2, EnterRequest(5002, 0, 1), link).code, kRcEnterOk);
  using P = std::pair<int32_t, int32_t>;
  // The first client sees the computer player leave chair 1, then the newcomer sit there.
  EXPECT_EQ(link.To(1), (std::vector<P>{{kNtfPlayerLeave, 1}, {kNtfPlayerEnter, 1}}));
  // This indexes the list of all clients, so it also needs the table to be told before the
  // newcomer gets its own pushes. The first word of a player record is the user id.
  EXPECT_EQ(GetInt(link.pushes[1].body.data()), 5002);

  link.pushes.clear();
  // Leaving is the mirror of entering: the player goes, then a computer player with the id of that
  // chair takes its place, and the session of the chair is 0 again.
  lobby.Leave(2, link);
  EXPECT_EQ(link.To(1), (std::vector<P>{{kNtfPlayerLeave, 1}, {kNtfPlayerEnter, 1}}));
  EXPECT_EQ(GetInt(link.pushes[0].body.data()), 5002);
  EXPECT_EQ(GetInt(link.pushes[1].body.data()), Table::kRobotIdBase + 1);
  EXPECT_EQ(lobby.FindTable(0)->At(1).session, 0);
}

TEST_F(LobbyTest, LookersOnSeeEveryChairAndTheirLeavingIsAnnounced) {
  lobby.Enter(1, EnterRequest(5001, 0, 0), link);
  link.pushes.clear();
  // Chair 0 is held by the first client, which would refuse a player but not a looker-on. As the
  // looker-on fills no chair itself, it gets four records where a player gets three.
  ASSERT_EQ(lobby.Enter(2, EnterRequest(5002, 0, 0, true), link).code, kRcEnterOk);
  size_t records = 0;
  for (const auto& [id, chair] : link.To(2)) records += id == kNtfPlayerEnter;
  EXPECT_EQ(records, 4u);
  EXPECT_TRUE(link.To(1).empty());  // lookers-on are announced by the hall, not here

  lobby.Leave(2, link);
  // The list still holds what the looker-on was sent when it came, so only the last push is looked
  // at.
  ASSERT_EQ(link.pushes.back().to, 1);
  EXPECT_EQ(link.pushes.back().id, kNtfLookerLeave);
  EXPECT_EQ(GetInt(link.pushes.back().body.data()), 5002);
}

TEST_F(LobbyTest, RefusesWhatItCannotSeat) {
  // Holds chair 0, which the first case below asks for.
  lobby.Enter(1, EnterRequest(5001, 0, 0), link);
  Request wrongGame = EnterRequest(5003, 0, 2);
  // Byte 84 has to fall within szGameCode. If the layout of ENTER_GAME moves, this offset must
  // move too, or the case no longer tests the game code.
  wrongGame.body[84] = 'x';
  Request shortBody = EnterRequest(5003, 0, 2);
  shortBody.body.resize(100);
  struct Case {
    const char* what;
    Request request;
    int32_t code;
  } const kCases[] = {
      {"a chair held by another client", EnterRequest(5002, 0, 0), kRcChairTaken},
      {"user id 0", EnterRequest(0, 0, 2), kRcEnterInvalid},
      {"chair 4", EnterRequest(5003, 0, 4), kRcEnterInvalid},
      {"another game", wrongGame, kRcEnterInvalid},
      {"a body too short", shortBody, kRcEnterInvalid},
  };
  for (const auto& c : kCases) {
    // A refusal must leave no trace at the table, so each case also checks that nobody was told
    // anything. Session 9 is used throughout and is still without a chair when it enters properly
    // after the loop.
    link.pushes.clear();
    EXPECT_EQ(lobby.Enter(9, c.request, link).code, c.code) << c.what;
    EXPECT_TRUE(link.pushes.empty()) << c.what;
  }
  // The short request without the own record still seats a player under a made-up name.
  EXPECT_EQ(lobby.Enter(9, EnterRequest(5004, 0, 3, false, false), link).code, kRcEnterOk);
  EXPECT_STREQ(lobby.FindTable(0)->At(3).player.szUserName, "玩家5004");
}

}  // namespace
}  // namespace testserver
