/*
 * Turns received bytes into whole messages and queued messages into socket writes. Input passes
 * through the greeting reader until that is done, then through the frame reader and the joiner,
 * each of which keeps unfinished data between calls. Output collects in m_outbox, and Flush sends
 * it as far as the socket allows, so the owner must call Flush again while HasOutput is true.
 */
#include "tools/testserver/Session.h"

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace testserver {

Session::~Session() {
  if (m_fd >= 0) ::close(m_fd);
}

Session::Input Session::Receive(const uint8_t* data, size_t n, std::vector<JoinedMessage>* messages,
                                std::string* error) {
  Input result = Input::kOk;
  if (!m_greeted) {
    size_t used = 0;
    switch (m_greeting.Feed(data, n, &used, error)) {
      case GreetingReader::Status::kError:
        return Input::kError;
      case GreetingReader::Status::kNeedMore:
        return Input::kOk;
      case GreetingReader::Status::kDone:
        m_greeted = true;
        result = Input::kGreeted;
        // Bytes behind the greeting already belong to the frame stream and are read in this same
        // call, so kGreeted can come with messages.
        data += used;
        n -= used;
        break;
    }
  }
  m_frames.Feed(data, n);
  for (;;) {
    Frame frame;
    switch (m_frames.Next(&frame, error)) {
      case FrameReader::Status::kNeedMore:
        return result;
      case FrameReader::Status::kError:
        // Messages completed earlier in this call stay in the caller's vector even though the
        // result is an error.
        return Input::kError;
      case FrameReader::Status::kFrame:
        break;
    }
    JoinedMessage message;
    switch (m_joiner.Add(frame, &message, error)) {
      case MessageJoiner::Status::kError:
        return Input::kError;
      case MessageJoiner::Status::kPartial:
        break;
      case MessageJoiner::Status::kMessage:
        messages->push_back(std::move(message));
        break;
    }
  }
}

void Session::QueueReply(int32_t requestSerial, const Bytes& packed) {
  // Replies and pushes share m_frameSerial, as both travel in one frame stream.
  const Bytes frames = EncodeFrames(packed, kFrameKindReply, requestSerial, false, &m_frameSerial);
  m_outbox.insert(m_outbox.end(), frames.begin(), frames.end());
}

int32_t Session::QueuePush(const Bytes& packed) {
  // Incremented first, so the connection's first push has serial 1.
  const int32_t serial = ++m_pushSerial;
  const Bytes frames = EncodeFrames(packed, kFrameKindMessage, serial, false, &m_frameSerial);
  m_outbox.insert(m_outbox.end(), frames.begin(), frames.end());
  return serial;
}

bool Session::Flush() {
  while (m_sent < m_outbox.size()) {
    // MSG_DONTWAIT keeps a slow client from blocking the server, and MSG_NOSIGNAL turns a write to
    // a closed connection into an error instead of SIGPIPE.
    const ssize_t n = ::send(m_fd, m_outbox.data() + m_sent, m_outbox.size() - m_sent,
                             MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      m_sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // A full socket is no failure. If 600 of 1000 bytes went out, m_sent stays at 600 and the next
    // call continues there.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
  m_outbox.clear();
  m_sent = 0;
  return true;
}

}  // namespace testserver
