// One table of four chairs. Every chair always holds a player: a computer player unless a
// client sits there. Clients watching a chair are its lookers-on. No transport here.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "tools/testserver/RequestHandler.h"
#include "tools/testserver/TableRecords.h"
#include "tools/testserver/Wall.h"

namespace testserver {

class Table {
 public:
  static constexpr int kChairs = 4;
  static constexpr int kMaxLookers = 64;
  static constexpr int32_t kRobotIdBase = 900000001;  // above every human id

  struct Seat {
    SessionId session = 0;  // 0: a computer player
    SERVER_PLAYER player;
    bool ready = false;
  };

  Table(int32_t roomId, int32_t tableNo);

  int32_t RoomId() const { return m_roomId; }
  int32_t Number() const { return m_tableNo; }
  const Seat& At(int chair) const { return m_seats[chair]; }
  bool HandRunning() const { return m_deal.has_value(); }
  // The running hand's deal; null between hands.
  const Deal* CurrentDeal() const { return m_deal ? &*m_deal : nullptr; }
  int HandsStarted() const { return m_handsStarted; }

  // True when all chairs are ready and a client sits at one of them.
  bool ReadyToDeal() const;
  // Starts a hand with `deal`; every chair is then no longer ready.
  void StartHand(const Deal& deal);
  // Ends a hand that no client plays any more: computer players alone never finish one.
  void DropHandWithoutPlayers();

  // Seats a client's player in place of the computer player, whose record this returns.
  // The chair must hold a computer player.
  SERVER_PLAYER SeatClient(int chair, SessionId session, SERVER_PLAYER player);
  // Gives a client's chair back to a computer player and returns the client's record.
  SERVER_PLAYER FreeChair(int chair);

  // Marks a chair ready to start; false when it already was.
  bool SetReady(int chair);
  void SetSilver(int chair, int32_t silver) { m_seats[chair].player.nSilver = silver; }

  bool AddLooker(SessionId session, int chair);
  void RemoveLooker(SessionId session) { m_lookers.erase(session); }
  size_t LookerCount() const { return m_lookers.size(); }

  // Every client at the table, players and lookers-on, in a stable order.
  std::vector<SessionId> Clients() const;
  // The chair a client plays at; none for a looker-on or a stranger.
  std::optional<int> ChairOf(SessionId session) const;

  // The computer player of a chair: fixed ids and names, ready at once.
  SERVER_PLAYER RobotRecord(int chair) const;

 private:
  int32_t m_roomId;
  int32_t m_tableNo;
  Seat m_seats[kChairs];
  std::map<SessionId, int> m_lookers;  // session -> watched chair
  std::optional<Deal> m_deal;
  int m_handsStarted = 0;
};

}  // namespace testserver
