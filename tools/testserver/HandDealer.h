// Starts hands: when a table's four chairs are ready it shuffles a wall, deals, and pushes
// the hand start (211040) to every client of the table, each with its own tiles only.
#pragma once

#include <random>

#include "tools/testserver/HandRecords.h"
#include "tools/testserver/RoomSettings.h"
#include "tools/testserver/ServerLog.h"
#include "tools/testserver/Table.h"

namespace testserver {

constexpr int32_t kNtfHandStart = 211040;

class HandDealer {
 public:
  // `seed` 0 draws one; the seed is logged with each hand, so that a run can be repeated.
  HandDealer(RoomSettings room, uint32_t seed, ServerLog& log);

  // Deals when the room deals hands and the table is ready to; true when a hand started.
  bool StartIfReady(Table& table, ClientLink& link);

  // The hand start as one recipient sees it: `chair` its own chair, none for a looker-on.
  HAND_START StartBlock(const Table& table, std::optional<int> chair) const;

 private:
  RoomSettings m_room;
  uint32_t m_seed;
  std::mt19937 m_random;
  ServerLog& m_log;
};

}  // namespace testserver
