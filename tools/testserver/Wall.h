// The wall of one hand: 136 tile ids in wall order, and the deal that takes 53 of them from
// the wall start exactly as the client's deal animation removes them, so that every
// position the server names later is one the client still shows.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace testserver {

constexpr int kWallTiles = 136;   // tile ids 0-135: three suits of 36, then the honours
constexpr int kDealtTiles = 53;   // 13 to each chair, and the banker's 14th
constexpr int kTableChairs = 4;

struct Deal {
  int banker = 0;
  int dice[2] = {};
  int32_t wallStart = 0;  // an even position: the upper tile of a stack
  int32_t nextFront = 0;  // where the first draw comes from
  // Each chair's tiles in the order the client lays them out: the banker's caught tile (the
  // last one dealt) first, then its other 13; the others' 13 in deal order.
  std::array<std::vector<int32_t>, kTableChairs> hands;
};

class Wall {
 public:
  using Order = std::array<int32_t, kWallTiles>;  // the tile id at each wall position

  explicit Wall(const Order& order) : m_order(order) {}
  static Wall Shuffled(std::mt19937& random);

  // The wall start for the banker's chair and the dice, 1-6 each.
  static int32_t StartPosition(int banker, int d1, int d2);
  Deal DealHands(int banker, int d1, int d2) const;

  int32_t At(int position) const { return m_order[((position % kWallTiles) + kWallTiles) % kWallTiles]; }

 private:
  Order m_order;
};

// The tile code the client's rules use: suit x 10 + value, honours 31-37.
int32_t TileCode(int32_t tile);

}  // namespace testserver
