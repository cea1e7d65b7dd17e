// A scripted client that greets, enters a table and collects what the server pushes to it.
// Sync() is the barrier of every check: the server answers in order and writes a request's
// pushes before it reads the next request, so whatever a request caused for this client has
// arrived once the reply to a later version check has.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/tools/testserver/support/InProcessServer.h"
#include "tests/tools/testserver/support/ScriptedClient.h"
#include "tools/testserver/Lobby.h"
#include "tools/testserver/TableRecords.h"

namespace testserver::testing {

constexpr int32_t kRoomId = 7;

inline Bytes EnterBody(int32_t user, int32_t table, int32_t chair, bool lookOn, int32_t silver) {
  ENTER_GAME enter;
  enter.nUserID = user;
  enter.nRoomID = kRoomId;
  enter.nTableNO = table;
  enter.nChairNO = chair;
  enter.bLookOn = lookOn ? 1 : 0;
  std::memcpy(enter.szGameCode, Lobby::kGameCode, 4);
  SERVER_PLAYER own;
  own.nUserID = user;
  own.nSilver = silver;
  std::snprintf(own.szUserName, sizeof own.szUserName, "user%d", user);
  Bytes body = BytesOf(enter);
  PutBytes(body, &own, sizeof own);
  return body;
}

// Words at the start of a body of `size` bytes, the rest zero.
inline Bytes Words(std::initializer_list<int32_t> words, size_t size) {
  Bytes body(size, 0);
  size_t offset = 0;
  for (int32_t w : words) SetInt(body, (offset += 4) - 4, w);
  return body;
}

class TableClient : public ScriptedClient {
 public:
  TableClient(uint16_t port, int32_t user) : ScriptedClient(port, TestKey()), m_user(user) { SendGreeting(); }
  TableClient(const InProcessServer& server, int32_t user) : TableClient(server.Port(), user) {}

  int32_t User() const { return m_user; }

  // Enters and returns the reply code; the pushes of the entry are collected and dropped.
  int32_t Enter(int32_t table, int32_t chair, bool lookOn = false, int32_t silver = 5000) {
    Send(200110, EnterBody(m_user, table, chair, lookOn, silver), true);
    auto reply = Read();
    Sync();
    return reply ? reply->id : -1;
  }

  // The reply to one waited request; fails the test when none comes.
  Received Ask(int32_t id, const Bytes& body) {
    const int32_t serial = Send(id, body, true);
    auto reply = Read();
    EXPECT_TRUE(reply) << "no reply to " << id;
    if (!reply) return {};
    EXPECT_EQ(reply->kind, kFrameKindReply);
    EXPECT_EQ(reply->msgSerial, serial);
    return *reply;
  }

  // Every message that arrived before the reply to a fresh version check.
  std::vector<Received> Sync() {
    const int32_t serial = Send(201001, {}, true);
    std::vector<Received> before;
    while (auto message = Read()) {
      if (message->kind == kFrameKindReply && message->msgSerial == serial) return before;
      before.push_back(std::move(*message));
    }
    ADD_FAILURE() << "no answer to the version check";
    return before;
  }

 private:
  int32_t m_user;
};

}  // namespace testserver::testing
