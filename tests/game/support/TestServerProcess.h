// The test game server of this build (bin/mj_testserver) on a free loopback port, with a
// time budget of its own, its log in a file of the test, stopped and reaped at the end.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace wiretest {

// build/bin, beside the tests' own folder.
inline std::filesystem::path BinDir() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin";
}

class TestServerProcess {
 public:
  explicit TestServerProcess(std::filesystem::path log) : m_log(std::move(log)) {
    const std::string exe = (BinDir() / "mj_testserver").string();
    if (access(exe.c_str(), X_OK) != 0) return;
    std::vector<std::string> args = {exe, "--port", "0", "--exit-after-ms", "30000", "--log", m_log.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) m_pid = 0;
  }
  ~TestServerProcess() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
  }
  bool Started() const { return m_pid > 0; }
  // The port of the log's start line, waiting at most 5 s; 0 when none came.
  int WaitForPort() const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (m_pid > 0 && std::chrono::steady_clock::now() < end) {
      const std::string text = Log();
      const size_t at = text.find("start port=");
      if (at != std::string::npos) return std::atoi(text.c_str() + at + 11);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
  }
  std::string Log() const {
    std::ifstream in(m_log);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::filesystem::path m_log;
  pid_t m_pid = 0;
};

}  // namespace wiretest
