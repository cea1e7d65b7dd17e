// Starting programs from the application: the client itself again, and the hall.
#include <string>

#include "voFrameNT/ChannelSettings.h"
#include "voFrameNT/GameWinApp.h"

namespace {

// One argument in the run-time library's quoting, so that the new program's argv holds
// exactly `text` whatever quotes or backslashes it carries.
std::string QuoteArgument(const std::string& text) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

BOOL StartProgram(const char* program, const std::string& arguments, WORD show) {
  std::string line = QuoteArgument(program);
  if (!arguments.empty()) line += " " + arguments;
  STARTUPINFO startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = show;
  PROCESS_INFORMATION info = {};
  if (!CreateProcess(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return FALSE;
  }
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return TRUE;
}

CString ExecutablePath() {
  char path[MAX_PATH] = {};
  GetModuleFileName(nullptr, path, MAX_PATH);
  return CString(path);
}

}  // namespace

BOOL CGameWinApp::RelaunchSelf() {
  m_Line.bRelaunched = 1;
  m_Line.bLookOn = 0;
  SetLookOn(FALSE);
  // argv[1] is the quoted field text, as the hall passes it.
  const CString fields = BuildRelaunchCommandLine();
  return StartProgram(ExecutablePath(), QuoteArgument(static_cast<LPCTSTR>(fields)), SW_SHOWMAXIMIZED);
}

BOOL CGameWinApp::StartGameHall() {
  const CString hall = GetHallExePath();
  if (hall.IsEmpty()) return FALSE;
  return StartProgram(hall, std::string(), SW_SHOWNORMAL);
}
