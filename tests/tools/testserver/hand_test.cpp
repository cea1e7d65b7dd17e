// The start of a hand: the deal taken from the wall as the client removes it, the hand-start
// block each client gets (its own tiles only), and what a running hand refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "tests/tools/testserver/support/TableClient.h"
#include "tools/testserver/GameService.h"
#include "tools/testserver/HandRecords.h"
#include "tools/testserver/SafeBoxRecords.h"
#include "tools/testserver/Wall.h"

namespace testserver {
namespace {

using testing::InProcessServer;
using testing::TableClient;
using testing::Words;

// Tile p lies at position p, so dealt tile numbers can be read as wall positions.
Wall InOrder() {
  Wall::Order order;
  std::iota(order.begin(), order.end(), 0);
  return Wall(order);
}

TEST(Wall, DealsFromTheWallStartRoundTheTableAndWrapsAtTheEnd) {
  // Banker 0 with dice 2 and 2 starts on the fourth side: position 102 + 4.
  const Deal deal = InOrder().DealHands(0, 2, 2);
  EXPECT_EQ(deal.wallStart, 106);
  // 159 - 136 = 23, the position after the last dealt tile, 22.
  EXPECT_EQ(deal.nextFront, (106 + 53) % 136);
  // The banker's caught tile (q = 52) first, then its four-tile takes and q = 48.
  EXPECT_EQ(deal.hands[0], (std::vector<int32_t>{22, 106, 107, 108, 109, 122, 123, 124, 125, 2, 3, 4, 5, 18}));
  // Chair 1 takes four tiles each at q = 4, 20 and 36, then q = 49: (106 + 49) mod 136 = 19.
  EXPECT_EQ(deal.hands[1], (std::vector<int32_t>{110, 111, 112, 113, 126, 127, 128, 129, 6, 7, 8, 9, 19}));
  // The take at q = 28 crosses the wall's end: 134, 135, then 0 and 1.
  EXPECT_EQ(deal.hands[3], (std::vector<int32_t>{118, 119, 120, 121, 134, 135, 0, 1, 14, 15, 16, 17, 21}));

  const std::pair<int, std::pair<int, int>> kStarts[] = {{0, {1, 1}}, {1, {6, 5}}, {3, {1, 2}}, {2, {6, 6}}};
  // The values fit side (banker + dice sum - 1) mod 4, at 34 positions a side, plus twice the
  // smaller die. Banker 1 with 6 and 5 gives (1 + 11 - 1) mod 4 = 3, so 102 + 10.
  const int32_t kExpected[] = {34 + 2, 102 + 10, 34 + 2, 34 + 12};
  for (size_t i = 0; i < std::size(kStarts); ++i)
    EXPECT_EQ(Wall::StartPosition(kStarts[i].first, kStarts[i].second.first, kStarts[i].second.second), kExpected[i]) << i;
}

TEST(Wall, AShuffledDealHandsOutFiftyThreeDistinctTilesOfTheWall) {
  std::mt19937 random(7);
  const Wall wall = Wall::Shuffled(random);
  const Deal deal = wall.DealHands(2, 5, 3);
  std::set<int32_t> dealt, expected;
  for (int chair = 0; chair < 4; ++chair) {
    EXPECT_EQ(deal.hands[chair].size(), chair == 2 ? 14u : 13u);
    dealt.insert(deal.hands[chair].begin(), deal.hands[chair].end());
  }
  for (int q = 0; q < 53; ++q) expected.insert(wall.At(deal.wallStart + q));
  // 53 is 14 + 3 * 13, so a tile dealt twice would leave dealt one short of expected.
  EXPECT_EQ(dealt, expected);
  EXPECT_EQ(expected.size(), 53u);
}

TEST(Wall, TileCodes) {
  // Below 108 the code is tile / 36 * 10 + tile % 9 + 1: 107 gives 20 + 8 + 1 = 29. From 108 on it
  // is 31 + (tile - 108) % 7: 135 gives 31 + 6 = 37.
  const std::pair<int32_t, int32_t> kCodes[] = {{0, 1}, {8, 9}, {9, 1}, {36, 11}, {107, 29}, {108, 31}, {114, 37}, {115, 31}, {135, 37}};
  for (const auto& [tile, code] : kCodes) EXPECT_EQ(TileCode(tile), code) << tile;
}

GameSettings Dealing() {
  GameSettings game;
  game.room.dealHands = true;
  // Fixed, so the log line of the hand can be checked for it.
  game.seed = 20240615;
  game.safeBox.defaults.balance = 100;
  return game;
}

// Seats two players at chairs 0 and 2, with a looker-on at chair 2, and stops just after the last
// ready mark. The pushes of that moment are left unread for StartOf, which takes them, so it can
// serve each client once.
class HandStart : public ::testing::Test {
 protected:
  HandStart() : server({}, Dealing()) {}
  void SetUp() override {
    ASSERT_EQ(a.Enter(0, 0), kRcEnterOk);
    ASSERT_EQ(b.Enter(0, 2), kRcEnterOk);
    ASSERT_EQ(watcher.Enter(0, 2, true), kRcEnterOk);
    a.Sync();
    ASSERT_EQ(a.Ask(kReqStartGameEx, Bytes(32, 0)).id, kRcSuccess);
    // Empties the three clients' queues, so that just b's ready mark and the hand start are left
    // for StartOf.
    for (TableClient* client : {&a, &b, &watcher}) client->Sync();  // a's ready mark
    ASSERT_EQ(b.Ask(kReqStartGameEx, Bytes(32, 0)).id, kRcSuccess);
  }
  // The hand start that follows the last ready mark.
  HAND_START StartOf(TableClient& client) {
    const auto pushes = client.Sync();
    HAND_START start;
    EXPECT_EQ(pushes.size(), 2u);
    if (pushes.size() != 2) return start;
    EXPECT_EQ(pushes[0].id, kNtfChairReady);
    EXPECT_EQ(pushes[1].id, kNtfHandStart);
    EXPECT_EQ(pushes[1].body.size(), sizeof start);
    if (pushes[1].body.size() == sizeof start) std::memcpy(&start, pushes[1].body.data(), sizeof start);
    return start;
  }
  // Declared before the clients, which are built on it: members are built in this order and
  // destroyed in reverse.
  InProcessServer server;
  TableClient a{server, 5001}, b{server, 5002}, watcher{server, 5003};
};

TEST_F(HandStart, EachClientGetsItsOwnTilesAndTheSameTable) {
  const HAND_START own = StartOf(a), other = StartOf(b), watched = StartOf(watcher);
  for (const HAND_START* start : {&own, &other, &watched}) {
    EXPECT_EQ(start->nHandNo, 1);
    EXPECT_EQ(start->nBanker, 0);
    EXPECT_EQ(start->nChairOnTurn, 0);
    EXPECT_EQ(start->dwStartFlags, 0x101u);
    EXPECT_EQ(start->nThrowSeconds, 15);
    EXPECT_EQ(start->nClaimSeconds, 8);
    EXPECT_EQ(start->bChiAllowed, 0);
    EXPECT_EQ(start->nIndicatorPos, -1);
    EXPECT_EQ(start->nIndicatorTile, -1);
    EXPECT_GE(start->nDice[0], 1);
    EXPECT_LE(start->nDice[0], 6);
    EXPECT_EQ(start->nWallStart, Wall::StartPosition(0, start->nDice[0], start->nDice[1]));
    EXPECT_EQ(start->nWallEnd, (start->nWallStart + 53) % 136);
    // Chairs 1 and 3 are empty, yet they are dealt their 13 tiles too.
    EXPECT_EQ(std::vector<int32_t>(start->nTileCounts, start->nTileCounts + 4), (std::vector<int32_t>{14, 13, 13, 13}));
    EXPECT_EQ(start->nFlowers[0][0], -1);  // ends the 32-entry hand list the client reads
  }
  EXPECT_EQ(std::memcmp(&own.nWallStart, &other.nWallStart, 4), 0);

  std::set<int32_t> tiles;
  // One set serves both hands: insert fails on a tile held twice, in one hand or across the two.
  for (int32_t t : own.nOwnTiles) EXPECT_TRUE(t >= 0 && t < 136 && tiles.insert(t).second) << t;
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(other.nOwnTiles[i] >= 0 && tiles.insert(other.nOwnTiles[i]).second);
  EXPECT_EQ(other.nOwnTiles[13], -1);
  for (int32_t t : watched.nOwnTiles) EXPECT_EQ(t, -1);  // a looker-on sees backs
  EXPECT_NE(server.WaitForLine("hand-start table=0 hand=1 banker=0", "seed=20240615"), "");
}

TEST_F(HandStart, ARunningHandKeepsItsPlayersAndItsSilver) {
  // Takes a's pushes now, so its later Sync finds just the looker-on's leaving.
  StartOf(a);
  EXPECT_EQ(a.Ask(kReqIsGamePlaying, Bytes(32, 0)).id, kRcHandRunning);
  Bytes leave = Words({5001, 7, 0, 0}, 96);
  EXPECT_EQ(a.Ask(kReqLeaveGame, leave).id, kRcKeepPlaying);
  Bytes save = Words({5001, 0, 7, 0, 0, 100}, sizeof(SAFEBOX_TRANSFER));
  SetInt(save, 84, kDirectionSave);
  EXPECT_EQ(a.Ask(kReqSaveToSafeBox, save).id, kRcTransferDuringHand);
  // Chair 1 is free, so it is the running hand that keeps this player out.
  TableClient late(server, 5004);
  EXPECT_EQ(late.Enter(0, 1), kRcEnterDuringHand);
  watcher.Sync();
  EXPECT_EQ(watcher.Ask(kReqLeaveGame, Words({5003, 7, 0, 2}, 96)).id, kRcSuccess);  // lookers-on may go
  EXPECT_EQ(a.Sync().size(), 1u);  // its leaving

  const auto hints = a.Ask(kReqCardsInfo, Bytes(108, 0));
  EXPECT_EQ(hints.id, kRcSuccess);
  ASSERT_EQ(hints.body.size(), sizeof(TING_INFO));
  EXPECT_EQ(GetInt(hints.body.data()), -1);
  EXPECT_EQ(GetInt(hints.body.data() + 52), -1);
  EXPECT_EQ(GetInt(hints.body.data() + 56), 0);
}

TEST(HandStartSetting, AHandIsDroppedWhenItsLastPlayerGoes) {
  InProcessServer server({}, Dealing());
  {
    // The only seated player, so its own ready mark starts the hand. Leaving this block destroys
    // the client, and the server then logs the close.
    TableClient a(server, 5001);
    ASSERT_EQ(a.Enter(0, 0), kRcEnterOk);
    EXPECT_EQ(a.Ask(kReqStartGameEx, Bytes(32, 0)).id, kRcSuccess);
    EXPECT_EQ(a.Sync().size(), 2u);  // ready, hand start
  }
  // Without this wait the next player could arrive while chair 0 is still taken and the hand
  // running.
  ASSERT_NE(server.WaitForLine("close conn=1"), "");
  TableClient next(server, 5002);
  EXPECT_EQ(next.Enter(0, 0), kRcEnterOk);
  // kRcSuccess means that no hand runs; a running one gives kRcHandRunning.
  EXPECT_EQ(next.Ask(kReqIsGamePlaying, Bytes(32, 0)).id, kRcSuccess);
}

TEST(HandStartSetting, WithoutItAllReadyChairsStartNoHand) {
  InProcessServer server;
  TableClient a(server, 5001);
  ASSERT_EQ(a.Enter(0, 0), kRcEnterOk);
  EXPECT_EQ(a.Ask(kReqStartGameEx, Bytes(32, 0)).id, kRcSuccess);
  const auto pushes = a.Sync();
  // Just the ready mark; with dealHands set, the same steps give a second push, the hand start.
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].id, kNtfChairReady);
  EXPECT_EQ(a.Ask(kReqIsGamePlaying, Bytes(32, 0)).id, kRcSuccess);
}

}  // namespace
}  // namespace testserver
