// The safe-box requests of a client at a table: balance (200040), challenge (200043), take
// (200041) and save (200042). A transfer moves silver between the sender's box and its chair,
// checked against the server's own record of that chair and the room's limits, and every
// client of the table hears the new silver (211600). The sender's user is the one it entered
// as; a body naming another user is refused.
#pragma once

#include "tools/testserver/Lobby.h"
#include "tools/testserver/RoomSettings.h"
#include "tools/testserver/SafeBox.h"
#include "tools/testserver/ServerLog.h"

namespace testserver {

enum SafeBoxRequestId : int32_t {
  kReqQuerySafeBox = 200040,
  kReqTakeFromSafeBox = 200041,
  kReqSaveToSafeBox = 200042,
  kReqSafeBoxRandom = 200043,
};

constexpr int32_t kNtfPlayerSilver = 211600;

class SafeBoxRequests {
 public:
  SafeBoxRequests(SafeBox& box, Lobby& lobby, RoomSettings room, ServerLog& log)
      : m_box(box), m_lobby(lobby), m_room(room), m_log(log) {}

  // `nowMs` is a steady clock, for the lock-out after wrong answers.
  Reply Handle(SessionId session, const Request& request, ClientLink& link, int64_t nowMs);

 private:
  Reply Query(SessionId session, const Request& request);
  Reply Challenge(SessionId session, const Request& request);
  Reply Transfer(SessionId session, const Request& request, ClientLink& link, int64_t nowMs);
  Reply Refuse(SessionId session, const Request& request, int32_t code, const std::string& why,
               std::optional<int32_t> limit = std::nullopt) const;

  SafeBox& m_box;
  Lobby& m_lobby;
  RoomSettings m_room;
  ServerLog& m_log;
};

}  // namespace testserver
