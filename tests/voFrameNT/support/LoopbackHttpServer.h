// A one-thread HTTP server on 127.0.0.1 for tests: it answers each connection with the next
// scripted response, keeps every request it read, and stops by itself after its last answer
// or 5 s without a connection.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "port/win32.h"

namespace frametest {

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::vector<std::string> responses) : m_responses(std::move(responses)) {
    WSADATA data;
    WSAStartup(0x0202, &data);
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listen, 4);
    int length = sizeof address;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    m_thread.join();
    closesocket(m_listen);
  }
  int Port() const { return m_port; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(m_port); }
  // The requests read so far (head and body).
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_requests;
  }
  // A complete answer with the body.
  static std::string Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }

 private:
  void Serve() {
    for (const std::string& response : m_responses) {
      WSAPOLLFD wait = {m_listen, POLLIN, 0};
      if (WSAPoll(&wait, 1, 5000) <= 0) return;
      const SOCKET peer = accept(m_listen, nullptr, nullptr);
      if (peer == INVALID_SOCKET) return;
      std::string request = ReadRequest(peer);
      {
        std::lock_guard<std::mutex> hold(m_lock);
        m_requests.push_back(request);
      }
      send(peer, response.data(), static_cast<int>(response.size()), 0);
      shutdown(peer, SD_SEND);
      closesocket(peer);
    }
  }
  // The head, then as many body bytes as Content-Length says.
  static std::string ReadRequest(SOCKET peer) {
    std::string text;
    char chunk[4096];
    size_t want = std::string::npos;
    while (want == std::string::npos || text.size() < want) {
      WSAPOLLFD wait = {peer, POLLIN, 0};
      if (WSAPoll(&wait, 1, 3000) <= 0) break;
      const int got = recv(peer, chunk, sizeof chunk, 0);
      if (got <= 0) break;
      text.append(chunk, static_cast<size_t>(got));
      const size_t headEnd = text.find("\r\n\r\n");
      if (headEnd != std::string::npos && want == std::string::npos) {
        size_t length = 0;
        const size_t at = text.find("Content-Length: ");
        if (at != std::string::npos && at < headEnd) length = std::stoul(text.substr(at + 16));
        want = headEnd + 4 + length;
      }
    }
    return text;
  }

  std::vector<std::string> m_responses;
  SOCKET m_listen = INVALID_SOCKET;
  int m_port = 0;
  std::mutex m_lock;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

}  // namespace frametest
