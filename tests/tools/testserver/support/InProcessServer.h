// Runs the server on a thread of the test, on a free loopback port, with the test key and
// a log file of its own; stops and joins it at the end of the test.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/testserver/support/TestKeys.h"
#include "tools/testserver/GameService.h"
#include "tools/testserver/TestServer.h"

namespace testserver::testing {

class InProcessServer {
 public:
  explicit InProcessServer(TransportSettings transport = {}, GameSettings game = {})
      : m_game(game, m_log), m_server(transport, TestKey(), m_game, m_log) {
    char folder[] = "/tmp/mj_testserver_XXXXXX";
    m_dir = mkdtemp(folder);
    m_logPath = m_dir + "/server.log";
    m_log.OpenFile(m_logPath);
    std::string error;
    m_listening = m_server.Listen(&error);
    if (m_listening) m_thread = std::thread([this] { m_stopReason = m_server.Run(); });
  }
  ~InProcessServer() {
    if (m_thread.joinable()) {
      m_server.Stop();
      m_thread.join();
    }
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  bool Listening() const { return m_listening; }
  uint16_t Port() const { return m_server.Port(); }
  // Waits for Run to end by itself (a time budget), at most the given time.
  std::string Join() {
    m_thread.join();
    return m_stopReason;
  }

  std::vector<std::string> LogLines() const {
    std::ifstream in(m_logPath);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The first log line that begins with `prefix` and contains `part`, waiting up to 3 s for it
  // (the server writes from its own thread); empty when none came.
  std::string WaitForLine(const std::string& prefix, const std::string& part = "") const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
      for (const auto& line : LogLines())
        if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos) return line;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
  }

 private:
  ServerLog m_log;
  GameService m_game;
  TestServer m_server;
  std::string m_dir, m_logPath;
  bool m_listening = false;
  std::string m_stopReason;
  std::thread m_thread;
};

}  // namespace testserver::testing
