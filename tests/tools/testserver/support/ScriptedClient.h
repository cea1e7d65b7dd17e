// A small client for driving the server in tests: raw bytes, the greeting, framed requests,
// and reading back whole messages with a bounded wait. Loopback only.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "tools/testserver/FrameCodec.h"
#include "tools/testserver/Greeting.h"
#include "tools/testserver/Packager.h"
#include "tools/testserver/PlainMessage.h"

namespace testserver::testing {

struct Received {
  int32_t kind = 0;
  int32_t msgSerial = 0;
  int32_t id = 0;  // reply code or notification id
  Bytes body;
  Bytes wire;      // every frame of the message as it arrived
};

class ScriptedClient {
 public:
  ScriptedClient(uint16_t port, const AesEcb::Key& key) : m_packager(key) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      ::close(m_fd);
      m_fd = -1;
    }
  }
  ~ScriptedClient() {
    if (m_fd >= 0) ::close(m_fd);
  }

  bool Connected() const { return m_fd >= 0; }

  bool SendRaw(const Bytes& bytes) {
    return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  bool SendGreeting() { return SendRaw(GreetingReader::Encode()); }

  // The frames of one request as the game client builds them; `serial` 0 takes the next one.
  Bytes RequestFrames(int32_t id, const Bytes& body, bool wait, int32_t serial = 0) {
    if (serial == 0) serial = ++m_msgSerial;
    return EncodeFrames(m_packager.Pack(EncodePlain(id, body), false), kFrameKindMessage, serial, wait,
                        &m_frameSerial);
  }
  // Sends one request; returns its message serial.
  int32_t Send(int32_t id, const Bytes& body, bool wait) {
    SendRaw(RequestFrames(id, body, wait));
    return m_msgSerial;
  }

  // The next whole message, or nothing when none came within the wait or the server closed.
  std::optional<Received> Read(int timeoutMs = 3000) {
    Received message;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      Frame frame;
      std::string error;
      const auto status = m_reader.Next(&frame, &error);
      if (status == FrameReader::Status::kError) return std::nullopt;
      if (status == FrameReader::Status::kFrame) {
        FRAME_PREFIX prefix{kHeadLen + frame.head.nDataLen, frame.head};
        PutBytes(message.wire, &prefix, sizeof prefix);
        PutBytes(message.wire, frame.data.data(), frame.data.size());
        message.kind = frame.head.nKind;
        message.msgSerial = frame.head.nMsgSerial;
        m_joined.insert(m_joined.end(), frame.data.begin(), frame.data.end());
        if (frame.head.bLastFrag == 0) continue;
        Bytes packed = std::move(m_joined);
        m_joined.clear();
        auto plain = m_packager.Unpack(packed, &error);
        if (!plain) return std::nullopt;
        auto decoded = DecodePlain(*plain, &error);
        if (!decoded) return std::nullopt;
        message.id = decoded->id;
        message.body = std::move(decoded->body);
        return message;
      }
      if (!Fill(deadline)) return std::nullopt;
    }
  }

  // True when the server closes the connection within the wait.
  bool WaitClosed(int timeoutMs = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Fill(deadline)) {
    }
    return m_closed;
  }

 private:
  // Reads what arrives before the deadline into the frame reader; false on close or time-out.
  bool Fill(std::chrono::steady_clock::time_point deadline) {
    if (m_closed) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    uint8_t block[4096];
    const ssize_t n = ::recv(m_fd, block, sizeof block, 0);
    if (n <= 0) {
      m_closed = true;
      return false;
    }
    m_reader.Feed(block, static_cast<size_t>(n));
    return true;
  }

  int m_fd = -1;
  Packager m_packager;
  FrameReader m_reader;
  Bytes m_joined;
  int32_t m_msgSerial = 0;
  int32_t m_frameSerial = 0;
  bool m_closed = false;
};

}  // namespace testserver::testing
