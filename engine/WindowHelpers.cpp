/*
 * Flashes the main window when it is not in front, and shows the last system error in a message
 * box.
 */
#include "engine/WindowHelpers.h"

#include <cstdio>
#include <string>

#include "port/mfc.h"
#include "port/win32.h"

namespace Tarvex {

void FlashMainWindow() {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return;
  if (GetForegroundWindow() != main->GetSafeHwnd()) FlashWindow(main->GetSafeHwnd(), TRUE);
}

void ShowLastErrorBox(const char* what) {
  // Read before anything else, since later system calls may replace the thread's error code.
  const DWORD error = GetLastError();
  LPSTR system = nullptr;
  // With ALLOCATE_BUFFER the system stores a new buffer's address in `system`, which LocalFree
  // must release; on failure it stays null and the text ends after the prefix.
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&system), 0, nullptr);
  std::string text = what ? what : "";
  text += " 由于以下错误而失败: ";
  text += system ? system : "";
  if (system) LocalFree(system);
  MessageBoxA(nullptr, text.c_str(), "错误", MB_OK | MB_ICONERROR);
}

}  // namespace Tarvex
