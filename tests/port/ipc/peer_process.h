// Helpers for tests that need a second process: this test program started again in a
// role (see peer_roles.cpp), a window of the test's own to receive messages, and bounded
// waits. Every wait gives up after a few seconds, so a broken peer fails the test instead
// of hanging it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "port/win32.h"

namespace ipc_test {

constexpr UINT kAskAnswer = WM_APP + 1;   // peer posts kAnswer(lParam + 1) back to wParam
constexpr UINT kAnswer = WM_APP + 2;
constexpr UINT kFromPoster = WM_APP + 5;  // what the poster role posts

// Copy-data kinds the hall role understands.
constexpr ULONG_PTR kEchoReversed = 1;  // sends the bytes back reversed (kind 2), returns 1000 + size
constexpr ULONG_PTR kEchoed = 2;
constexpr ULONG_PTR kDieInHandler = 3;  // the peer ends while handling it

struct Peer {
  pid_t pid = -1;
  HWND hwnd = nullptr;  // its window, as it reported it (NULL for roles without one)
};

// Starts the role with extra "NAME=value" settings and waits until it reports its window.
// pid -1 when it could not start or did not report in time.
Peer StartPeer(const std::string& role, const std::vector<std::string>& settings = {});

// Waits for the process to end (reaping it); false after `timeoutMs` of real time.
bool WaitForExit(pid_t pid, int& exitCode, int timeoutMs = 5000);

// Ends the process at once and reaps it (for peers a test leaves running).
void KillPeer(Peer& peer);

// A top-level window of this process that records what reaches it.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  ULONG_PTR copyKind;
  std::string copyBytes;
};
HWND CreateSink();
std::vector<Received>& SinkLog();

// Dispatches this thread's messages until `done` is true or `timeoutMs` of real time pass.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// The runtime folder the tests share with their peers (a fresh 0700 folder).
const std::string& TestRuntimeFolder();

}  // namespace ipc_test
