// One table of four chairs. Every chair always holds a player: a computer player unless a
// client sits there. Clients watching a chair are its lookers-on. No transport here.
#pragma once

#include <map>
#include <vector>

#include "tools/testserver/RequestHandler.h"
#include "tools/testserver/TableRecords.h"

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
  bool HandRunning() const { return false; }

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

  // The computer player of a chair: fixed ids and names, ready at once.
  SERVER_PLAYER RobotRecord(int chair) const;

 private:
  int32_t m_roomId;
  int32_t m_tableNo;
  Seat m_seats[kChairs];
  std::map<SessionId, int> m_lookers;  // session -> watched chair
};

}  // namespace testserver
