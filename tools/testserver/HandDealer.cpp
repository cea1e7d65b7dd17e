/*
 * Turns a ready table into a running hand. Dice and wall come from one random stream, the deal is
 * stored in the table, and each client then gets its own start block built from that stored deal.
 * StartBlock reads the table's current deal without a check, so a hand must have been started
 * before it is called.
 */
#include "tools/testserver/HandDealer.h"

#include <algorithm>

namespace testserver {

HandDealer::HandDealer(RoomSettings room, uint32_t seed, ServerLog& log)
    : m_room(room), m_seed(seed != 0 ? seed : std::random_device{}()), m_random(m_seed), m_log(log) {}

bool HandDealer::StartIfReady(Table& table, ClientLink& link) {
  if (!m_room.dealHands || table.HandRunning() || !table.ReadyToDeal()) return false;
  std::uniform_int_distribution<int> die(1, 6);
  // Drawn before the shuffle and from the same generator: another order would make a logged seed
  // yield other hands.
  const int d1 = die(m_random), d2 = die(m_random);
  const int banker = 0;  // no hand has ended yet to pass the bank on
  table.StartHand(Wall::Shuffled(m_random).DealHands(banker, d1, d2));
  m_log.Line("hand-start table=" + std::to_string(table.Number()) + " hand=" + std::to_string(table.HandsStarted()) +
             " banker=" + std::to_string(banker) + " dice=" + std::to_string(d1) + "," + std::to_string(d2) +
             " wall_start=" + std::to_string(table.CurrentDeal()->wallStart) + " seed=" + std::to_string(m_seed));
  for (SessionId client : table.Clients()) link.Push(client, kNtfHandStart, BytesOf(StartBlock(table, table.ChairOf(client))));
  return true;
}

HAND_START HandDealer::StartBlock(const Table& table, std::optional<int> chair) const {
  const Deal& deal = *table.CurrentDeal();
  HAND_START start;
  start.nHandNo = table.HandsStarted();
  start.nBaseSilver = m_room.baseSilver;
  start.nBaseScore = m_room.baseScore;
  start.nBanker = deal.banker;
  start.nChairOnTurn = deal.banker;
  start.dwStartFlags = kStartHandRunning | kStartMustThrow;
  start.nThrowSeconds = m_room.throwSeconds;
  start.bSilverGame = 1;
  start.nDice[0] = deal.dice[0];
  start.nDice[1] = deal.dice[1];
  start.bShowConcealedGang = 1;
  start.nWallStart = deal.wallStart;
  start.nWallEnd = deal.nextFront;
  start.nClaimSeconds = m_room.claimSeconds;
  for (int c = 0; c < kTableChairs; ++c) start.nTileCounts[c] = static_cast<int32_t>(deal.hands[c].size());
  // A looker-on sees backs only; the others' tiles stay hidden until the hand ends.
  std::fill(std::begin(start.nOwnTiles), std::end(start.nOwnTiles), -1);
  // A hand shorter than kHandTiles leaves -1 after its last tile, which ends the list; a full one
  // is ended by the -1 of the flowers behind it. More than kHandTiles would run past the array.
  if (chair) std::copy(deal.hands[*chair].begin(), deal.hands[*chair].end(), start.nOwnTiles);
  for (auto& flowers : start.nFlowers) std::fill(std::begin(flowers), std::end(flowers), -1);
  std::fill(std::begin(start.nDeclareCandidates), std::end(start.nDeclareCandidates), -1);
  return start;
}

}  // namespace testserver
