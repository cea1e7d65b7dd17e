// One client connection's transport state: the greeting, the frame stream, the joining of
// fragments, and the one outbox through which every frame to the client goes, so that the
// fragments of two messages never interleave.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/FrameCodec.h"
#include "tools/testserver/Greeting.h"
#include "tools/testserver/RequestHandler.h"

namespace testserver {

class Session {
 public:
  // Takes ownership of the socket `fd`; the destructor closes it.
  Session(SessionId id, int fd, std::string peer, int64_t acceptedAtMs)
      : m_id(id), m_fd(fd), m_peer(std::move(peer)), m_acceptedAtMs(acceptedAtMs) {}
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  SessionId Id() const { return m_id; }
  int Fd() const { return m_fd; }
  const std::string& Peer() const { return m_peer; }
  int64_t AcceptedAtMs() const { return m_acceptedAtMs; }
  bool Greeted() const { return m_greeted; }

  enum class Input { kOk, kGreeted, kError };
  // Takes received bytes and appends every message they complete to `messages`. kGreeted
  // when these bytes completed the greeting; kError (with `error`) when the client broke a
  // rule, after which the connection must close.
  Input Receive(const uint8_t* data, size_t n, std::vector<JoinedMessage>* messages, std::string* error);

  // Queues all frames of one message; a reply carries the request's serial, a push the
  // connection's own push counter, which this returns.
  void QueueReply(int32_t requestSerial, const Bytes& packed);
  int32_t QueuePush(const Bytes& packed);

  bool HasOutput() const { return m_sent < m_outbox.size(); }
  // Writes what the socket takes now; false when the socket failed.
  bool Flush();

  // A close asked for by the game: it happens once the outbox is written or by the deadline.
  void CloseAfterFlush(int64_t deadlineMs) { m_closeDeadlineMs = deadlineMs; }
  bool ClosePending() const { return m_closeDeadlineMs >= 0; }
  int64_t CloseDeadlineMs() const { return m_closeDeadlineMs; }

 private:
  SessionId m_id;
  int m_fd;
  std::string m_peer;
  int64_t m_acceptedAtMs;
  bool m_greeted = false;
  GreetingReader m_greeting;
  FrameReader m_frames;
  MessageJoiner m_joiner;
  Bytes m_outbox;
  size_t m_sent = 0;
  int32_t m_frameSerial = 0;
  int32_t m_pushSerial = 0;
  int64_t m_closeDeadlineMs = -1;
};

}  // namespace testserver
