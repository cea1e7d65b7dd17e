/*
 * Starts this test program again as a second process and records what the test's own window
 * receives. StartPeer passes the role through the environment and reads the peer's window handle
 * back through a pipe. TestRuntimeFolder has to run before that, because it sets the
 * PORT_RUNTIME_DIR the peer inherits. Messages to the sink window end up in the one shared
 * SinkLog, which CreateSink empties. Deadlines use the steady clock, so a test that stops the port
 * clock does not stop them.
 */
#include "peer_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace ipc_test {

namespace {

using Clock = std::chrono::steady_clock;

// Every process of the test program meets its peers in a folder of its own.
class RuntimeFolderEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { TestRuntimeFolder(); }
  // A role process exits before main and never gets here, so a peer cannot remove the folder under
  // the test that started it.
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(TestRuntimeFolder(), ec);
  }
};

// Initialising this constant registers the environment before main; googletest then owns the
// object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new RuntimeFolderEnvironment);

LRESULT CALLBACK SinkProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // The bytes are copied because the block is only valid while the message is being handled.
    SinkLog().push_back({msg, wParam, lParam, cds->dwData,
                         std::string(static_cast<const char*>(cds->lpData), cds->cbData)});
    // HallProc compares its send result with this value and returns -2 on a mismatch.
    return 77;
  }
  if (msg >= WM_APP) {
    SinkLog().push_back({msg, wParam, lParam, 0, {}});
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

const std::string& TestRuntimeFolder() {
  static const std::string folder = [] {
    // Only a role process keeps the inherited folder. A normal test run makes a fresh one, even if
    // the variable was already set outside.
    if (const char* inherited = std::getenv("PORT_RUNTIME_DIR"); inherited && std::getenv("MJ_IPC_ROLE"))
      return std::string(inherited);
    char pattern[] = "/tmp/mj-ipc-test-XXXXXX";
    const char* made = mkdtemp(pattern);  // mode 0700
    std::string path = made ? made : "";
    setenv("PORT_RUNTIME_DIR", path.c_str(), 1);
    return path;
  }();
  return folder;
}

Peer StartPeer(const std::string& role, const std::vector<std::string>& settings) {
  Peer peer;
  int ready[2];
  if (pipe(ready) != 0) return peer;
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back("MJ_IPC_ROLE=" + role);
  env.push_back("MJ_IPC_READY_FD=" + std::to_string(ready[1]));
  env.insert(env.end(), settings.begin(), settings.end());
  std::vector<char*> envp;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data());
  // With the parent's write end closed, the child holds the last one, so read returns 0 as soon as
  // a child ends without reporting.
  close(ready[1]);
  if (rc != 0) {
    close(ready[0]);
    return peer;
  }
  // A blocking read could outlast the deadline.
  fcntl(ready[0], F_SETFL, O_NONBLOCK);
  std::string line;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
    char buf[64];
    ssize_t n = read(ready[0], buf, sizeof buf);
    if (n > 0) line.append(buf, static_cast<size_t>(n));
    else if (n == 0) break;
    else std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  close(ready[0]);
  if (line.find('\n') == std::string::npos) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return peer;
  }
  peer.pid = pid;
  // The line is a decimal handle, and parsing stops at the newline. The poster role reports 0,
  // which gives a null hwnd.
  peer.hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(line.c_str(), nullptr, 10)));
  return peer;
}

bool WaitForExit(pid_t pid, int& exitCode, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // Exit code 3 is returned as 3, while death by SIGKILL (9) gives 128 + 9 = 137.
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void KillPeer(Peer& peer) {
  // The guard matters: kill with pid -1 would signal every process this user may signal.
  if (peer.pid <= 0) return;
  kill(peer.pid, SIGKILL);
  waitpid(peer.pid, nullptr, 0);
  peer.pid = -1;
}

std::vector<Received>& SinkLog() {
  static std::vector<Received> log;
  return log;
}

HWND CreateSink() {
  // Registered once per process, since a second registration of the same class name fails.
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SinkProc;
    wc.lpszClassName = "IpcTestSink";
    return RegisterClassA(&wc) != 0;
  }();
  if (!registered) return nullptr;
  SinkLog().clear();
  return CreateWindowExA(0, "IpcTestSink", "sink", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                         nullptr);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    // Waits for input at most 20 ms, so a condition that changes without a message is still
    // checked again soon.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

}  // namespace ipc_test
