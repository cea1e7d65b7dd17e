/*
 * Checks which socket events reach a window, in what order and how often, after a socket is
 * selected for window messages. The fixture gives each test a hidden window, a TCP socket and a
 * loopback peer that writes or closes. After each step the tests pump this thread's messages and
 * compare the events collected. Sending and pumping must stay on the thread that created the
 * window, because its messages are queued there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "net/ombpack/ombpack.h"
#include "tests/net/support/LoopbackPeer.h"

using nettest::LoopbackPeer;

namespace {

constexpr UINT kSocketMessage = WM_USER + 7;

// The socket events posted to a window of this thread: waits up to 2 s for `want` of
// them, then a little longer for any extra one that should not be there.
std::vector<int> Events(HWND window, size_t want) {
  std::vector<int> events;
  // When no event is expected, 30 ms of silence is enough; otherwise the wait ends soon after the
  // wanted number has come.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(want == 0 ? 30 : 2000);
  bool extra = false;
  MSG msg;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!extra && want > 0 && events.size() >= want) {
      // Set once, so that the 20 ms of extra waiting are not started again on each pass.
      extra = true;
      deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    }
    while (PeekMessage(&msg, window, kSocketMessage, kSocketMessage, PM_REMOVE)) {
      // An event that carries an error gets 0x1000 added, so a failed FD_CONNECT does not compare
      // equal to a successful one.
      events.push_back(WSAGETSELECTEVENT(msg.lParam) | (WSAGETSELECTERROR(msg.lParam) != 0 ? 0x1000 : 0));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return events;
}

class AsyncSelect : public ::testing::Test {
 protected:
  void SetUp() override {
    OMB_RegisterSocketWndClass();
    m_window = CreateWindowEx(0, OMB_SOCKET_WND_CLASS, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandle(nullptr), nullptr);
    ASSERT_NE(m_window, nullptr);
    m_socket = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  }
  void TearDown() override {
    if (m_socket != INVALID_SOCKET) closesocket(m_socket);
    DestroyWindow(m_window);
  }
  // Connects before the socket is selected: WSAAsyncSelect makes it non-blocking, and connect
  // would then return before the connection stands.
  void ConnectBlocking() {
    sockaddr_in a{};
    ASSERT_TRUE(OMB_ResolveAddress("127.0.0.1", m_peer.Port(), &a));
    ASSERT_EQ(connect(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_TRUE(m_peer.Accept());
  }
  HWND m_window = nullptr;
  SOCKET m_socket = INVALID_SOCKET;
  LoopbackPeer m_peer;
};

}  // namespace

TEST_F(AsyncSelect, ReadIsReenabledOnlyByRecv) {
  ConnectBlocking();
  ASSERT_EQ(WSAAsyncSelect(m_socket, m_window, kSocketMessage, FD_READ | FD_WRITE | FD_CLOSE), 0);
  EXPECT_EQ(Events(m_window, 1), std::vector<int>({FD_WRITE}));  // selected while connected
  m_peer.Write({1, 2, 3});
  EXPECT_EQ(Events(m_window, 1), std::vector<int>({FD_READ}));
  m_peer.Write({4});
  EXPECT_TRUE(Events(m_window, 0).empty()) << "no second FD_READ before a recv";
  char buffer[2];
  // Takes two of the four bytes waiting. The recv re-arms the event, and since two bytes remain
  // another FD_READ is posted at once.
  ASSERT_EQ(recv(m_socket, buffer, 2, 0), 2);
  EXPECT_EQ(Events(m_window, 1), std::vector<int>({FD_READ})) << "bytes remain";
  char rest[8];
  ASSERT_EQ(recv(m_socket, rest, sizeof rest, 0), 2);
  EXPECT_EQ(recv(m_socket, rest, sizeof rest, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  // The peer's close comes once, after every byte before it was read.
  m_peer.Write({9});
  // The close arrives while byte 9 is still unread, so FD_READ comes first and FD_CLOSE waits for
  // the recv that empties the socket.
  m_peer.CloseConnection();
  EXPECT_EQ(Events(m_window, 1), std::vector<int>({FD_READ}));
  ASSERT_EQ(recv(m_socket, rest, sizeof rest, 0), 1);
  EXPECT_EQ(Events(m_window, 1), std::vector<int>({FD_CLOSE}));
  EXPECT_TRUE(Events(m_window, 0).empty());
}

TEST_F(AsyncSelect, ConnectCompletesWithConnectThenWrite) {
  ASSERT_EQ(WSAAsyncSelect(m_socket, m_window, kSocketMessage, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE), 0);
  EXPECT_TRUE(Events(m_window, 0).empty()) << "an unconnected socket reports nothing";
  sockaddr_in a{};
  ASSERT_TRUE(OMB_ResolveAddress("127.0.0.1", m_peer.Port(), &a));
  // The error is the normal course here: the attempt goes on in the background and its outcome
  // arrives as a message.
  EXPECT_EQ(connect(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  EXPECT_EQ(Events(m_window, 2), std::vector<int>({FD_CONNECT, FD_WRITE}));

  // A refused connect reports FD_CONNECT with its error, and nothing else.
  int closedPort;
  {
    // Lives just long enough to learn a port number; once it is gone nothing listens there and a
    // connect is refused.
    LoopbackPeer gone;
    closedPort = gone.Port();
  }
  const SOCKET refused = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_EQ(WSAAsyncSelect(refused, m_window, kSocketMessage, FD_CONNECT | FD_WRITE | FD_READ | FD_CLOSE), 0);
  ASSERT_TRUE(OMB_ResolveAddress("127.0.0.1", closedPort, &a));
  connect(refused, reinterpret_cast<sockaddr*>(&a), sizeof a);
  EXPECT_EQ(Events(m_window, 1), std::vector<int>({FD_CONNECT | 0x1000}));
  closesocket(refused);
}

TEST_F(AsyncSelect, NothingArrivesForAClosedSocket) {
  ConnectBlocking();
  ASSERT_EQ(WSAAsyncSelect(m_socket, m_window, kSocketMessage, FD_READ | FD_CLOSE), 0);
  closesocket(m_socket);
  // Tells TearDown that the socket is already closed, so the handle is not closed twice.
  m_socket = INVALID_SOCKET;
  m_peer.Write({1});
  m_peer.CloseConnection();
  EXPECT_TRUE(Events(m_window, 0).empty());
}
