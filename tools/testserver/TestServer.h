// The listening server: accepts clients on loopback and runs every connection on one thread
// with poll(), handing each unpacked request to the game (RequestHandler) and writing its
// reply and pushes back. Bad input from a client closes that connection only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/testserver/Packager.h"
#include "tools/testserver/RequestHandler.h"
#include "tools/testserver/ServerLog.h"
#include "tools/testserver/Session.h"

namespace testserver {

struct TransportSettings {
  uint16_t port = 0;                // 0: any free port
  int64_t greetingTimeoutMs = 10000;
  int64_t exitAfterMs = -1;         // stop after this long; -1 never
  bool compress = false;            // pack replies and pushes with zlib
};

class TestServer : private ClientLink {
 public:
  TestServer(TransportSettings settings, const AesEcb::Key& key, RequestHandler& game, ServerLog& log);
  ~TestServer();

  // Binds 127.0.0.1 and listens; false with `error` set on failure.
  bool Listen(std::string* error);
  // The bound port, valid after Listen.
  uint16_t Port() const { return m_port; }

  // Serves until Stop, a stop signal or the time budget; returns why: "requested", "signal"
  // or "budget". All connections are closed on the way out.
  std::string Run();

  // Ends Run from any thread; StopFromSignal is async-signal-safe.
  void Stop();
  void StopFromSignal();

 private:
  void Accept(int64_t now);
  void ReadFrom(Session& session, int64_t now);
  void Handle(Session& session, const JoinedMessage& message);
  void Close(SessionId id, const std::string& reason);
  void SendPush(Session& session, int32_t notifyId, const Bytes& body);
  Session* Find(SessionId id);

  // ClientLink, for the game.
  void Push(SessionId session, int32_t notifyId, const Bytes& body) override;
  void Disconnect(SessionId session, const std::string& reason) override;

  TransportSettings m_settings;
  Packager m_packager;
  RequestHandler& m_game;
  ServerLog& m_log;
  int m_listenFd = -1;
  int m_wakeRead = -1, m_wakeWrite = -1;
  uint16_t m_port = 0;
  SessionId m_nextId = 1;
  std::map<SessionId, std::unique_ptr<Session>> m_sessions;

  // While a request is handled, pushes wait here so that its reply goes first.
  bool m_inRequest = false;
  std::vector<std::pair<SessionId, std::pair<int32_t, Bytes>>> m_deferredPushes;
};

}  // namespace testserver
