// A stand-in for the client in the hall's tests: started by the hall like the client, it writes
// the command-line text it received to the file named by TESTHALL_STANDIN_REPORT, announces a
// main window to the hall window of field 3, waits (at most 10 s) for the enter data, then
// sends the closing notice and ends. It deciphers nothing: the hall's tests check the blocks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "port/win32.h"

namespace {

constexpr UINT kMsgGameWnd = 37125;
constexpr ULONG_PTR kKindEnterData = 1;
constexpr ULONG_PTR kKindGameClosed = 2;
constexpr size_t kNoticeSize = 188;

size_t g_enterBytes = 0;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA && reinterpret_cast<const COPYDATASTRUCT*>(lParam)->dwData == kKindEnterData) {
    g_enterBytes = reinterpret_cast<const COPYDATASTRUCT*>(lParam)->cbData;
    return TRUE;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

std::vector<std::string> Fields(std::string text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
    fields.push_back(text.substr(start, bar - start));
  fields.push_back(text.substr(start));
  return fields;
}

}  // namespace

int main(int argc, char** argv) {
  port::SetCommandLine(argc, argv);
  const std::string arguments = port::CommandLineArguments();
  const char* reportPath = std::getenv("TESTHALL_STANDIN_REPORT");
  std::FILE* report = reportPath != nullptr ? std::fopen(reportPath, "w") : nullptr;
  if (report == nullptr) return 3;
  std::fprintf(report, "args=%s\n", arguments.c_str());
  const std::vector<std::string> fields = Fields(arguments);
  if (fields.size() < 9) return 4;
  const HWND hall = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(fields[3].c_str(), nullptr, 10)));

  WNDCLASS wc = {};
  wc.lpfnWndProc = &Proc;
  wc.lpszClassName = "StandInMainWindow";
  RegisterClass(&wc);
  const HWND main = CreateWindowEx(0, wc.lpszClassName, "stand-in", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
  if (!IsWindow(hall) || !PostMessage(hall, kMsgGameWnd, reinterpret_cast<WPARAM>(main), std::atoi(fields[6].c_str())))
    return 5;
  const DWORD deadline = GetTickCount() + 10000;
  MSG msg;
  while (g_enterBytes == 0 && static_cast<int32_t>(GetTickCount() - deadline) < 0) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    Sleep(5);
  }
  std::fprintf(report, "enter bytes=%zu\n", g_enterBytes);
  std::fclose(report);

  std::vector<BYTE> notice(kNoticeSize, 0);
  const uint32_t sender = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(main));
  const int32_t user = std::atoi(fields[5].c_str());
  std::memcpy(notice.data(), &sender, 4);
  std::memcpy(notice.data() + 4, &user, 4);
  COPYDATASTRUCT copy = {kKindGameClosed, static_cast<DWORD>(notice.size()), notice.data()};
  DWORD_PTR answer = 0;
  SendMessageTimeout(hall, WM_COPYDATA, reinterpret_cast<WPARAM>(main), reinterpret_cast<LPARAM>(&copy), SMTO_NORMAL,
                     5000, &answer);
  DestroyWindow(main);
  return g_enterBytes != 0 ? 0 : 6;
}
