#include "tools/testhall/ClientProcess.h"

#include <vector>

namespace testhall {
namespace {

// One argument in quotes: a quote inside is escaped, and so are the backslashes before it
// (and before the closing quote), so the run-time gives back exactly `argument`.
std::string QuoteArgument(const std::string& argument) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

}  // namespace

std::string QuoteCommandLine(const std::string& program, const std::string& argument) {
  // The program token ends at the next quote; a path holds none.
  return "\"" + program + "\" " + QuoteArgument(argument);
}

ClientProcess::~ClientProcess() {
  if (m_thread != nullptr) CloseHandle(m_thread);
  if (m_process != nullptr) CloseHandle(m_process);
}

bool ClientProcess::Start(const std::string& program, const std::string& argument) {
  std::string line = QuoteCommandLine(program, argument);
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  STARTUPINFO startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info = {};
  if (!CreateProcess(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return false;
  m_process = info.hProcess;
  m_thread = info.hThread;
  m_processId = info.dwProcessId;
  return true;
}

bool ClientProcess::HasEnded(DWORD* exitCode) const {
  if (m_process == nullptr || WaitForSingleObject(m_process, 0) != WAIT_OBJECT_0) return false;
  *exitCode = 0;
  GetExitCodeProcess(m_process, exitCode);
  return true;
}

}  // namespace testhall
