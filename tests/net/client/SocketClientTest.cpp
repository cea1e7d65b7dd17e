/*
 * Runs the socket client against a scripted peer on the loopback address and checks both
 * directions of the protocol byte by byte. Requests go out from a second thread while the test
 * thread plays the server: it reads the frame, takes the serial from it and writes the answer.
 * Replies come back through the request's future, whereas pushes and connection losses arrive as
 * notices on the test thread. A test therefore connects first, and reads a request's frame before
 * it answers or closes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "net/ombpack/CDefSocketClient.h"
#include "port/port_clock.h"
#include "tests/common/ManualClockWait.h"
#include "tests/net/support/Hex.h"
#include "tests/net/support/LoopbackPeer.h"

using namespace nettest;

namespace {

// Twenty characters of text and the terminating zero, which is sent too.
constexpr int kGreetingLength = 21;

class SocketClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallTestSecrets();
    OMB_RegisterSocketWndClass();
  }
  void SetUp() override { EnsureThreadQueue(); }
  // The client is closed before the real clock returns, so a test that ends early on the manual
  // clock leaves no connection behind for the next one.
  void TearDown() override {
    m_client.Close();
    port::UseRealClock();
  }

  // Connects the client to the peer and takes its greeting.
  void ConnectClient(CSocketClient& client) {
    ASSERT_TRUE(client.Connect("127.0.0.1", m_peer.Port(), 10, nullptr, GetCurrentThreadId(), FALSE,
                               OMB_GetGreeting(), kGreetingLength, 10000));
    // Accepting after Connect has returned works on one thread because the system completes the
    // handshake for a listening socket by itself.
    ASSERT_TRUE(m_peer.Accept());
    const Bytes greeting = m_peer.Read(25);
    ASSERT_EQ(greeting.size(), 25u);
    EXPECT_EQ(Get32(greeting, 0), 21);
    // A 4-byte length precedes the 21 greeting bytes, giving the 25 read above. The explicit 21
    // keeps the terminating zero in the comparison.
    EXPECT_EQ(std::string(greeting.begin() + 4, greeting.end()), std::string("Hello! Game Channel.", 21));
  }
  void Connect() {
    ASSERT_TRUE(m_client.SelectKey(2, OMB_ENCRYPT_AES, 0));
    ConnectClient(m_client);
  }

  struct Result {
    BOOL ok = FALSE;
    BOOL timedOut = FALSE;
    int32_t code = 0;
    Bytes body;
  };
  // Sends `id` from another thread, as the UI thread would, and returns its future.
  std::future<Result> Request(int32_t id, const Bytes& body, bool needReply, DWORD waitMs) {
    // The arguments are captured by value, so a temporary body stays valid on the other thread.
    // The future of std::async waits in its destructor, so a request that is never released would
    // hang the test there.
    return std::async(std::launch::async, [=, this] {
      // Stored before the send, so once the peer has read the frame the id is known to the test
      // thread.
      m_requestThread = GetCurrentThreadId();
      SOCKET_CONTEXT in{};
      in.bNeedReply = needReply;
      REQUEST request{};
      request.head.nRequest = id;
      Bytes copy = body;
      request.nDataLen = static_cast<int32_t>(copy.size());
      request.pDataPtr = copy.empty() ? nullptr : copy.data();
      REQUEST reply{};
      Result r;
      r.ok = m_client.SendRequest(&in, &request, &reply, &r.timedOut, waitMs, 0, 0, 1, nullptr, 0);
      r.code = reply.head.nRequest;
      // The body is copied out first because the next call releases the reply's buffer.
      if (reply.pDataPtr != nullptr) r.body.assign(reply.pDataPtr, reply.pDataPtr + reply.nDataLen);
      OMB_FreeRequestData(&reply);
      return r;
    });
  }
  Bytes ReplyFrames(int32_t serial, int32_t code, const Bytes& body) {
    return MakeMessageFrames(OMB_KIND_REPLY, serial, PackMessage(code, body));
  }
  Bytes PushFrames(int32_t serial, int32_t id, const Bytes& body) {
    return MakeMessageFrames(OMB_KIND_MESSAGE, serial, PackMessage(id, body));
  }
  // The next notice is the push `id`, and nothing was reported before it.
  void ExpectPush(int32_t id) {
    Notice n;
    ASSERT_TRUE(NextNotice(&n));
    EXPECT_EQ(n.id, id);
  }
  // Call this before Close: the notice must carry the token of the live connection, and a closed
  // client's token is 0.
  void ExpectLoss(int32_t id) {
    Notice n;
    ASSERT_TRUE(NextNotice(&n));
    EXPECT_EQ(n.id, id);
    EXPECT_TRUE(n.body.empty());
    EXPECT_EQ(n.context.nToken, m_client.GetToken());
    EXPECT_NE(n.context.nToken, 0);
  }

  // Declared before the client, so the client is destroyed while the peer still exists.
  LoopbackPeer m_peer;
  CDefSocketClient m_client{nullptr, 128, OMB_ENCRYPT_AES, 0};
  std::atomic<DWORD> m_requestThread{0};  // the thread of the latest Request
};

// Request 201001 and its reply, worked out by hand from the frame and layer tables with
// the test key (block 2 = 00 01 .. 0f); the AES blocks are the cipher's known answers.
const char kGoldenRequest[] =
    "8c000000 01000000 01000000 01000000 d730d7d3 00000000 00000000 01000000"
    "01000000 01000000 00000000 01000000 00000000 00000000 54000000"
    "00010000 30000000 00000000 00000000 40000000"
    "8bd7c82bf357e8c6dabdb0b8bbb8b303 f0f90c6f4c7a775daf8b6ee826aa637d"
    "c6a13b37878f5b826f4f8162a1c8d879 00000000000000000000000000000000";
const char kGoldenReply[] =
    "9c000000 02000000 01000000 01000000 a8c62d68 00000000 00000000 01000000"
    "01000000 01000000 00000000 00000000 00000000 00000000 64000000"
    "00010000 4c000000 00000000 00000000 50000000"
    "9b3b20f61d2f29806efa750e444587a1 341873a38f14deb1ba53091008fb57b5"
    "fd23ad2939a5aa74bdc5f9eb3e01ed6b e37cd363dd7c87a09aff0e3e60e09c82"
    "c6a13b37878f5b826f4f8162a1c8d879";

}  // namespace

TEST_F(SocketClientTest, GoldenVersionRequestAndReply) {
  Connect();
  auto result = Request(201001, {}, true, 15000);
  const Bytes frame = m_peer.ReadFrame();
  // The match includes serials and checksum, so it holds only for the first request on a fresh
  // connection. Hex text makes a mismatch readable.
  EXPECT_EQ(ToHex(frame), ToHex(FromHex(kGoldenRequest)));
  m_peer.Write(FromHex(kGoldenReply));
  const Result r = result.get();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.code, 10);
  Bytes expected(28, 0);
  expected[0] = 1;
  EXPECT_EQ(r.body, expected);
}

TEST_F(SocketClientTest, ChunksAtTheFourThousandByteLimit) {
  // Without the cipher a packed message is the plain one plus two 20-byte layer heads.
  CDefSocketClient plain(nullptr, 128, 0, 0);
  ASSERT_TRUE(plain.SetKey(nullptr, 128, 0, 0));
  ConnectClient(plain);
  struct Case {
    int body;
    std::vector<int> chunks;
  };
  int frameSerial = 0;
  // The packed size is the body plus 68 bytes: the two layer heads take 40 and the message's own
  // head 28. So 3932 fills one chunk of 4000, 3933 spills one byte into a second, and 7932 makes
  // exactly two full chunks with no empty third.
  for (const Case& c : {Case{3932, {4000}}, Case{3933, {4000, 1}}, Case{7932, {4000, 4000}}}) {
    SOCKET_CONTEXT in{};
    Bytes body(c.body, 0x5A);
    REQUEST request{};
    request.head.nRequest = 222080;
    request.nDataLen = c.body;
    request.pDataPtr = body.data();
    // Starts as TRUE to show that the call itself clears it.
    BOOL timedOut = TRUE;
    ASSERT_TRUE(plain.SendRequest(&in, &request, nullptr, &timedOut, 0, 0, 0, 1, nullptr, 0));
    EXPECT_FALSE(timedOut);
    int32_t msgSerial = -1;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      const Bytes frame = m_peer.ReadFrame();
      ASSERT_EQ(frame.size(), 60u + c.chunks[i]) << c.body;
      // Offset 8 numbers the frames across the whole connection and does not restart with a
      // message. Offset 28 holds the message serial shared by its fragments, 32 the fragment's
      // number from 1, 36 the mark of the last fragment, and 56 the chunk length.
      EXPECT_EQ(Get32(frame, 8), ++frameSerial);
      if (i == 0) msgSerial = Get32(frame, 28);
      EXPECT_EQ(Get32(frame, 28), msgSerial);
      EXPECT_EQ(Get32(frame, 32), static_cast<int32_t>(i + 1));
      EXPECT_EQ(Get32(frame, 36), i + 1 == c.chunks.size() ? 1 : 0) << c.body << " frame " << i;
      EXPECT_EQ(Get32(frame, 44), 0);  // wants no reply
      EXPECT_EQ(Get32(frame, 56), c.chunks[i]);
    }
  }
  plain.Close();
}

TEST_F(SocketClientTest, FrameSizeAndChecksumTable) {
  struct Case {
    const char* name;
    Bytes frame;
    bool accepted;
  };
  auto data = [](size_t n) { return Bytes(n, 0x11); };
  const FrameSpec push{};
  FrameSpec noCrc{};
  noCrc.crc = false;
  Bytes badCrc = MakeFrame(push, data(10));
  // The flipped bit lies behind the checksum field at offset 16, so the stored checksum no longer
  // matches the frame.
  badCrc[20] ^= 1;
  Bytes noCrcGarbage = MakeFrame(noCrc, data(10));
  // Without the checksum flag the field is not looked at, so garbage in it must do no harm.
  noCrcGarbage[16] = 0x77;
  FrameSpec kind3{};
  kind3.kind = 3;
  FrameSpec serial0{};
  serial0.msgSerial = 0;
  auto lengthOnly = [](int32_t len) {
    Bytes b;
    Put32(b, len);
    b.resize(4 + 60, 0);
    return b;
  };
  // The length field does not count its own 4 bytes, so the 60-byte head alone has length 56.
  // Accepted lengths thus run from 57, one data byte, to 56 + 4000 = 4056. In the two data length
  // cases 66 is right for 10 bytes, but the inner length claims 11 or 9.
  const Case cases[] = {
      {"length 0", lengthOnly(0), false},
      {"length -1", lengthOnly(-1), false},
      {"length 24", lengthOnly(24), false},
      {"length 56", MakeFrame(push, {}), false},
      {"length 57", MakeFrame(push, data(1)), true},
      {"length 4056", MakeFrame(push, data(4000)), true},
      {"length 4057", MakeFrame(push, data(4001)), false},
      {"huge length", lengthOnly(0x7FFFFFFF), false},
      {"no crc", noCrcGarbage, true},
      {"bad crc", badCrc, false},
      {"data length above frame", MakeFrame(push, data(10), 66, 11), false},
      {"data length below frame", MakeFrame(push, data(10), 66, 9), false},
      {"kind 3", MakeFrame(kind3, data(10)), false},
      {"message serial 0", MakeFrame(serial0, data(10)), false},
      {"reply while none awaited", MakeFrame(FrameSpec{OMB_KIND_REPLY}, data(10)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The client closes first; if the peer went first, the client would report a loss that the
    // next case would read as its own notice.
    m_client.Close();
    m_peer.CloseConnection();
    Connect();
    m_peer.Write(c.frame);
    // A frame that is taken in leaves the connection up for the next push.
    m_peer.Write(PushFrames(50, 211200, {1, 2, 3}));
    Notice n;
    ASSERT_TRUE(NextNotice(&n));
    // The filler of an accepted frame produces no notice of its own, so the first one seen is the
    // push that follows. After a refused frame that push must not come through.
    EXPECT_EQ(n.id, c.accepted ? 211200 : OMB_NOTIFY_FAILED);
    if (!c.accepted) {
      EXPECT_FALSE(NextNotice(&n, 50)) << "a failed connection reports once";
    }
  }
}

TEST_F(SocketClientTest, PushesAreJoinedAndStrayFragmentsDropped) {
  Connect();
  Bytes big(9000);
  // The pattern repeats every 256 bytes, which does not divide 4000, so swapped or repeated chunks
  // would show in the comparison.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
  m_peer.Write(PushFrames(1, 211160, big));
  Notice n;
  ASSERT_TRUE(NextNotice(&n));
  EXPECT_EQ(n.id, 211160);
  EXPECT_EQ(n.body, big);
  EXPECT_EQ(n.context.nMsgSerial, 1);
  EXPECT_EQ(n.context.nToken, m_client.GetToken());

  // Fragment 2 before fragment 1: dropped without a message.
  const Bytes frames = PushFrames(2, 211161, big);
  // Every fragment but the last is a 60-byte head with a full chunk, so this is the distance from
  // one fragment to the next.
  const size_t first = 60 + 4000;
  m_peer.Write(Bytes(frames.begin() + first, frames.begin() + 2 * first));
  // A fragment of another push inside a push: both are lost.
  const Bytes a = PushFrames(3, 211162, big), b = PushFrames(4, 211163, big);
  m_peer.Write(Bytes(a.begin(), a.begin() + first));
  m_peer.Write(Bytes(b.begin(), b.begin() + first));
  m_peer.Write(Bytes(a.begin() + first, a.end()));
  m_peer.Write(Bytes(b.begin() + first, b.end()));
  // Being the very next notice, this push proves two things: none of the broken ones was
  // delivered, and dropping them did not cost the connection.
  m_peer.Write(PushFrames(5, 211164, {9}));
  ExpectPush(211164);
}

TEST_F(SocketClientTest, CutsTheStreamWhereverItBreaks) {
  Connect();
  Bytes two = PushFrames(1, 211001, {1});
  const Bytes second = PushFrames(2, 211002, {2});
  two.insert(two.end(), second.begin(), second.end());
  m_peer.Write(two);  // two frames in one read
  ExpectPush(211001);
  ExpectPush(211002);
  for (BYTE byte : PushFrames(3, 211003, Bytes(100, 3))) {  // one frame byte by byte
    m_peer.Write({byte});
    // The pause makes it likely that the client reads the bytes in separate pieces, even within
    // the length field.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ExpectPush(211003);
}

TEST_F(SocketClientTest, MatchesRepliesBySerial) {
  Connect();
  // A lower serial is an earlier request's late reply: ignored, the request keeps waiting.
  ASSERT_TRUE(Request(201020, {}, false, 0).get().ok);
  m_peer.ReadFrame();
  auto first = Request(201001, {}, true, 15000);
  Bytes frame = m_peer.ReadFrame();
  const int32_t serial = Get32(frame, 28);
  // The request without a reply took serial 1, so serials advance for every request, awaited or
  // not.
  ASSERT_EQ(serial, 2);
  m_peer.Write(ReplyFrames(1, 99, {}));
  m_peer.Write(ReplyFrames(serial, 10, {7, 7}));
  Result r = first.get();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, 10);
  EXPECT_EQ(r.body, Bytes({7, 7}));

  // A reply in several fragments, then a higher serial than awaited: the connection fails.
  auto second = Request(201002, {}, true, 15000);
  frame = m_peer.ReadFrame();
  // 5000 bytes exceed one chunk, so the waiting request may be released only after the last
  // fragment.
  m_peer.Write(ReplyFrames(Get32(frame, 28), 10, Bytes(5000, 1)));
  r = second.get();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.body.size(), 5000u);
  auto third = Request(201003, {}, true, 15000);
  frame = m_peer.ReadFrame();
  m_peer.Write(ReplyFrames(Get32(frame, 28) + 1, 10, {}));
  // Checked before Close, which resets the token compared here. Close then releases the third
  // request, which would otherwise have up to 15 seconds to wait.
  ExpectLoss(OMB_NOTIFY_FAILED);
  m_client.Close();
  r = third.get();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.timedOut);
}

TEST_F(SocketClientTest, LateReplyIsNeverTakenForTheNextRequest) {
  Connect();
  // Switched only after connecting, so from here on the request's time limit runs out when the
  // test says so.
  port::UseManualClock(0);
  auto first = Request(222080, {1}, true, 5000);
  const Bytes firstFrame = m_peer.ReadFrame();
  ASSERT_FALSE(firstFrame.empty());
  const int32_t firstSerial = Get32(firstFrame, 28);
  // The clock may move only once the request is waiting on it; an earlier advance could pass
  // before the wait begins and leave the request without a timeout.
  EXPECT_TRUE(testcommon::AwaitManualClockWaiter(m_requestThread));
  port::AdvanceClock(5000);
  Result r = first.get();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.timedOut);

  auto second = Request(229000, {2}, true, 5000);
  const Bytes secondFrame = m_peer.ReadFrame();
  ASSERT_FALSE(secondFrame.empty());
  const int32_t secondSerial = Get32(secondFrame, 28);
  // The timed-out request keeps its serial for good. That is what makes its late reply
  // recognisable: it is lower than the one now awaited and is dropped.
  EXPECT_EQ(secondSerial, firstSerial + 1);
  m_peer.Write(ReplyFrames(firstSerial, 111, {}));  // the late one
  m_peer.Write(ReplyFrames(secondSerial, 222, {}));
  r = second.get();
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.code, 222);
  Notice n;
  EXPECT_FALSE(NextNotice(&n, 50)) << "the late reply is not an error";
}

TEST_F(SocketClientTest, RequestWithoutReplyLeavesReplyMatchingAlone) {
  Connect();
  auto noWait = Request(229005, {}, false, 0);
  EXPECT_TRUE(noWait.get().ok);
  m_peer.ReadFrame();
  // Nothing is awaited, so a reply now is a protocol error.
  m_peer.Write(ReplyFrames(1, 10, {}));
  // The serial matches the request just sent, yet that does not help: a lower or equal serial is
  // tolerated or taken only while some request waits.
  ExpectLoss(OMB_NOTIFY_FAILED);
}

TEST_F(SocketClientTest, CloseReleasesAWaitingRequestAtOnce) {
  Connect();
  // With an infinite wait only Close can end this request.
  auto waiting = Request(200110, {}, true, INFINITE);
  ASSERT_FALSE(m_peer.ReadFrame().empty());
  m_client.Close();
  const Result r = waiting.get();
  EXPECT_FALSE(r.ok);
  // A request that was sent but got no answer counts as timed out, even when Close ended it. The
  // refused request below never went out and leaves the flag FALSE.
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(m_client.GetSocket(), INVALID_SOCKET);
  EXPECT_EQ(m_client.GetToken(), 0);
  // A closed client refuses at once, reporting nothing sent.
  const Result after = Request(201001, {}, true, 1000).get();
  EXPECT_FALSE(after.ok);
  EXPECT_FALSE(after.timedOut);
}

TEST_F(SocketClientTest, PeerCloseIsReportedOnceWithTheToken) {
  Connect();
  m_peer.Write(PushFrames(1, 211300, {}));
  m_peer.CloseConnection();
  ExpectPush(211300);  // bytes before the close are read first
  // A close by the peer has its own notice, distinct from the failure notice for protocol errors.
  ExpectLoss(OMB_NOTIFY_CLOSED);
  Notice n;
  EXPECT_FALSE(NextNotice(&n, 50));
}

TEST_F(SocketClientTest, ConnectFailsOnARefusedPort) {
  int refusedPort;
  {
    LoopbackPeer closed;  // a port that was open a moment ago
    refusedPort = closed.Port();
  }
  ASSERT_TRUE(m_client.SelectKey(2, OMB_ENCRYPT_AES, 0));
  EXPECT_FALSE(m_client.Connect("127.0.0.1", refusedPort, 10, nullptr, GetCurrentThreadId(), FALSE, OMB_GetGreeting(),
                                kGreetingLength, 10000));
  // A failed attempt must not leave a half-open socket in the client. The second attempt fails
  // earlier, at name lookup, since the .invalid domain is reserved and never resolves.
  EXPECT_EQ(m_client.GetSocket(), INVALID_SOCKET);
  EXPECT_FALSE(m_client.Connect("no-such-host.invalid", 1, 10, nullptr, GetCurrentThreadId(), FALSE,
                                OMB_GetGreeting(), kGreetingLength, 10000));
}

TEST(SocketHandles, HandleZeroIsARealSocket) {
  LoopbackPeer peer;
  // The system hands out the lowest free descriptor. The peer is created before this line, or its
  // listening socket would take 0 itself.
  closesocket(0);  // give descriptor 0 to the next socket
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  ASSERT_EQ(s, 0);
  // A valid handle is not enough: the socket exists here but has no connection yet.
  EXPECT_FALSE(OMB_IsSocketConnected(s));
  sockaddr_in a{};
  ASSERT_TRUE(OMB_ResolveAddress("127.0.0.1", peer.Port(), &a));
  ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  EXPECT_TRUE(OMB_IsSocketConnected(s));
  // Age 0 means just connected, so the missing socket needs -1 to be told apart.
  EXPECT_EQ(OMB_GetConnectionAge(s), 0);
  EXPECT_EQ(OMB_GetConnectionAge(INVALID_SOCKET), -1);
  closesocket(s);
}
