// The game side of the server: what it answers to each request. The requests of a fresh
// connection (version check, activity configuration, pulse, error report) are answered here;
// entering and leaving tables go to the lobby, what a client does at its table to the table
// actions, and the safe box to its own desk.
#pragma once

#include "tools/testserver/Lobby.h"
#include "tools/testserver/RequestHandler.h"
#include "tools/testserver/RoomSettings.h"
#include "tools/testserver/SafeBox.h"
#include "tools/testserver/SafeBoxRequests.h"
#include "tools/testserver/ServerLog.h"
#include "tools/testserver/TableActions.h"

namespace testserver {

// Request ids the server knows.
enum RequestId : int32_t {
  kReqEnterGame = 200110,
  kReqPulse = 201020,
  kReqCheckVersion = 201001,
  kReqLogoffGame = 201120,
  kReqLeaveGame = 201125,
  kReqIsGamePlaying = 201130,
  kReqStartGame = 201160,
  kReqStartGameEx = 201165,
  kReqChatEx = 201211,
  kReqReadyToStart = 201302,
  kReqQueryActivity = 400001,
  kReqCardsInfo = 400012,
  kReqMatchCheck = 201161,
  kReqReportNotifyError = 201162,
  kReqUnused201180 = 201180,
  kReqActivityConfig = 201308,
};

struct GameSettings {
  int32_t versionMajor = 1;  // the version the server reports; the client is 1.0
  int32_t versionMinor = 0;
  RoomSettings room;
  SafeBoxSettings safeBox;
  uint32_t seed = 0;  // of walls and dice; 0: a fresh one, logged
};

class GameService : public RequestHandler {
 public:
  static constexpr size_t kVersionReplySize = 28;
  static constexpr size_t kActivityRequestSize = 40;
  static constexpr size_t kActivityReplySize = 1104;
  static constexpr size_t kPulseSize = 16;
  static constexpr size_t kNotifyErrorSize = 128;

  GameService(GameSettings settings, ServerLog& log)
      : m_settings(settings),
        m_log(log),
        m_lobby(log),
        m_actions(m_lobby, settings.room, settings.seed, log),
        m_safeBox(settings.safeBox),
        m_safeBoxRequests(m_safeBox, m_lobby, settings.room, log) {}

  std::optional<Reply> OnRequest(SessionId session, const Request& request, ClientLink& link) override;
  std::string Describe(const Request& request) const override;
  void OnDisconnected(SessionId session, ClientLink& link) override { m_lobby.Leave(session, link); }

  const Lobby& Tables() const { return m_lobby; }

 private:
  // False (and a log line) when the body is shorter than the layout the request needs.
  bool LongEnough(SessionId session, const Request& request, size_t need) const;

  GameSettings m_settings;
  ServerLog& m_log;
  Lobby m_lobby;
  TableActions m_actions;
  SafeBox m_safeBox;
  SafeBoxRequests m_safeBoxRequests;
};

}  // namespace testserver
