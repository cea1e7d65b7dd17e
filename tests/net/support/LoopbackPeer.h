// A scripted byte-level peer on loopback standing in for the game server, and helpers to
// build frames and messages by hand. Every wait is bounded in real time.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "net/DeploymentSecrets.h"
#include "net/ombpack/CCrc32.h"
#include "net/ombpack/CPackager.h"
#include "net/ombpack/ombpack.h"
#include "port/win32.h"

namespace nettest {

using Bytes = std::vector<BYTE>;

// Key table for tests: byte i of the table is i % 256, so block 2 begins 00 01 02 ... 0f.
inline void InstallTestSecrets() {
  std::string table;
  static const char digits[] = "0123456789abcdef";
  for (int i = 0; i < DeploymentSecrets::kKeyTableSize; ++i) {
    table.push_back(digits[(i % 256) >> 4]);
    table.push_back(digits[i % 16]);
  }
  DeploymentSecrets s;
  std::string error;
  ASSERT_TRUE(s.Parse("[SECRETS]\nSocketKeyTable=" + table + "\nHallKey=" + std::string(256, '0') +
                          "\nVSign=0123456789abcdef\n",
                      &error))
      << error;
  DeploymentSecrets::Install(s);
}

inline const BYTE* TestKey() { return DeploymentSecrets::Current().KeyTable() + 2 * 128; }

inline void Put32(Bytes& b, int32_t v) {
  const auto* p = reinterpret_cast<const BYTE*>(&v);
  b.insert(b.end(), p, p + 4);
}

inline int32_t Get32(const Bytes& b, size_t offset) {
  int32_t v;
  std::memcpy(&v, b.data() + offset, 4);
  return v;
}

// A packed message (AES with the test key, plain compression) for id and body.
inline Bytes PackMessage(int32_t id, const Bytes& body, DWORD encrypt = OMB_ENCRYPT_AES) {
  CBuffer b;
  REQUEST_HEAD head{};
  head.nRequest = id;
  const int32_t len = static_cast<int32_t>(body.size());
  b.Append(&head, sizeof head);
  b.Append(&len, 4);
  b.Append(body.data(), len);
  CPackager packager(TestKey(), 128, encrypt, 0);
  packager.Process(b, OMB_MODE_PACK);
  return Bytes(b.GetData(), b.GetData() + b.GetLength());
}

struct FrameSpec {
  int32_t kind = OMB_KIND_MESSAGE;
  int32_t frameSerial = 1;
  int32_t msgSerial = 1;
  int32_t fragIndex = 1;
  int32_t lastFrag = 1;
  bool crc = true;
};

// One frame around `data`; `frameLen` and `dataLen` default to the honest values.
inline Bytes MakeFrame(const FrameSpec& f, const Bytes& data, int32_t frameLen = -999, int32_t dataLen = -999) {
  Bytes b;
  Put32(b, frameLen == -999 ? 56 + static_cast<int32_t>(data.size()) : frameLen);
  for (int32_t w : {f.kind, f.frameSerial, 0, 0, 0, 0, f.msgSerial, f.fragIndex, f.lastFrag, 0, 0, 0, 0}) Put32(b, w);
  Put32(b, dataLen == -999 ? static_cast<int32_t>(data.size()) : dataLen);
  b.insert(b.end(), data.begin(), data.end());
  if (f.crc) {
    // The checksum covers the whole frame with bCRC and dwCRC still 0.
    const DWORD crc = CCrc32::Compute(b.data(), static_cast<int>(b.size()));
    const int32_t one = 1;
    std::memcpy(b.data() + 12, &one, 4);
    std::memcpy(b.data() + 16, &crc, 4);
  }
  return b;
}

// The frames of a whole message, cut into chunks of at most 4000 bytes.
inline Bytes MakeMessageFrames(int32_t kind, int32_t msgSerial, const Bytes& packed, int32_t firstFrameSerial = 1) {
  Bytes out;
  int32_t index = 0;
  for (size_t at = 0; at < packed.size(); at += OMB_MAX_CHUNK) {
    const size_t n = std::min<size_t>(OMB_MAX_CHUNK, packed.size() - at);
    FrameSpec f{kind, firstFrameSerial + index, msgSerial, index + 1, at + n >= packed.size() ? 1 : 0, true};
    const Bytes frame = MakeFrame(f, Bytes(packed.begin() + at, packed.begin() + at + n));
    out.insert(out.end(), frame.begin(), frame.end());
    ++index;
  }
  return out;
}

class LoopbackPeer {
 public:
  LoopbackPeer() {
    m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(m_listen, 4);
    int len = sizeof a;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
  }
  ~LoopbackPeer() {
    CloseConnection();
    closesocket(m_listen);
  }
  int Port() const { return m_port; }

  bool Accept(int timeoutMs = 5000) {
    WSAPOLLFD item{m_listen, POLLIN, 0};
    if (WSAPoll(&item, 1, timeoutMs) != 1) return false;
    m_conn = accept(m_listen, nullptr, nullptr);
    const int one = 1;
    setsockopt(m_conn, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    return m_conn != INVALID_SOCKET;
  }
  void CloseConnection() {
    if (m_conn != INVALID_SOCKET) closesocket(m_conn);
    m_conn = INVALID_SOCKET;
  }
  SOCKET Connection() const { return m_conn; }

  // Exactly n bytes, or fewer when the time runs out or the client closes.
  Bytes Read(size_t n, int timeoutMs = 5000) {
    Bytes out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n) {
      const int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      WSAPOLLFD item{m_conn, POLLIN, 0};
      if (left <= 0 || WSAPoll(&item, 1, left) != 1) break;
      char buffer[8192];
      const int got = recv(m_conn, buffer, static_cast<int>(std::min<size_t>(sizeof buffer, n - out.size())), 0);
      if (got <= 0) break;
      out.insert(out.end(), buffer, buffer + got);
    }
    return out;
  }
  // One whole frame as it came (length word included); empty on time-out.
  Bytes ReadFrame(int timeoutMs = 5000) {
    Bytes frame = Read(4, timeoutMs);
    if (frame.size() < 4) return {};
    const Bytes rest = Read(static_cast<size_t>(Get32(frame, 0)), timeoutMs);
    frame.insert(frame.end(), rest.begin(), rest.end());
    return frame;
  }
  void Write(const Bytes& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
      const int n = send(m_conn, reinterpret_cast<const char*>(bytes.data() + at), static_cast<int>(bytes.size() - at), 0);
      if (n <= 0) return;
      at += static_cast<size_t>(n);
    }
  }

 private:
  SOCKET m_listen = INVALID_SOCKET;
  SOCKET m_conn = INVALID_SOCKET;
  int m_port = 0;
};

// WM_OMB_NOTIFY messages posted to the calling thread, as (id, body) pairs.
struct Notice {
  int32_t id = 0;
  Bytes body;
  SOCKET_CONTEXT context{};
};

inline void EnsureThreadQueue() {
  MSG msg;
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// Waits in real time for the next WM_OMB_NOTIFY of this thread; false on time-out.
inline bool NextNotice(Notice* out, int timeoutMs = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  MSG msg;
  while (std::chrono::steady_clock::now() < deadline) {
    if (PeekMessage(&msg, nullptr, WM_OMB_NOTIFY, WM_OMB_NOTIFY, PM_REMOVE)) {
      auto* context = reinterpret_cast<SOCKET_CONTEXT*>(msg.wParam);
      auto* request = reinterpret_cast<REQUEST*>(msg.lParam);
      out->id = request->head.nRequest;
      out->body.assign(request->pDataPtr, request->pDataPtr + request->nDataLen);
      out->context = *context;
      OMB_FreeNotify(context, request);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace nettest
