/*
 * Plays proxy handshakes over SOCKS4, SOCKS4a, SOCKS5 and HTTP CONNECT against a scripted proxy on
 * a loopback port, checking the client's bytes, its result and its error code. Cases() supplies
 * the scripts; FakeProxy runs one on its own thread while the test thread connects. The proxy
 * records a message before it answers, so a client that has had its last reply finds its messages
 * in received. Two further tests cover a proxy that never answers, with a manual clock, and one
 * that is not there.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "net/ombpack/CSyncProxySocket.h"
#include "port/port_clock.h"
#include "tests/net/support/LoopbackPeer.h"

using nettest::Bytes;
using nettest::LoopbackPeer;

namespace {

Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Takes ints and narrows them, so 0xFF and 'a' can stand in the same list.
Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back(static_cast<BYTE>(x));
  return b;
}
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One exchange of a fake proxy: it reads `expect.size()` bytes, records them, then writes `reply`.
struct Step {
  Bytes expect;
  Bytes reply;
};

class FakeProxy {
 public:
  explicit FakeProxy(std::vector<Step> steps, bool dripReplies = false)
      : m_steps(std::move(steps)), m_thread([this, dripReplies] { Run(dripReplies); }) {}
  // Waits until the script has ended; a thread still joinable when destroyed would terminate the
  // program.
  ~FakeProxy() { m_thread.join(); }
  int Port() const { return m_peer.Port(); }
  // What the client sent at each step, read after the client is done.
  std::vector<Bytes> received;

 private:
  void Run(bool drip) {
    // A case without exchanges may never connect at all.
    if (!m_peer.Accept(m_steps.empty() ? 200 : 5000)) return;
    for (const Step& s : m_steps) {
      received.push_back(m_peer.Read(s.expect.size(), 3000));
      // A wrong message ends the script without a reply, but it is already in received, where the
      // test compares it.
      if (received.back() != s.expect) break;
      if (drip) {
        // One byte for each write, so the client has to gather a reply from several reads.
        for (BYTE b : s.reply) m_peer.Write({b});
      } else {
        m_peer.Write(s.reply);
      }
    }
    m_peer.Read(1, 300);  // hold the line a moment, as a proxy would
  }
  LoopbackPeer m_peer;
  std::vector<Step> m_steps;
  // Declared last because members are built in this order: the thread uses the peer, the steps and
  // received as soon as it starts.
  std::thread m_thread;
};

// A SOCKS4 reply has eight bytes, and the second is the result: 90 grants the request, 91 refuses
// it.
const Bytes kSocks4Ok = B({0, 90, 0, 0, 0, 0, 0, 0});
// Target 127.0.0.1:21728 (0x54E0).
const Bytes kPort = B({0x54, 0xE0});
const Bytes kLoopback = B({127, 0, 0, 1});

struct Case {
  const char* name;
  // 1 is SOCKS4, 2 is SOCKS4a, 3 is SOCKS5 and 4 is HTTP CONNECT.
  int type;
  const char* host;
  const char* user;
  const char* password;
  // Empty when the client should give up without any exchange; received is not checked then.
  std::vector<Step> steps;
  bool opens;
  // What GetProxyError must return, 0 after success. A refusal by the proxy gives 2, and so do a
  // malformed HTTP reply and a user name that is too long.
  int error;
};

std::vector<Case> Cases() {
  const Bytes socks5Connect = Cat(Cat(B({5, 1, 0, 1}), kLoopback), kPort);
  const Bytes socks5Ok = Cat(Cat(B({5, 0, 0, 1}), kLoopback), kPort);
  // Address type 3 puts a length byte, here 9, before the name: 5 + 9 + 2 bytes, against 10 for a
  // reply with an IPv4 address. A client that assumed 10 would leave six bytes in the stream.
  const Bytes socks5DomainOk = Cat(Cat(B({5, 0, 0, 3, 9}), B("proxy.lan")), kPort);  // 16 bytes
  // Stops short of the blank line, so that a case can add either that or an authorization header
  // first.
  const std::string http = "CONNECT 127.0.0.1:21728 HTTP/1.1\r\nHost: 127.0.0.1:21728\r\n";
  // Static, because the cases keep bare pointers into this string and the next after the function
  // has returned. With the colon and an empty password the credentials have 55 bytes: 18 groups of
  // "dXV1" and a final "Og==", 76 characters.
  static const std::string longUser(54, 'u');
  // One more than the single length byte of the SOCKS5 login message can express.
  static const std::string tooLongUser(256, 'x');
  return {
      {"socks4 by address", 1, "127.0.0.1", nullptr, nullptr,
       {{Cat(Cat(B({4, 1}), kPort), Cat(kLoopback, B({0}))), kSocks4Ok}}, true, 0},
      {"socks4a by name", 2, "game.invalid", nullptr, nullptr,
       {{Cat(Cat(Cat(B({4, 1}), kPort), B({0, 0, 0, 1, 0})), Cat(B("game.invalid"), B({0}))), kSocks4Ok}}, true, 0},
      {"socks4 refused", 1, "127.0.0.1", nullptr, nullptr,
       {{Cat(Cat(B({4, 1}), kPort), Cat(kLoopback, B({0}))), B({0, 91, 0, 0, 0, 0, 0, 0})}}, false, 2},
      {"socks4 name that does not resolve", 1, "game.invalid", nullptr, nullptr, {}, false, 7},
      {"socks5 without credentials", 3, "127.0.0.1", nullptr, nullptr,
       {{B({5, 1, 0}), B({5, 0})}, {socks5Connect, socks5Ok}}, true, 0},
      {"socks5 empty user offers no credentials", 3, "127.0.0.1", "", "", {{B({5, 1, 0}), B({5, 0})}, {socks5Connect, socks5Ok}},
       true, 0},
      {"socks5 user and password", 3, "127.0.0.1", "a", "b",
       {{B({5, 2, 2, 0}), B({5, 2})}, {B({1, 1, 'a', 1, 'b'}), B({1, 0})}, {socks5Connect, socks5Ok}}, true, 0},
      {"socks5 reply with a domain name", 3, "127.0.0.1", nullptr, nullptr,
       {{B({5, 1, 0}), B({5, 0})}, {socks5Connect, socks5DomainOk}}, true, 0},
      {"socks5 by name", 3, "game.invalid", nullptr, nullptr,
       {{B({5, 1, 0}), B({5, 0})}, {Cat(Cat(B({5, 1, 0, 3, 12}), B("game.invalid")), kPort), socks5Ok}}, true, 0},
      {"socks5 wrong version", 3, "127.0.0.1", nullptr, nullptr, {{B({5, 1, 0}), B({4, 0})}}, false, 3},
      {"socks5 no acceptable method", 3, "127.0.0.1", nullptr, nullptr, {{B({5, 1, 0}), B({5, 0xFF})}}, false, 4},
      {"socks5 credentials refused", 3, "127.0.0.1", "a", "b",
       {{B({5, 2, 2, 0}), B({5, 2})}, {B({1, 1, 'a', 1, 'b'}), B({1, 1})}}, false, 5},
      {"socks5 asks for credentials", 3, "127.0.0.1", nullptr, nullptr, {{B({5, 1, 0}), B({5, 2})}}, false, 6},
      {"socks5 user name over 255 bytes", 3, "127.0.0.1", tooLongUser.c_str(), "p", {}, false, 2},
      {"socks5 connect refused", 3, "127.0.0.1", nullptr, nullptr,
       {{B({5, 1, 0}), B({5, 0})}, {socks5Connect, B({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}}, false, 2},
      {"http 200", 4, "127.0.0.1", nullptr, nullptr, {{B(http + "\r\n"), B("HTTP/1.1 200 Connection established\r\n\r\n")}},
       true, 0},
      {"http with credentials", 4, "127.0.0.1", longUser.c_str(), "",
       {{B(http + "Proxy-Authorization: Basic "  // 55 bytes of credentials: one line, no break
                "dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1dXV1Og==\r\n\r\n"),
         B("HTTP/1.0 200 OK\r\nProxy-Agent: fake\r\n\r\n")}},
       true, 0},
      {"http 407", 4, "127.0.0.1", nullptr, nullptr,
       {{B(http + "\r\n"), B("HTTP/1.1 407 Proxy Authentication Required\r\n")}}, false, 2},
      {"http status line without a space", 4, "127.0.0.1", nullptr, nullptr, {{B(http + "\r\n"), B("HTTP/1.1\r\n")}},
       false, 2},
      {"http not http", 4, "127.0.0.1", nullptr, nullptr, {{B(http + "\r\n"), B("SSH-2.0\r\n")}}, false, 2},
      {"http endless reply", 4, "127.0.0.1", nullptr, nullptr,
       {{B(http + "\r\n"), Cat(B("HTTP/1.1 200 OK\r\n"), Bytes(9000, 'h'))}}, false, 2},
  };
}

}  // namespace

TEST(ProxyHandshake, ByteExactExchangesAndFailures) {
  // The whole table runs twice, the second time with replies sent byte by byte; the outcome must
  // be the same.
  for (const bool drip : {false, true}) {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) + (drip ? " (byte by byte)" : ""));
      FakeProxy proxy(c.steps, drip);
      CSyncProxySocket socket;
      const BOOL opened = socket.ConnectThroughProxy(c.host, 21728, c.type, "127.0.0.1", proxy.Port(), c.user,
                                                     c.password, 10);
      EXPECT_EQ(opened != 0, c.opens);
      EXPECT_EQ(socket.GetProxyError(), c.error);
      if (opened) {
        // The socket changes hands: only the new owner may close it.
        const SOCKET s = socket.Detach();
        EXPECT_NE(s, INVALID_SOCKET);
        EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
        closesocket(s);
      }
      if (c.steps.empty()) continue;
      // Every message the client sent was exactly the expected one.
      ASSERT_FALSE(proxy.received.empty());
      // Received holds what arrived up to the first mismatch, so a wrong message is its last
      // entry.
      for (size_t i = 0; i < proxy.received.size(); ++i) EXPECT_EQ(proxy.received[i], c.steps[i].expect) << "step " << i;
    }
  }
}

TEST(ProxyHandshake, SilentProxyFailsAtItsDeadline) {
  LoopbackPeer silent;
  // Moves the clock only after the three-byte greeting has come in, so the deadline passes while
  // the client waits for the answer and not while it connects.
  std::thread clock([&] {
    silent.Accept();
    silent.Read(3, 3000);  // the greeting, never answered
    port::AdvanceClock(10000);
  });
  // May follow the thread's start: that thread cannot reach AdvanceClock before the connection
  // below has been made.
  port::UseManualClock(0);
  CSyncProxySocket socket;
  EXPECT_FALSE(socket.ConnectThroughProxy("127.0.0.1", 21728, 3, "127.0.0.1", silent.Port(), nullptr, nullptr, 10));
  // Joined before the real clock returns, so the advance cannot come after the switch.
  clock.join();
  port::UseRealClock();
  EXPECT_EQ(socket.m_hSocket, INVALID_SOCKET);
}

TEST(ProxyHandshake, UnreachableProxyFailsAtOnce) {
  int closedPort;
  {
    // Takes a port and gives it up at the end of the scope, which leaves a number nobody listens
    // on. The connection is then refused at once instead of using up the time limit.
    LoopbackPeer gone;
    closedPort = gone.Port();
  }
  CSyncProxySocket socket;
  EXPECT_FALSE(socket.ConnectThroughProxy("127.0.0.1", 21728, 4, "127.0.0.1", closedPort, nullptr, nullptr, 10));
  EXPECT_EQ(socket.GetProxyError(), 1);
}
