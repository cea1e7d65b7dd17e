// What a client at a table asks of it between entering and leaving: to start, to chat, whether
// a hand runs, and the welfare activity. Identity always comes from the client's place in the
// lobby, never from the words of the body; a client that has entered no table gets no push.
#pragma once

#include "tools/testserver/HandDealer.h"
#include "tools/testserver/Lobby.h"
#include "tools/testserver/RoomSettings.h"
#include "tools/testserver/ServerLog.h"

namespace testserver {

constexpr int32_t kRcHandRunning = 210030;
constexpr int32_t kRcCarryTooLittle = 210541;
constexpr int32_t kRcCarryTooMuch = 210542;
constexpr int32_t kNtfChatEx = 211200;
constexpr int32_t kNtfActivity = 400002;
constexpr size_t kCardsInfoRequestSize = 104;  // a throw body without its tile

class TableActions {
 public:
  TableActions(Lobby& lobby, RoomSettings room, uint32_t seed, ServerLog& log)
      : m_lobby(lobby), m_room(room), m_dealer(room, seed, log), m_log(log) {}

  // Requests 201165, 201302 and 201160: the sender's chair becomes ready and every client of
  // the table hears it (201160); a hand starts when that made all four ready. Refused for a
  // looker-on, a client at no table, and silver outside the room's limits (with the silver
  // and the limit).
  Reply Start(SessionId session, const Request& request, ClientLink& link);
  // Request 201211: the line goes to every client of the table, the sender's included, as
  // 211200 from the sender's user.
  void Chat(SessionId session, const Request& request, ClientLink& link);
  // Request 201130: kRcHandRunning while the table plays a hand, else kRcSuccess; never data.
  Reply IsPlaying(SessionId session) const;
  // Request 400001: push 400002 to the sender alone, offering no activity.
  void QueryActivity(SessionId session, const Request& request, ClientLink& link);
  // Request 400012: the ready-hand hints, always a whole block; no candidates are offered yet.
  Reply CardsInfo(SessionId session, const Request& request) const;

 private:
  bool LongEnough(SessionId session, const Request& request, size_t need) const;

  Lobby& m_lobby;
  RoomSettings m_room;
  HandDealer m_dealer;
  ServerLog& m_log;
};

}  // namespace testserver
