/*
 * Carries messages between client sockets and the game on the one thread that calls Run. Each pass
 * polls the wake pipe, the listening socket and the sessions, reads and unpacks what arrived,
 * hands it to the game, and queues the packed replies and pushes. Sessions live in a map by id and
 * can vanish during a callback, so code looks them up again by id after calls that may close them.
 * Listen must succeed before Run; Stop and StopFromSignal reach Run only through the wake pipe.
 */
#include "tools/testserver/TestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "tools/testserver/PlainMessage.h"

namespace testserver {
namespace {

constexpr int64_t kCloseGraceMs = 1000;  // how long a close asked for by the game waits for output
constexpr char kWakeStop = 'R';
constexpr char kWakeSignal = 'S';

// A steady clock, so that changing the system time neither expires nor prolongs a deadline.
int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SetNonBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL, 0);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string Conn(SessionId id) { return " conn=" + std::to_string(id); }

}  // namespace

TestServer::TestServer(TransportSettings settings, const AesEcb::Key& key, RequestHandler& game,
                       ServerLog& log)
    : m_settings(settings), m_packager(key), m_game(game), m_log(log) {
  int fds[2];
  // Non-blocking matters at both ends: Run reads until the pipe is empty, and a stop request must
  // not hang on a full pipe. On failure the descriptors stay -1, which Listen reports.
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
  }
}

TestServer::~TestServer() {
  // Clearing the map does not call OnDisconnected, unlike Close. After Run has returned there are
  // no sessions left here.
  m_sessions.clear();
  if (m_listenFd >= 0) ::close(m_listenFd);
  if (m_wakeRead >= 0) ::close(m_wakeRead);
  if (m_wakeWrite >= 0) ::close(m_wakeWrite);
}

bool TestServer::Listen(std::string* error) {
  if (m_wakeRead < 0) {
    *error = "cannot create the wake pipe";
    return false;
  }
  m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listenFd < 0) {
    *error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  const int on = 1;
  // Lets a restarted server bind the same port while connections of the previous run are still in
  // TIME_WAIT.
  setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(m_settings.port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_listenFd, 16) != 0 || !SetNonBlocking(m_listenFd)) {
    *error = "cannot listen on 127.0.0.1:" + std::to_string(m_settings.port) + ": " + std::strerror(errno);
    ::close(m_listenFd);
    // Keeps the destructor from closing the same descriptor again.
    m_listenFd = -1;
    return false;
  }
  // With port 0 the system has picked the port, so the real number is read back from the socket.
  socklen_t length = sizeof address;
  getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
  return true;
}

void TestServer::Stop() {
  const char c = kWakeStop;
  // The result can be ignored when the pipe is full, since the bytes already in it wake Run
  // anyway.
  [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &c, 1);
}

void TestServer::StopFromSignal() {
  // A different byte from Stop's, so that Run can return "signal" instead of "requested".
  const char c = kWakeSignal;
  [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &c, 1);
}

std::string TestServer::Run() {
  const int64_t started = NowMs();
  std::string reason;
  while (reason.empty()) {
    // Sleep until input, the next greeting or close deadline, or the end of the budget.
    const int64_t now = NowMs();
    int64_t wake = m_settings.exitAfterMs >= 0 ? started + m_settings.exitAfterMs : INT64_MAX;
    for (const auto& [id, session] : m_sessions) {
      if (!session->Greeted()) wake = std::min(wake, session->AcceptedAtMs() + m_settings.greetingTimeoutMs);
      if (session->ClosePending()) wake = std::min(wake, session->CloseDeadlineMs());
    }
    // With no deadline poll waits without limit. A deadline 250 ms ahead gives 250, one already
    // past gives 0, and one 90000 ms ahead gives 60000, after which the next pass computes the
    // rest.
    const int timeout = wake == INT64_MAX ? -1 : static_cast<int>(std::clamp<int64_t>(wake - now, 0, 60000));

    std::vector<pollfd> fds{{m_wakeRead, POLLIN, 0}, {m_listenFd, POLLIN, 0}};
    std::vector<SessionId> ids;
    for (const auto& [id, session] : m_sessions) {
      // POLLOUT is asked for only while output waits; an idle socket is nearly always writable and
      // would make poll return at once, over and over. Session i sits at fds[i + 2], behind the
      // two fixed entries.
      fds.push_back({session->Fd(), static_cast<short>(POLLIN | (session->HasOutput() ? POLLOUT : 0)), 0});
      ids.push_back(id);
    }
    // An interrupted poll leaves the revents at 0, so the pass goes on to the deadline checks
    // without touching a socket.
    if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
      reason = std::string("poll failed: ") + std::strerror(errno);
      break;
    }
    const int64_t after = NowMs();

    if (fds[0].revents & POLLIN) {
      char c = 0;
      while (::read(m_wakeRead, &c, 1) == 1) reason = c == kWakeSignal ? "signal" : "requested";
    }
    if (fds[1].revents & POLLIN) Accept(after);
    for (size_t i = 0; i < ids.size(); ++i) {
      // Handling an earlier session may have closed this one. Sessions accepted in this pass are
      // not in ids and wait for the next poll.
      Session* session = Find(ids[i]);
      if (session == nullptr) continue;
      if (fds[i + 2].revents & POLLOUT && !session->Flush()) {
        Close(ids[i], "write failed");
        continue;
      }
      // Hang-ups and errors go to the reader as well, because recv still delivers the remaining
      // bytes before it reports the end or the error.
      if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) ReadFrom(*session, after);
    }

    // Expired sessions are collected first, since Close erases from the map this loop walks.
    std::vector<std::pair<SessionId, std::string>> expired;
    for (const auto& [id, session] : m_sessions) {
      if (!session->Greeted() && after >= session->AcceptedAtMs() + m_settings.greetingTimeoutMs)
        expired.emplace_back(id, "no greeting within " + std::to_string(m_settings.greetingTimeoutMs) + " ms");
      else if (session->ClosePending() && (!session->HasOutput() || after >= session->CloseDeadlineMs()))
        expired.emplace_back(id, "closed by the server");
    }
    for (const auto& [id, why] : expired) Close(id, why);

    // A stop request read in the same pass keeps its own reason. A budget of 0 still serves one
    // pass before it ends.
    if (reason.empty() && m_settings.exitAfterMs >= 0 && after - started >= m_settings.exitAfterMs)
      reason = "budget";
  }
  while (!m_sessions.empty()) Close(m_sessions.begin()->first, "server stopping");
  m_log.Line("stop reason=" + reason);
  return reason;
}

void TestServer::Accept(int64_t now) {
  for (;;) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(m_listenFd, reinterpret_cast<sockaddr*>(&peer), &length,
                             SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // nothing more now, or a transient failure the next poll retries
    const int on = 1;
    // Sends small replies and pushes at once instead of letting Nagle's algorithm hold them back.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char host[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &peer.sin_addr, host, sizeof host);
    const std::string peerText = std::string(host) + ":" + std::to_string(ntohs(peer.sin_port));
    const SessionId id = m_nextId++;
    m_sessions.emplace(id, std::make_unique<Session>(id, fd, peerText, now));
    m_log.Line("accept" + Conn(id) + " peer=" + peerText);
  }
}

void TestServer::ReadFrom(Session& session, int64_t) {
  const SessionId id = session.Id();
  uint8_t block[4096];
  for (;;) {
    const ssize_t n = ::recv(session.Fd(), block, sizeof block, 0);
    if (n == 0) {
      Close(id, "peer closed");
      return;
    }
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      Close(id, std::string("read failed: ") + std::strerror(errno));
      return;
    }
    std::vector<JoinedMessage> messages;
    std::string error;
    const Session::Input input = session.Receive(block, static_cast<size_t>(n), &messages, &error);
    if (input == Session::Input::kGreeted) {
      m_log.Line("greeting" + Conn(id));
      m_game.OnConnected(id, *this);
    }
    // Messages complete before a fault are still answered, as they arrived first.
    for (const auto& message : messages) {
      Handle(session, message);
      // Handle closes the connection when a message does not unpack, and the session reference is
      // then dead.
      if (Find(id) == nullptr) return;
    }
    if (input == Session::Input::kError) {
      Close(id, error);
      return;
    }
    if (!session.Flush()) {
      Close(id, "write failed");
      return;
    }
  }
}

void TestServer::Handle(Session& session, const JoinedMessage& message) {
  const SessionId id = session.Id();
  // Without this, messages that arrived together with the one that led to the disconnect would
  // still reach the game.
  if (session.ClosePending()) return;  // the game is done with this client
  std::string error;
  auto plainBytes = m_packager.Unpack(message.packed, &error);
  std::optional<PlainMessage> plain;
  if (plainBytes) plain = DecodePlain(*plainBytes, &error);
  if (!plain) {
    Close(id, "message " + std::to_string(message.msgSerial) + " does not unpack: " + error);
    return;
  }
  const Request request{plain->id, std::move(plain->body), message.needReply};
  m_log.Line("request" + Conn(id) + " serial=" + std::to_string(message.msgSerial) + " id=" +
             std::to_string(request.id) + " wait=" + (request.needsReply ? "1" : "0") +
             " len=" + std::to_string(request.body.size()) + m_game.Describe(request));

  // From here until the flag falls, Push only stores what the game sends, to this client or to
  // others.
  m_inRequest = true;
  std::optional<Reply> reply = m_game.OnRequest(id, request, *this);
  m_inRequest = false;

  if (!reply) m_log.Line("unknown" + Conn(id) + " id=" + std::to_string(request.id));
  // Whether to answer is decided by the client's flag alone, never by the id.
  if (request.needsReply && Find(id) != nullptr) {
    if (!reply) reply = Reply{kRcUnsupported, {}};
    // The reply carries the serial of its request. It is queued even if the game has just asked to
    // disconnect this client, and the close grace gives it time to go out.
    session.QueueReply(message.msgSerial, m_packager.Pack(EncodePlain(reply->code, reply->body), m_settings.compress));
    m_log.Line("reply" + Conn(id) + " serial=" + std::to_string(message.msgSerial) + " code=" +
               std::to_string(reply->code) + " len=" + std::to_string(reply->body.size()));
  }
  // Queued in the order the game made them. Other clients' sockets are not flushed here; the next
  // poll asks for POLLOUT on them.
  auto pushes = std::move(m_deferredPushes);
  m_deferredPushes.clear();
  for (auto& [target, push] : pushes) {
    if (Session* s = Find(target)) SendPush(*s, push.first, push.second);
  }
}

void TestServer::SendPush(Session& session, int32_t notifyId, const Bytes& body) {
  const int32_t serial = session.QueuePush(m_packager.Pack(EncodePlain(notifyId, body), m_settings.compress));
  m_log.Line("push" + Conn(session.Id()) + " serial=" + std::to_string(serial) + " id=" +
             std::to_string(notifyId) + " len=" + std::to_string(body.size()));
}

void TestServer::Push(SessionId target, int32_t notifyId, const Bytes& body) {
  if (m_inRequest) {
    m_deferredPushes.push_back({target, {notifyId, body}});
    return;
  }
  // Outside a request, as in OnConnected or OnDisconnected, there is no reply to wait for, so the
  // push is written at once.
  if (Session* session = Find(target)) {
    SendPush(*session, notifyId, body);
    if (!session->Flush()) Close(target, "write failed");
  }
}

void TestServer::Disconnect(SessionId target, const std::string& reason) {
  Session* session = Find(target);
  if (session == nullptr || session->ClosePending()) return;
  m_log.Line("closing" + Conn(target) + " reason=" + reason);
  // The session stays in the map until its output is gone or the deadline passes, and Run then
  // closes it. Later calls return above, so they cannot extend the deadline.
  session->CloseAfterFlush(NowMs() + kCloseGraceMs);
}

void TestServer::Close(SessionId id, const std::string& reason) {
  auto it = m_sessions.find(id);
  if (it == m_sessions.end()) return;
  // The session leaves the map before the game is told, so a push or close for this id from within
  // OnDisconnected finds nothing. The object itself lives until this method returns.
  std::unique_ptr<Session> session = std::move(it->second);
  m_sessions.erase(it);
  if (session->HasOutput()) session->Flush();
  m_log.Line("close" + Conn(id) + " reason=" + reason);
  // A client that never greeted was not announced through OnConnected, so its end is not reported
  // either.
  if (session->Greeted()) m_game.OnDisconnected(id, *this);
}

Session* TestServer::Find(SessionId id) {
  const auto it = m_sessions.find(id);
  return it == m_sessions.end() ? nullptr : it->second.get();
}

}  // namespace testserver
