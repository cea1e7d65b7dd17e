/*
 * Builds a shuffled wall, finds where the dice open it and deals four hands from there. Positions
 * wrap at 136, so a deal may run past the end of the wall.
 */
#include "tools/testserver/Wall.h"

#include <algorithm>
#include <numeric>

namespace testserver {

int32_t TileCode(int32_t tile) {
  // Tile 40 gives 1 * 10 + 4 + 1 = 15.
  if (tile < 108) return tile / 36 * 10 + tile % 9 + 1;
  return 30 + (tile - 108) % 7 + 1;
}

Wall Wall::Shuffled(std::mt19937& random) {
  Order order;
  std::iota(order.begin(), order.end(), 0);
  std::shuffle(order.begin(), order.end(), random);
  return Wall(order);
}

int32_t Wall::StartPosition(int banker, int d1, int d2) {
  // Banker 0 with dice 3 and 5 gives side 3 and position 102 + 6 = 108.
  const int side = (banker + d1 + d2 - 1) % kTableChairs;
  return (34 * side + 2 * std::min(d1, d2)) % kWallTiles;
}

Deal Wall::DealHands(int banker, int d1, int d2) const {
  Deal deal;
  deal.banker = banker;
  deal.dice[0] = d1;
  deal.dice[1] = d2;
  deal.wallStart = StartPosition(banker, d1, d2);
  deal.nextFront = (deal.wallStart + kDealtTiles) % kWallTiles;
  const auto tileOf = [&](int q) { return At(deal.wallStart + q); };
  std::array<std::vector<int32_t>, kTableChairs> dealt;  // by chair, in deal order
  for (int round = 0; round < 3; ++round)
    for (int j = 0; j < kTableChairs; ++j)
      for (int k = 0; k < 4; ++k) dealt[(banker + j) % kTableChairs].push_back(tileOf(16 * round + 4 * j + k));
  for (int j = 0; j < kTableChairs; ++j) dealt[(banker + j) % kTableChairs].push_back(tileOf(48 + j));
  deal.hands = dealt;
  // Offsets 0-47 went out in fours and 48-51 singly, so 52 is the last tile dealt.
  deal.hands[banker].insert(deal.hands[banker].begin(), tileOf(52));
  return deal;
}

}  // namespace testserver
