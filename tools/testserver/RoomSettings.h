// The room every table of the server belongs to, as far as the server's rules read it.
#pragma once

#include <cstdint>

namespace testserver {

struct RoomSettings {
  int32_t minSilver = 0;  // a chair may not start, nor save, below this
  int32_t maxSilver = 0;  // nor start, nor take, above this; 0: no maximum
  int32_t baseSilver = 100;
  int32_t baseScore = 1;
  int32_t throwSeconds = 15;
  int32_t claimSeconds = 8;
  // Deal a hand once all four chairs are ready. Off by default: the server starts a hand but
  // does not yet play one to its end, and a running hand holds its players at the table.
  bool dealHands = false;
};

}  // namespace testserver
