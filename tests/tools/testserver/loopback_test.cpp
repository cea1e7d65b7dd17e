// The server on a loopback port, driven by a scripted client: the start-up requests, the
// reply rules, and bad input closing only the connection it came on.
#include <gtest/gtest.h>

#include "tests/tools/testserver/support/InProcessServer.h"
#include "tests/tools/testserver/support/ScriptedClient.h"
#include "tests/tools/testserver/support/TableClient.h"
#include "tools/testserver/Lobby.h"

namespace testserver {
namespace {

using testing::FromHex;
using testing::InProcessServer;
using testing::ScriptedClient;
using testing::TestKey;
using testing::Words;

constexpr int32_t kVersion = 201001;
constexpr int32_t kActivity = 201308;
constexpr int32_t kPulse = 201020;

// A client that has already sent its greeting when the constructor returns. The fault and timeout
// tests use ScriptedClient directly, because there the greeting itself is late, wrong or part of
// the bytes under test.
class Greeted : public ScriptedClient {
 public:
  explicit Greeted(const InProcessServer& server) : ScriptedClient(server.Port(), TestKey()) { SendGreeting(); }
};

TEST(Loopback, AnswersTheStartUpRequestsAndLogsThem) {
  InProcessServer server;
  ASSERT_TRUE(server.Listening());
  Greeted client(server);

  // The version reply of a fresh connection is the known frame, byte for byte.
  client.Send(kVersion, {}, true);
  auto version = client.Read();
  ASSERT_TRUE(version);
  EXPECT_EQ(version->wire,
            FromHex("9c000000 02000000 01000000 01000000 a8c62d68 00000000 00000000 01000000"
                    "01000000 01000000 00000000 00000000 00000000 00000000 64000000"
                    "00010000 4c000000 00000000 00000000 50000000"
                    "9b3b20f61d2f29806efa750e444587a1 341873a38f14deb1ba53091008fb57b5"
                    "fd23ad2939a5aa74bdc5f9eb3e01ed6b e37cd363dd7c87a09aff0e3e60e09c82"
                    "c6a13b37878f5b826f4f8162a1c8d879"));

  // Words lays the given numbers at the front of a body of 40 bytes; the log line below shows them
  // again as user=5001 and room=77.
  const int32_t activity = client.Send(kActivity, Words({5001, 77}, 40), true);
  auto config = client.Read();
  ASSERT_TRUE(config);
  EXPECT_EQ(config->kind, kFrameKindReply);
  EXPECT_EQ(config->msgSerial, activity);
  EXPECT_EQ(config->id, kRcSuccess);
  EXPECT_EQ(config->body, Bytes(1104, 0));

  // The pulse gets no answer: the next reply the client sees is the next request's.
  client.Send(kPulse, Words({5001, 120, 480, 0}, 16), false);
  // Replies carry the serial of their request. Had the pulse, serial 3, been answered, Read would
  // return 3 here and not 4.
  const int32_t after = client.Send(kVersion, {}, true);
  auto next = client.Read();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->msgSerial, after);

  // WaitForLine gives an empty string when the line does not turn up, hence the comparisons with
  // "".
  EXPECT_NE(server.WaitForLine("greeting conn=1"), "");
  EXPECT_NE(server.WaitForLine("request conn=1 serial=1 id=201001 wait=1 len=0"), "");
  EXPECT_NE(server.WaitForLine("reply conn=1 serial=1 code=10 len=28"), "");
  EXPECT_NE(server.WaitForLine("request conn=1 serial=2 id=201308 wait=1 len=40 user=5001 room=77"), "");
  EXPECT_NE(server.WaitForLine("request conn=1 serial=3 id=201020 wait=0 len=16 user=5001 avg=120 max=480"), "");
  // Waiting for the reply to serial 4 comes first: by then a reply to serial 3 would have been
  // logged as well, so the search below means something. rfind with position 0 tests for a prefix.
  ASSERT_NE(server.WaitForLine("reply conn=1 serial=4"), "");
  for (const auto& line : server.LogLines()) EXPECT_EQ(line.rfind("reply conn=1 serial=3", 0), std::string::npos);
}

TEST(Loopback, ReportsTheVersionItIsGiven) {
  // The pair 0.9 shows that a major version of 0 is reported as it stands. Each pair needs its own
  // server, as the version is given at construction.
  const std::pair<int32_t, int32_t> kVersions[] = {{2, 0}, {0, 9}, {1, 2}};
  for (const auto& [major, minor] : kVersions) {
    GameSettings game;
    game.versionMajor = major;
    game.versionMinor = minor;
    InProcessServer server({}, game);
    Greeted client(server);
    client.Send(kVersion, {}, true);
    auto reply = client.Read();
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->body.size(), 28u);
    EXPECT_EQ(GetInt(reply->body.data()), major);
    EXPECT_EQ(GetInt(reply->body.data() + 4), minor);
  }
}

// Four requests go out and two replies come back. Since the first reply read already belongs to
// the third request, the first two were passed over in silence. An unknown id and a short body
// each get their own code, and neither ends the connection.
TEST(Loopback, RepliesExactlyWhenTheClientWaits) {
  InProcessServer server;
  Greeted client(server);
  client.Send(kVersion, {}, false);          // known, unawaited: no reply
  client.Send(424242, Bytes(8, 1), false);   // unknown, unawaited: logged only
  const int32_t unknown = client.Send(424243, {}, true);
  const int32_t shortBody = client.Send(kActivity, Bytes(12, 0), true);

  auto first = client.Read();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->msgSerial, unknown);
  EXPECT_EQ(first->id, kRcUnsupported);
  auto second = client.Read();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->msgSerial, shortBody);
  EXPECT_EQ(second->id, kRcInvalidParam);
  EXPECT_NE(server.WaitForLine("unknown conn=1 id=424242"), "");
  EXPECT_NE(server.WaitForLine("short conn=1 id=201308 len=12 need=40"), "");
}

TEST(Loopback, JoinsARequestOfSeveralFrames) {
  InProcessServer server;
  Greeted client(server);
  // The plain message has 28 bytes more than the body and its layer 20 more, 9048 in all; padded
  // to 9056 and with the outer 20 bytes that makes 9076 to spread over the frames. The log must
  // still show one request with the full 9000 bytes.
  const int32_t serial = client.Send(424244, Bytes(9000, 0x41), true);  // three frames
  auto reply = client.Read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->msgSerial, serial);
  EXPECT_NE(server.WaitForLine("request conn=1 serial=1 id=424244 wait=1 len=9000"), "");
}

TEST(Loopback, CompressesWhenAsked) {
  TransportSettings transport;
  transport.compress = true;
  InProcessServer server(transport);
  Greeted client(server);
  client.Send(kActivity, Bytes(40, 0), true);
  auto reply = client.Read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->body, Bytes(1104, 0));
  // Uncompressed, the reply would take 1248 bytes: 1104 + 28 + 20 is 1152, padded to 1168, plus 20
  // for the outer layer and 60 for the frame header.
  EXPECT_LT(reply->wire.size(), 200u);  // 1,104 zero bytes shrink to a few
}

// Bytes a faulty client sends after it has connected.
struct Fault {
  const char* what;
  // Gets the client so that frames can be encoded with its key and serials. It is a plain function
  // pointer, so the lambdas in the table cannot capture anything.
  Bytes (*bytes)(ScriptedClient&);
};

// Works on its own copy, so the caller's bytes stay as they were. The offset must leave room for 4
// bytes.
Bytes WithWord(Bytes b, size_t offset, int32_t value) {
  SetInt(b, offset, value);
  return b;
}

Bytes Greeting() { return GreetingReader::Encode(); }

Bytes Then(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The faults follow the way of the input: the greeting, the frame, the joining of frames, the
// packed message. Those past the greeting start with a good one, or the server would stop before
// it reached the fault. The wrong frame lengths replace only the first word; the bytes behind it
// remain. A version request has length 140 for 84 packed bytes, so 56 leaves room for a header and
// nothing else.
const Fault kFaults[] = {
    {"greeting length 20", [](ScriptedClient&) { return WithWord(Greeting(), 0, 20); }},
    {"greeting text", [](ScriptedClient&) { auto g = Greeting(); g[4] = 'h'; return g; }},
    {"bad checksum", [](ScriptedClient& c) {
       auto f = c.RequestFrames(kVersion, {}, true);
       // One flipped bit in the last byte changes the content while the checksum in the header
       // stays.
       f.back() ^= 0x40;
       return Then(Greeting(), f);
     }},
    {"frame length 24", [](ScriptedClient& c) { return Then(Greeting(), WithWord(c.RequestFrames(kVersion, {}, true), 0, 24)); }},
    {"frame length 56", [](ScriptedClient& c) { return Then(Greeting(), WithWord(c.RequestFrames(kVersion, {}, true), 0, 56)); }},
    {"frame length 4057", [](ScriptedClient& c) { return Then(Greeting(), WithWord(c.RequestFrames(kVersion, {}, true), 0, 4057)); }},
    {"fragment out of order", [](ScriptedClient& c) {
       auto frames = c.RequestFrames(424244, Bytes(5000, 0), true);  // two frames
       // The length word does not count itself, hence the 4. Cutting there leaves the second frame
       // to arrive first, so the body must be large enough for two frames.
       const size_t first = 4 + static_cast<size_t>(GetInt(frames.data()));
       return Then(Greeting(), Bytes(frames.begin() + first, frames.end()));
     }},
    {"a message that does not unpack", [](ScriptedClient&) {
       int32_t frameSerial = 0;
       // As long as a packed version request and framed correctly, so the frame is accepted and
       // only the unpacking fails.
       return Then(Greeting(), EncodeFrames(Bytes(84, 0x77), kFrameKindMessage, 1, true, &frameSerial));
     }},
};

TEST(Loopback, BadInputClosesOnlyItsConnection) {
  InProcessServer server;
  Greeted healthy(server);
  for (const auto& fault : kFaults) {
    ScriptedClient faulty(server.Port(), TestKey());
    ASSERT_TRUE(faulty.SendRaw(fault.bytes(faulty))) << fault.what;
    EXPECT_TRUE(faulty.WaitClosed()) << fault.what;

    // A full round trip after each fault shows that the server and the older connection are still
    // working.
    healthy.Send(kVersion, {}, true);
    auto reply = healthy.Read();
    ASSERT_TRUE(reply) << "after " << fault.what;
    EXPECT_EQ(reply->id, kRcSuccess);
  }
  int closes = 0;
  for (const auto& line : server.LogLines()) {
    if (line.rfind("close conn=", 0) != 0) continue;
    ++closes;
    EXPECT_NE(line.find(" reason="), std::string::npos) << line;
  }
  // One close line for each fault and none for the healthy client, which is still connected at
  // this point.
  EXPECT_EQ(closes, static_cast<int>(std::size(kFaults)));
}

TEST(Loopback, ClosesAConnectionThatDoesNotGreet) {
  TransportSettings transport;
  transport.greetingTimeoutMs = 50;
  InProcessServer server(transport);
  ScriptedClient silent(server.Port(), TestKey());
  EXPECT_TRUE(silent.WaitClosed());
  EXPECT_NE(server.WaitForLine("close conn=1 reason=no greeting within 50 ms"), "");
}

TEST(Loopback, StopsWhenItsBudgetRunsOut) {
  TransportSettings transport;
  transport.exitAfterMs = 50;
  InProcessServer server(transport);
  Greeted client(server);
  // Join returns why the server stopped, and only once it has; the client must then find its
  // connection closed.
  EXPECT_EQ(server.Join(), "budget");
  EXPECT_TRUE(client.WaitClosed());
}

// Sends the short form, without the player's own record. The table number is left at its default
// for both clients, which is what brings them to the same table.
Bytes EnterBody(int32_t user, int32_t chair) {
  ENTER_GAME enter;
  enter.nUserID = user;
  enter.nChairNO = chair;
  std::memcpy(enter.szGameCode, Lobby::kGameCode, 4);
  Bytes body;
  PutBytes(body, &enter, sizeof enter);
  return body;
}

TEST(Loopback, EnterReplyComesBeforeThePushesItCauses) {
  InProcessServer server;
  // Held in an optional so that the test can end this client halfway by destroying it. The
  // reference below must not be used after the reset.
  std::optional<Greeted> firstClient(std::in_place, server);
  Greeted& first = *firstClient;
  Greeted second(server);
  first.Send(200110, EnterBody(5001, 0), true);
  auto reply = first.Read();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->kind, kFrameKindReply);
  EXPECT_EQ(reply->id, kRcEnterOk);
  EXPECT_EQ(reply->body.size(), sizeof(ENTER_REPLY));
  // Pushes have serials of their own, counted from 1 for each connection and apart from those of
  // the requests.
  for (int32_t serial = 1; serial <= 6; ++serial) {  // three players, three ready chairs
    auto push = first.Read();
    ASSERT_TRUE(push);
    EXPECT_EQ(push->kind, kFrameKindMessage);
    EXPECT_EQ(push->msgSerial, serial);
    EXPECT_EQ(push->id, serial <= 3 ? kNtfPlayerEnter : kNtfChairReady);
  }

  second.Send(200110, EnterBody(5002, 1), true);
  ASSERT_TRUE(second.Read());
  // The two reads run from left to right, so the names match the order of arrival.
  auto leave = first.Read(), enter = first.Read();
  ASSERT_TRUE(leave && enter);
  EXPECT_EQ(leave->id, kNtfPlayerLeave);
  EXPECT_EQ(enter->id, kNtfPlayerEnter);
  EXPECT_EQ(GetInt(enter->body.data()), 5002);

  // A client that goes away gives its chair back to a computer player.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(second.Read());  // three players, two computer players ready
  firstClient.reset();
  auto gone = second.Read(), robot = second.Read();
  ASSERT_TRUE(gone && robot);
  EXPECT_EQ(gone->id, kNtfPlayerLeave);
  EXPECT_EQ(GetInt(gone->body.data()), 5001);
  EXPECT_EQ(robot->id, kNtfPlayerEnter);
  EXPECT_EQ(GetInt(robot->body.data()), Table::kRobotIdBase);
}

}  // namespace
}  // namespace testserver
