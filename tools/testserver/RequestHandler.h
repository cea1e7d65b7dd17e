// The line between the transport and the game: sessions deliver requests here and the game
// answers them and pushes notifications through a ClientLink. All calls run on the server's
// one thread, so the game layer needs no locks of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/testserver/Bytes.h"

namespace testserver {

using SessionId = int32_t;  // 1, 2, 3 ... in the order connections arrive

struct Request {
  int32_t id = 0;
  Bytes body;
  bool needsReply = false;  // the client waits for exactly one reply
};

struct Reply {
  int32_t code = 0;  // 10 success, or an error code
  Bytes body;
};

// Reply codes the server itself uses.
constexpr int32_t kRcSuccess = 10;
constexpr int32_t kRcInvalidParam = 1011;
constexpr int32_t kRcUnsupported = 10000;

// What the game may do to a client. Pushes to a session are written whole, after the reply
// of the request being handled, in the order they were made; an unknown session is ignored.
class ClientLink {
 public:
  virtual void Push(SessionId session, int32_t notifyId, const Bytes& body) = 0;
  // Closes the connection after what was already queued for it.
  virtual void Disconnect(SessionId session, const std::string& reason) = 0;

 protected:
  ~ClientLink() = default;
};

class RequestHandler {
 public:
  virtual ~RequestHandler() = default;

  virtual void OnConnected(SessionId, ClientLink&) {}
  // Answers one request. The transport sends the reply only when the client waits for one,
  // and then exactly once: when the game returns nothing it answers kRcUnsupported.
  virtual std::optional<Reply> OnRequest(SessionId session, const Request& request, ClientLink& link) = 0;
  // The fields of a request worth a log line ("user=5 room=7"); empty for none.
  virtual std::string Describe(const Request&) const { return {}; }
  virtual void OnDisconnected(SessionId, ClientLink&) {}
};

}  // namespace testserver
