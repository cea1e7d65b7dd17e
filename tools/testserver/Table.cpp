/*
 * Holds the four chairs of a table, its lookers and the current deal. A chair is never empty: a
 * robot sits wherever no client does, and session 0 marks it. Robots start out ready, so at a new
 * table only the seated clients have to call SetReady. The caller asks ReadyToDeal before it calls
 * StartHand, which does not check this itself.
 */
#include "tools/testserver/Table.h"

#include <cstring>

namespace testserver {

Table::Table(int32_t roomId, int32_t tableNo) : m_roomId(roomId), m_tableNo(tableNo) {
  for (int chair = 0; chair < kChairs; ++chair) m_seats[chair] = Seat{0, RobotRecord(chair), true};
}

SERVER_PLAYER Table::RobotRecord(int chair) const {
  static const char* const kNames[kChairs] = {"电脑一", "电脑二", "电脑三", "电脑四"};
  SERVER_PLAYER robot;
  // Four ids per table keep robots distinct across tables: table 3, chair 2 gets the base plus 14.
  robot.nUserID = kRobotIdBase + 4 * m_tableNo + chair;
  robot.nTableNO = m_tableNo;
  robot.nChairNO = chair;
  robot.nSex = chair % 2;
  std::strncpy(robot.szUserName, kNames[chair], sizeof robot.szUserName - 1);
  robot.nSilver = 1000000;
  return robot;
}

SERVER_PLAYER Table::SeatClient(int chair, SessionId session, SERVER_PLAYER player) {
  player.nTableNO = m_tableNo;
  player.nChairNO = chair;
  // Whoever held the chair is returned and replaced without a check, so the caller must make sure
  // that no client sits there.
  const SERVER_PLAYER robot = m_seats[chair].player;
  m_seats[chair] = Seat{session, player, false};
  return robot;
}

SERVER_PLAYER Table::FreeChair(int chair) {
  const SERVER_PLAYER left = m_seats[chair].player;
  m_seats[chair] = Seat{0, RobotRecord(chair), true};
  return left;
}

bool Table::SetReady(int chair) {
  if (m_seats[chair].ready) return false;
  m_seats[chair].ready = true;
  return true;
}

// At least one client is required, because four robots are all ready and would otherwise be dealt
// a hand with nobody playing.
bool Table::ReadyToDeal() const {
  bool human = false;
  for (const auto& seat : m_seats) {
    if (!seat.ready) return false;
    human = human || seat.session != 0;
  }
  return human;
}

void Table::StartHand(const Deal& deal) {
  m_deal = deal;
  ++m_handsStarted;
  // Robots lose their mark too, so ReadyToDeal stays false until every chair has been made ready
  // again.
  for (auto& seat : m_seats) seat.ready = false;
}

// Does nothing while a client is seated; lookers do not count. Once only robots are left, the deal
// goes and all chairs are ready, as at a new table.
void Table::DropHandWithoutPlayers() {
  for (const auto& seat : m_seats)
    if (seat.session != 0) return;
  m_deal.reset();
  for (auto& seat : m_seats) seat.ready = true;
}

// Needs a client's session: 0 would match the first robot's chair.
std::optional<int> Table::ChairOf(SessionId session) const {
  for (int chair = 0; chair < kChairs; ++chair)
    if (m_seats[chair].session == session) return chair;
  return std::nullopt;
}

bool Table::AddLooker(SessionId session, int chair) {
  if (m_lookers.size() >= kMaxLookers) return false;
  // Keyed by session, so a client that is already looking on changes its chair here and does not
  // take a second place.
  m_lookers[session] = chair;
  return true;
}

// Seated clients come first in chair order, then the lookers; robots are left out, having no
// connection.
std::vector<SessionId> Table::Clients() const {
  std::vector<SessionId> clients;
  for (const auto& seat : m_seats)
    if (seat.session != 0) clients.push_back(seat.session);
  for (const auto& [session, chair] : m_lookers) clients.push_back(session);
  return clients;
}

}  // namespace testserver
