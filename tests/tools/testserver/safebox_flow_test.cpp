// The safe box on a loopback server: balance, challenge, take and save with their reply
// bytes, the silver push to the table, and every refusal leaving box and chair unchanged.
#include <gtest/gtest.h>

#include "tests/tools/testserver/support/TableClient.h"
#include "tools/testserver/GameService.h"
#include "tools/testserver/SafeBoxRecords.h"

namespace testserver {
namespace {

using testing::InProcessServer;
using testing::kRoomId;
using testing::TableClient;
using testing::Words;

// Sends safe box requests from two seated players and compares reply codes, bodies and pushes with
// fixed numbers. WithAccounts seeds the boxes, the fixture starts a server with them, and SetUp
// seats a on chair 0 and b on chair 1 with 5000 silver apiece. Box and chair amounts carry over
// between the steps of a test, so later expectations rest on earlier transfers. Queued pushes must
// be drained with Sync before the next Ask, which takes the first message it reads as its reply.
constexpr char kPassword[] = "20240615";
constexpr int32_t kA = 5001, kB = 5002;

// The account holds only the sum of the password's digit groups. kA has such a sum, so its takes
// need an answer; kB has nullopt and gets no challenge at all.
GameSettings WithAccounts(RoomSettings room = {}) {
  GameSettings game;
  game.room = room;
  game.safeBox.users[kA] = SafeBoxAccount{1000, PasswordGroupSum(kPassword)};
  game.safeBox.users[kB] = SafeBoxAccount{500, std::nullopt};
  return game;
}

Bytes Query(int32_t user) { return Words({user, 1}, sizeof(SAFEBOX_QUERY)); }

Bytes Transfer(int32_t user, int32_t chair, int32_t amount, int32_t answer, bool take) {
  SAFEBOX_TRANSFER transfer;
  transfer.nUserID = user;
  transfer.nRoomID = kRoomId;
  transfer.nChairNO = chair;
  transfer.nAmount = amount;
  transfer.nAnswer = answer;
  transfer.nClientSilver = 999999;  // the client's belief; the server keeps its own record
  // The direction repeats what the request id already says; the server refuses a body whose
  // direction belongs to the other request.
  transfer.nDirection = take ? kDirectionTake : kDirectionSave;
  return BytesOf(transfer);
}

class SafeBoxFlow : public ::testing::Test {
 protected:
  explicit SafeBoxFlow(RoomSettings room = {}) : server({}, WithAccounts(room)) {}
  void SetUp() override {
    ASSERT_EQ(a.Enter(0, 0, false, 5000), kRcEnterOk);
    ASSERT_EQ(b.Enter(0, 1, false, 5000), kRcEnterOk);
    // a.Enter drained a's queue before b sat down, so the push about b's arrival is still waiting
    // and would be read as the reply to a's first Ask.
    a.Sync();
  }
  // The box's balance; what was pushed to the client before is dropped.
  int32_t Balance(TableClient& client) {
    client.Sync();
    const auto reply = client.Ask(kReqQuerySafeBox, Query(client.User()));
    // The balance is the second word of the body. A refusal has another size and gives -1, which
    // no real balance equals.
    return reply.body.size() == sizeof(SAFEBOX_BALANCE) ? GetInt(reply.body.data() + 4) : -1;
  }
  // A fresh challenge and the answer the key pad gives for `password`.
  int32_t Answer(const std::string& password) {
    const auto reply = a.Ask(kReqSafeBoxRandom, Query(kA));
    EXPECT_EQ(reply.id, kRcSuccess);
    // A refused challenge has no number to read, so the size is checked before the word at offset
    // 4 is touched.
    if (reply.body.size() != sizeof(SAFEBOX_RANDOM)) return 0;
    return ProtectionAnswer(PasswordGroupSum(password), GetInt(reply.body.data() + 4));
  }
  // a's take or save; the reply code, with a's own silver push dropped.
  int32_t Take(int32_t amount, int32_t answer) { return Settled(a.Ask(kReqTakeFromSafeBox, Transfer(kA, 0, amount, answer, true))); }
  int32_t Save(int32_t amount) { return Settled(a.Ask(kReqSaveToSafeBox, Transfer(kA, 0, amount, 0, false))); }
  // The reply is already in hand when this runs, so Sync collects only what follows it. Without
  // the drain, the silver push of a successful transfer would be taken for the next reply.
  int32_t Settled(const testing::Received& reply) {
    a.Sync();
    return reply.id;
  }

  // Declared before the clients because their constructors ask it for its port. Members are
  // destroyed in reverse order, so both clients close their sockets before the server stops.
  InProcessServer server;
  TableClient a{server, kA}, b{server, kB};
};

TEST_F(SafeBoxFlow, BalanceAndChallengeReplies) {
  const auto balance = a.Ask(kReqQuerySafeBox, Query(kA));
  EXPECT_EQ(balance.id, kRcSuccess);
  EXPECT_EQ(balance.body, Words({kA, 1000, 0}, 32));

  const auto challenge = a.Ask(kReqSafeBoxRandom, Query(kA));
  EXPECT_EQ(challenge.id, kRcSuccess);
  ASSERT_EQ(challenge.body.size(), 20u);
  const int32_t random = GetInt(challenge.body.data() + 4);
  // Comparing the whole body shows that everything after the user and the random number is zero.
  EXPECT_EQ(challenge.body, Words({kA, random}, 20));
  EXPECT_GE(random, 0);
  EXPECT_LT(random, 100000000);

  const auto none = b.Ask(kReqSafeBoxRandom, Query(kB));  // no protection password
  EXPECT_EQ(none.id, kRcNoProtectionPassword);
  EXPECT_TRUE(none.body.empty());

  // Only the sender's own box answers.
  EXPECT_EQ(b.Ask(kReqQuerySafeBox, Query(kA)).id, kRcInvalidParam);
  EXPECT_EQ(b.Ask(kReqSafeBoxRandom, Query(kA)).id, kRcInvalidParam);
  EXPECT_EQ(a.Ask(kReqQuerySafeBox, Bytes(40, 0)).id, kRcInvalidParam);
}

TEST_F(SafeBoxFlow, TakeWithTheRightAnswerMovesSilverAndTellsTheTable) {
  // Answer runs its own request and reply to the end before this take is sent, so the two
  // exchanges on a's connection do not mix.
  const auto reply = a.Ask(kReqTakeFromSafeBox, Transfer(kA, 0, 300, Answer(kPassword), true));
  EXPECT_EQ(reply.id, kRcSuccess);
  EXPECT_TRUE(reply.body.empty());
  for (TableClient* client : {&a, &b}) {
    const auto pushes = client->Sync();
    ASSERT_EQ(pushes.size(), 1u) << client->User();
    EXPECT_EQ(pushes[0].id, kNtfPlayerSilver);
    // The fifth word is the chair's silver after the move: 5000 + 300 = 5300. Both seated players
    // get the same bytes, the one who took included.
    EXPECT_EQ(pushes[0].body, Words({kA, 0, kSilverTaken, 300, 5300, 0}, 24));
  }
  EXPECT_EQ(Balance(a), 700);

  EXPECT_EQ(Save(300), kRcSuccess);
  // Save has drained only a's queue, so b still holds its push, with the chair back at 5300 - 300
  // = 5000.
  const auto pushes = b.Sync();
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].body, Words({kA, 0, kSilverSaved, 300, 5000, 0}, 24));
  EXPECT_EQ(Balance(a), 1000);

  // Without a protection password the take needs no answer.
  EXPECT_EQ(b.Ask(kReqTakeFromSafeBox, Transfer(kB, 1, 200, 0, true)).id, kRcSuccess);
  EXPECT_EQ(Balance(b), 300);
}

TEST_F(SafeBoxFlow, RefusalsChangeNeitherBoxNorChair) {
  // The last digit group is one lower than in kPassword, so this answer misses the right one by
  // exactly 1. The first case below uses it before another challenge is issued.
  const int32_t wrong = Answer("20240614");
  struct Case {
    const char* what;
    // Each step is a lambda so that its Answer call asks for a challenge when the case runs, not
    // while the table is being built.
    std::function<int32_t()> run;
    int32_t code;
  } const kCases[] = {
      {"a wrong answer", [&] { return Take(300, wrong); }, kRcWrongAnswer},
      {"more than the box holds", [&] { return Take(1001, Answer(kPassword)); }, kRcNotEnoughSilver},
      {"a take of nothing", [&] { return Take(0, Answer(kPassword)); }, kRcInvalidParam},
      {"more than the chair holds", [&] { return Save(5002); }, kRcNotEnoughSilver},
      {"a negative save", [&] { return Save(-500); }, kRcInvalidParam},
      {"the direction of the other request", [&] {
         return a.Ask(kReqSaveToSafeBox, Transfer(kA, 0, 100, 0, true)).id;
       }, kRcInvalidParam},
      {"another user's box", [&] { return b.Ask(kReqSaveToSafeBox, Transfer(kA, 0, 100, 0, false)).id; }, kRcInvalidParam},
      {"a short body", [&] { return a.Ask(kReqSaveToSafeBox, Bytes(84, 0)).id; }, kRcInvalidParam},
  };
  for (const auto& c : kCases) {
    const int32_t before = Balance(a);
    EXPECT_EQ(c.run(), c.code) << c.what;
    EXPECT_EQ(Balance(a), before) << c.what;
    // b would receive a push if a's chair had changed, so an empty queue shows that the refusal
    // was not announced.
    EXPECT_TRUE(b.Sync().empty()) << c.what;
  }
  // A challenge allows one take, however it ends.
  const int32_t answer = Answer(kPassword);
  // The box goes from 1000 to 999 and the chair from 5000 to 5001, which also shows that the
  // refused cases left the chair at 5000.
  EXPECT_EQ(Take(1, answer), kRcSuccess);
  EXPECT_EQ(Take(300, answer), kRcWrongAnswer);
  EXPECT_EQ(Balance(a), 999);
  EXPECT_EQ(Save(5001), kRcSuccess);  // the chair held exactly 5001: it may empty itself
  EXPECT_EQ(Save(1), kRcNotEnoughSilver);
}

TEST_F(SafeBoxFlow, AClientOfNoTableOrALookerOnMovesNothing) {
  TableClient outsider(server, kA);  // claims a's user without having entered
  EXPECT_EQ(outsider.Ask(kReqQuerySafeBox, Query(kA)).id, kRcInvalidParam);
  EXPECT_EQ(outsider.Ask(kReqSaveToSafeBox, Transfer(kA, 0, 100, 0, false)).id, kRcInvalidParam);
  TableClient watcher(server, kB + 1);
  ASSERT_EQ(watcher.Enter(0, 0, true), kRcEnterOk);
  // A looker-on may read its own box; the take below is refused because it does not sit on the
  // chair.
  EXPECT_EQ(watcher.Ask(kReqQuerySafeBox, Query(kB + 1)).id, kRcSuccess);
  EXPECT_EQ(watcher.Ask(kReqTakeFromSafeBox, Transfer(kB + 1, 0, 1, 0, true)).id, kRcInvalidParam);
  // a hears of neither the refused transfers nor the watcher's entry.
  EXPECT_TRUE(a.Sync().empty());
  EXPECT_TRUE(outsider.Sync().empty());
}

class SafeBoxLimits : public SafeBoxFlow {
 protected:
  // The first number is the least silver a chair may hold, the second the most.
  SafeBoxLimits() : SafeBoxFlow(RoomSettings{4800, 5500}) {}
};

TEST_F(SafeBoxLimits, TransfersStayInsideTheRoomLimitsAndNameThem) {
  // 5000 + 501 = 5501 is one above the maximum, and the reply body carries the limit that was hit.
  auto reply = a.Ask(kReqTakeFromSafeBox, Transfer(kA, 0, 501, Answer(kPassword), true));
  EXPECT_EQ(reply.id, kRcAboveRoomMaximum);
  EXPECT_EQ(reply.body, Words({5500}, 4));
  // 5000 - 201 = 4799 is one below the minimum.
  reply = a.Ask(kReqSaveToSafeBox, Transfer(kA, 0, 201, 0, false));
  EXPECT_EQ(reply.id, kRcBelowRoomMinimum);
  EXPECT_EQ(reply.body, Words({4800}, 4));
  EXPECT_EQ(Balance(a), 1000);
  // Both limits may be reached exactly: 5000 + 500 = 5500, then 5500 - 700 = 4800.
  EXPECT_EQ(Take(500, Answer(kPassword)), kRcSuccess);
  EXPECT_EQ(Save(700), kRcSuccess);
}

}  // namespace
}  // namespace testserver
