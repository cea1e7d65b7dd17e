// The client program the hall starts, with its command line as its one argument, and the
// watch on its end. UI thread.
#pragma once

#include <string>

#include "port/win32.h"

namespace testhall {

// The command line for CreateProcess: the quoted program, then `argument` quoted by the C
// run-time's rules, so the program receives `argument` (quotes and all) as argv[1].
std::string QuoteCommandLine(const std::string& program, const std::string& argument);

class ClientProcess {
 public:
  ClientProcess() = default;
  ~ClientProcess();
  ClientProcess(const ClientProcess&) = delete;
  ClientProcess& operator=(const ClientProcess&) = delete;

  // Starts `program` with `argument` as its command-line text. False when it cannot start.
  bool Start(const std::string& program, const std::string& argument);
  bool IsStarted() const { return m_process != nullptr; }
  DWORD ProcessId() const { return m_processId; }
  // True once the started process has ended; `exitCode` then holds its status.
  bool HasEnded(DWORD* exitCode) const;

 private:
  HANDLE m_process = nullptr;
  HANDLE m_thread = nullptr;
  DWORD m_processId = 0;
};

}  // namespace testhall
