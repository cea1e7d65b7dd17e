// A table on a loopback server, driven by scripted clients: starting, chat, the running-hand
// question, the activity query and leaving, with the exact bytes of each reply and push and
// who receives them.
#include <gtest/gtest.h>

#include "tests/tools/testserver/support/TableClient.h"
#include "tools/testserver/GameService.h"
#include "tools/testserver/TableRequestRecords.h"

namespace testserver {
namespace {

using testing::InProcessServer;
using testing::kRoomId;
using testing::TableClient;
using testing::Words;

// Drives one table with two seated players, a looker-on and a client that never enters. SetUp
// seats a and b, lets the watcher in and empties a's queue, so each test starts with nothing
// waiting. Tests send a request with Ask when a reply is due, or with Send when none is, and then
// read the pushes with Sync. Sync also returns replies to earlier requests, so an exact list of
// its messages proves that an unawaited request got none.
constexpr int32_t kTable = 3;

std::vector<int32_t> Ids(const std::vector<testing::Received>& messages) {
  std::vector<int32_t> ids;
  for (const auto& m : messages) ids.push_back(m.id);
  return ids;
}

Bytes ChatBody(int32_t user, const std::string& text) {
  CHAT_LINE chat;
  chat.head.nUserID = user;
  // The copy stops at the field's size, so a text that fills the field leaves no room for a
  // terminator.
  std::memcpy(chat.szText, text.data(), std::min(text.size(), sizeof chat.szText));
  return BytesOf(chat);
}

// The same user goes into both user fields; tests name somebody else's user here to check that the
// server refuses it.
Bytes LeaveBody(int32_t user, int32_t chair) {
  LEAVE_GAME leave;
  leave.nUserID = user;
  leave.nRoomID = kRoomId;
  leave.nTableNO = kTable;
  leave.nChairNO = chair;
  leave.nOwnUserID = user;
  return BytesOf(leave);
}

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(a.Enter(kTable, 0), kRcEnterOk);
    ASSERT_EQ(b.Enter(kTable, 1), kRcEnterOk);
    ASSERT_EQ(watcher.Enter(kTable, 0, true), kRcEnterOk);
    a.Sync();  // b's arrival
  }
  // Comes first because the clients need its port when they are built, and it is destroyed after
  // they have closed their sockets.
  InProcessServer server;
  TableClient a{server, 5001}, b{server, 5002}, watcher{server, 5003};
  TableClient outsider{server, 5004};  // greeted, never enters
};

TEST_F(TableTest, StartIsAnsweredWithoutDataAndEveryClientSeesTheChairReady) {
  const auto reply = a.Ask(kReqStartGameEx, Words({5001, kRoomId, kTable, 0}, 32));
  EXPECT_EQ(reply.id, kRcSuccess);
  EXPECT_TRUE(reply.body.empty());
  // The push has the same words and size as the request: user, room, table and chair.
  const Bytes ready = Words({5001, kRoomId, kTable, 0}, 32);
  for (TableClient* client : {&a, &b, &watcher}) {
    const auto pushes = client->Sync();
    ASSERT_EQ(pushes.size(), 1u) << client->User();
    EXPECT_EQ(pushes[0].id, kNtfChairReady);
    EXPECT_EQ(pushes[0].body, ready);
  }
  // Starting again changes nothing; the ready-to-start request works like the start.
  EXPECT_EQ(a.Ask(kReqStartGameEx, Bytes(32, 0)).id, kRcSuccess);
  // a was already ready, so its second start succeeds but is not announced to the table again.
  EXPECT_TRUE(b.Sync().empty());
  EXPECT_EQ(b.Ask(kReqReadyToStart, Bytes(32, 0)).id, kRcSuccess);
  EXPECT_EQ(Ids(a.Sync()), std::vector<int32_t>{kNtfChairReady});
  EXPECT_TRUE(outsider.Sync().empty());
}

TEST_F(TableTest, StartIsRefusedToWhoCannotStart) {
  EXPECT_EQ(watcher.Ask(kReqStartGameEx, Bytes(32, 0)).id, kRcInvalidParam);
  EXPECT_EQ(outsider.Ask(kReqStartGameEx, Bytes(32, 0)).id, kRcInvalidParam);
  // The sender is seated this time, so the refusal is due to the body, which is half the size of
  // an accepted one.
  EXPECT_EQ(a.Ask(kReqStartGameEx, Bytes(16, 0)).id, kRcInvalidParam);
  for (TableClient* client : {&a, &b, &watcher}) EXPECT_TRUE(client->Sync().empty());
}

TEST(TableStart, SilverOutsideTheRoomLimitsIsRefusedWithTheLimit) {
  // Each case misses its limit by one: 999 against a minimum of 1000, and 8001 against a maximum
  // of 8000.
  struct Case {
    int32_t min, max, silver, code, limit;
  } const kCases[] = {
      {1000, 0, 999, kRcCarryTooLittle, 1000},
      {0, 8000, 8001, kRcCarryTooMuch, 8000},
  };
  for (const auto& c : kCases) {
    GameSettings game;
    game.room = {c.min, c.max};
    // The room limits are given to the server when it is built, so each case needs a server of its
    // own.
    InProcessServer server({}, game);
    TableClient client(server, 5001);
    // Entering succeeds with the same silver; the limits stop the player only when it asks to
    // start.
    ASSERT_EQ(client.Enter(0, 0, false, c.silver), kRcEnterOk);
    const auto reply = client.Ask(kReqStartGameEx, Bytes(32, 0));
    EXPECT_EQ(reply.id, c.code);
    // The third word is the silver the player carries and the fourth the limit it missed, so the
    // first case gives 999 and 1000.
    EXPECT_EQ(reply.body, Words({0, 0, c.silver, c.limit}, 16));
    EXPECT_TRUE(client.Sync().empty());
  }
}

TEST_F(TableTest, UnawaitedRequestsGetNoReplyButStillAct) {
  a.Send(kReqStartGame, Bytes(32, 0), false);  // the mahjong layer's start waits for nothing
  a.Send(kReqIsGamePlaying, Bytes(32, 0), false);
  auto pushes = a.Sync();
  ASSERT_EQ(pushes.size(), 1u);  // and no reply
  EXPECT_EQ(pushes[0].kind, kFrameKindMessage);
  EXPECT_EQ(pushes[0].id, kNtfChairReady);

  b.Send(kReqLeaveGame, LeaveBody(5002, 1), false);
  // b's queue holds only a's start, with no reply to the leave and no notice of it. This Sync has
  // to come before a's: once it returns, the server has handled b's leave and written the pushes
  // for a.
  EXPECT_EQ(Ids(b.Sync()), std::vector<int32_t>{kNtfChairReady});
  EXPECT_EQ(Ids(a.Sync()), (std::vector<int32_t>{kNtfPlayerLeave, kNtfPlayerEnter}));
  EXPECT_TRUE(outsider.Sync().empty());
}

TEST_F(TableTest, ChatReachesEveryClientOfTheTableFromTheSendersUser) {
  const std::string line = "你好<c=255>";
  a.Send(kReqChatEx, ChatBody(9999, line), false);  // the body's user is not believed
  Bytes expected = Words({5001, 0, 8}, 36);
  const std::string text = "<>" + line + "\r\n";
  // One byte more than the text is copied, so the terminating zero is part of the expected body.
  PutBytes(expected, text.c_str(), text.size() + 1);
  // a goes first because it sent the line: its Sync returns only after the server has handled the
  // chat, so the pushes for b and the watcher are already written.
  for (TableClient* client : {&a, &b, &watcher}) {
    const auto pushes = client->Sync();  // for the sender: the push, and no reply before it
    ASSERT_EQ(pushes.size(), 1u) << client->User();
    EXPECT_EQ(pushes[0].kind, kFrameKindMessage);
    EXPECT_EQ(pushes[0].id, kNtfChatEx);
    EXPECT_EQ(pushes[0].body, expected);
  }
  // A line filling its field without a terminator is cut at the field's end.
  a.Send(kReqChatEx, ChatBody(5001, std::string(100, 'x')), false);
  const auto pushes = b.Sync();
  ASSERT_EQ(pushes.size(), 1u);
  // The body is a 36-byte head, the two characters <>, the 80 characters that fit in the field,
  // the line end and a zero: 121 bytes in all, although 100 characters were given.
  EXPECT_EQ(pushes[0].body.size(), 36 + 2 + 80 + 2 + 1u);
  // Drops a's copy of the long line, so the last check sees only what the outsider's chat may have
  // caused.
  a.Sync();

  outsider.Send(kReqChatEx, ChatBody(5004, "hello"), false);
  EXPECT_TRUE(outsider.Sync().empty());
  EXPECT_TRUE(a.Sync().empty());
}

TEST_F(TableTest, HandQuestionAndActivityQuery) {
  // The outsider is asked too, which shows that this question needs no seat.
  for (TableClient* client : {&a, &outsider}) {
    const auto reply = client->Ask(kReqIsGamePlaying, Bytes(32, 0));
    EXPECT_EQ(reply.id, kRcSuccess);
    EXPECT_TRUE(reply.body.empty());  // data would overwrite the client's room option word
  }
  // The answer comes as a push with the same five words, and only to the client that asked.
  b.Send(kReqQueryActivity, Words({kRoomId, kTable, 1, 5002, 0}, 20), false);
  const auto pushes = b.Sync();
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].id, kNtfActivity);
  EXPECT_EQ(pushes[0].body, Words({kRoomId, kTable, 1, 5002, 0}, 20));
  EXPECT_TRUE(a.Sync().empty());
  outsider.Send(kReqQueryActivity, Words({kRoomId, kTable, 1, 5004, 0}, 20), false);
  EXPECT_TRUE(outsider.Sync().empty());
}

TEST_F(TableTest, LeavingGivesTheChairBackAndTheLeaverHearsNoMore) {
  const auto reply = b.Ask(kReqLeaveGame, LeaveBody(5002, 1));
  EXPECT_EQ(reply.id, kRcSuccess);
  EXPECT_TRUE(reply.body.empty());
  for (TableClient* client : {&a, &watcher}) {
    const auto pushes = client->Sync();
    ASSERT_EQ(Ids(pushes), (std::vector<int32_t>{kNtfPlayerLeave, kNtfPlayerEnter})) << client->User();
    // The leave push names the user first, then the chair; the table is the eighth word.
    EXPECT_EQ(pushes[0].body, Words({5002, 1, 0, 0, 0, 0, 0, kTable, 0}, 36));
    // A robot takes the free chair at once. Its id comes from the table and the chair, here 4 * 3
    // + 1 = 13 above the base, so it differs for each chair of a table.
    EXPECT_EQ(GetInt(pushes[1].body.data()), Table::kRobotIdBase + 4 * kTable + 1);
  }
  // The log-off that follows is unawaited and idempotent; the leaver is at no table now.
  b.Send(kReqLogoffGame, LeaveBody(5002, 1), false);
  a.Send(kReqChatEx, ChatBody(5001, "bye"), false);
  // Waits until the server has handled the chat, so b's empty queue below means that the line was
  // not sent to it.
  a.Sync();
  EXPECT_TRUE(b.Sync().empty());
  EXPECT_EQ(b.Ask(kReqStartGameEx, Bytes(32, 0)).id, kRcInvalidParam);
}

TEST_F(TableTest, NobodyLeavesOnAnotherUsersRequest) {
  // The body names a and a's chair but arrives on b's connection, so the server refuses it.
  EXPECT_EQ(b.Ask(kReqLeaveGame, LeaveBody(5001, 0)).id, kRcInvalidParam);
  EXPECT_EQ(b.Ask(kReqLeaveGame, Bytes(40, 0)).id, kRcInvalidParam);
  b.Send(kReqLogoffGame, LeaveBody(5001, 0), false);  // the hall's "gone" report: logged only
  EXPECT_TRUE(a.Sync().empty());
  // This request gets neither reply nor push, so the log is where its handling shows. The line is
  // waited for because the server writes it from its own thread.
  EXPECT_NE(server.WaitForLine("leave-ignored", "user=5001"), "");
  a.Send(kReqChatEx, ChatBody(5001, "still here"), false);
  // The line reaching b shows that a still has its place at the table.
  EXPECT_EQ(Ids(b.Sync()), std::vector<int32_t>{kNtfChatEx});
}

TEST_F(TableTest, ALookerOnLeavesWithItsOwnNotice) {
  EXPECT_EQ(watcher.Ask(kReqLeaveGame, LeaveBody(5003, 0)).id, kRcSuccess);
  for (TableClient* client : {&a, &b}) {
    const auto pushes = client->Sync();
    ASSERT_EQ(pushes.size(), 1u);
    // A looker-on frees no chair, so one notice is all that comes and no robot enters after it.
    EXPECT_EQ(pushes[0].id, kNtfLookerLeave);
    EXPECT_EQ(pushes[0].body, Words({5003}, 16));
  }
}

}  // namespace
}  // namespace testserver
