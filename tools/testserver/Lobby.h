// Entering and leaving tables: decides who sits where, answers the enter request and tells
// the other clients of the table. Tables are made on first entry.
#pragma once

#include <map>

#include "tools/testserver/RequestHandler.h"
#include "tools/testserver/ServerLog.h"
#include "tools/testserver/Table.h"

namespace testserver {

// Reply codes and notifications of entering and leaving.
constexpr int32_t kRcEnterInvalid = 210008;
constexpr int32_t kRcLookersFull = 210020;
constexpr int32_t kRcChairTaken = 210060;
constexpr int32_t kRcEnterDuringHand = 210087;
constexpr int32_t kRcEnterOk = 210200;
constexpr int32_t kRcKeepPlaying = 210086;  // no leaving a running hand
constexpr int32_t kNtfChairReady = 201160;
constexpr int32_t kNtfPlayerLeave = 211010;
constexpr int32_t kNtfPlayerEnter = 211011;
constexpr int32_t kNtfLookerLeave = 211020;

class Lobby {
 public:
  static constexpr char kGameCode[4] = {'f', 'e', 'r', 'q'};

  // Where an entered client is: a player's chair, or the chair a looker-on watches.
  struct Place {
    int32_t table = 0;
    int chair = 0;
    bool lookOn = false;
    int32_t userId = 0;
  };

  explicit Lobby(ServerLog& log) : m_log(log) {}

  // Request 200110. Writes the reply; pushes the table to the newcomer (after the reply) and
  // the newcomer to the others.
  Reply Enter(SessionId session, const Request& request, ClientLink& link);
  // Requests 201125 and 201120: the sender leaves its table, unless a hand runs at its chair
  // (kRcKeepPlaying). Only the sender's own user can be made to leave; a client at no table
  // has nothing to leave and is answered kRcSuccess.
  Reply LeaveRequest(SessionId session, const Request& request, ClientLink& link);
  // A client gone: its chair goes back to a computer player, and the table is told.
  void Leave(SessionId session, ClientLink& link);

  const Table* FindTable(int32_t tableNo) const;
  // The place and table of an entered client; null for a client that has entered no table.
  const Place* PlaceOf(SessionId session) const;
  Table* TableOf(SessionId session);

  // Pushes to every client of the table but `except` (0: to all of them).
  static void PushToOthers(const Table& table, SessionId except, int32_t id, const Bytes& body, ClientLink& link);

 private:

  ServerLog& m_log;
  std::map<int32_t, Table> m_tables;
  std::map<SessionId, Place> m_places;
};

}  // namespace testserver
