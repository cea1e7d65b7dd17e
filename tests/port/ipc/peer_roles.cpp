// The roles this test program plays when a test starts it again as a second process
// (MJ_IPC_ROLE set). A role runs before the tests would and ends the process itself.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "peer_process.h"

namespace ipc_test {

namespace {

void ReportReady(HWND hwnd) {
  const char* fd = std::getenv("MJ_IPC_READY_FD");
  if (!fd) return;
  const std::string line = std::to_string(reinterpret_cast<uintptr_t>(hwnd)) + "\n";
  (void)!write(std::atoi(fd), line.data(), line.size());
  close(std::atoi(fd));
}

LRESULT CALLBACK HallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kAskAnswer:
      PostMessageA(reinterpret_cast<HWND>(wParam), kAnswer, 0, lParam + 1);
      return 0;
    case WM_COPYDATA: {
      auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (cds->dwData == kDieInHandler) _exit(3);
      if (cds->dwData != kEchoReversed) return -1;
      std::string bytes(static_cast<const char*>(cds->lpData), cds->cbData);
      std::reverse(bytes.begin(), bytes.end());
      // Sent back while the asker still waits for this handler: it must take it meanwhile.
      COPYDATASTRUCT back{kEchoed, static_cast<DWORD>(bytes.size()), bytes.data()};
      DWORD_PTR result = 0;
      if (!SendMessageTimeoutA(reinterpret_cast<HWND>(wParam), WM_COPYDATA, reinterpret_cast<WPARAM>(hwnd),
                               reinterpret_cast<LPARAM>(&back), SMTO_NORMAL, 3000, &result) ||
          result != 77)
        return -2;
      return 1000 + static_cast<LRESULT>(cds->cbData);
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

HWND MakeHallWindow() {
  const char* cls = std::getenv("MJ_IPC_CLASS");
  WNDCLASSA wc{};
  wc.lpfnWndProc = HallProc;
  wc.lpszClassName = cls ? cls : "IpcPeerHall";
  RegisterClassA(&wc);
  return CreateWindowExA(0, wc.lpszClassName, "Peer Hall", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                         nullptr, nullptr);
}

// A window that answers everything and ends when closed.
int RunHall() {
  HWND hwnd = MakeHallWindow();
  if (!hwnd) return 10;
  ReportReady(hwnd);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return 0;
}

// A window whose thread never looks at its queue (a hung program); the test kills it.
int RunHung() {
  HWND hwnd = MakeHallWindow();
  if (!hwnd) return 10;
  ReportReady(hwnd);
  for (int i = 0; i < 1000; ++i) usleep(10000);
  return 0;
}

// Posts once to MJ_IPC_TARGET: exit 0 when posted, 2 when refused, 1 otherwise.
int RunPoster() {
  ReportReady(nullptr);
  HWND target = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(std::getenv("MJ_IPC_TARGET"), nullptr, 10)));
  if (PostMessageA(target, kFromPoster, 7, 9)) return 0;
  return GetLastError() == ERROR_ACCESS_DENIED ? 2 : 1;
}

// Writes its arguments (each ended by '\n') and its working folder to MJ_IPC_OUT, waits
// for the file MJ_IPC_GO when that is set, then ends with MJ_IPC_EXIT.
int RunArgs(int argc, char** argv) {
  const char* out = std::getenv("MJ_IPC_OUT");
  if (!out) return 10;
  std::string text;
  for (int i = 0; i < argc; ++i) text += std::string(argv[i]) + "\n";
  char cwd[4096];
  text += std::string("cwd=") + (getcwd(cwd, sizeof cwd) ? cwd : "?") + "\n";
  const std::string temp = std::string(out) + ".tmp";
  if (FILE* f = std::fopen(temp.c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    std::rename(temp.c_str(), out);
  }
  if (const char* go = std::getenv("MJ_IPC_GO"))
    for (int i = 0; i < 500 && access(go, F_OK) != 0; ++i) usleep(10000);
  const char* code = std::getenv("MJ_IPC_EXIT");
  return code ? std::atoi(code) : 0;
}

// argv as the kernel gave it, read before main.
void ReadOwnArgs(std::vector<std::string>& args) {
  int fd = open("/proc/self/cmdline", O_RDONLY);
  if (fd < 0) return;
  std::string all;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
  close(fd);
  size_t start = 0;
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == '\0') {
      args.push_back(all.substr(start, i - start));
      start = i + 1;
    }
}

int RunRoleIfAsked() {
  const char* role = std::getenv("MJ_IPC_ROLE");
  if (!role) return 0;
  int code = 10;
  if (!std::strcmp(role, "hall")) code = RunHall();
  else if (!std::strcmp(role, "hung")) code = RunHung();
  else if (!std::strcmp(role, "poster")) code = RunPoster();
  else if (!std::strcmp(role, "args")) {
    std::vector<std::string> args;
    ReadOwnArgs(args);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    code = RunArgs(static_cast<int>(argv.size()), argv.data());
  }
  std::exit(code);  // exit handlers run: the process takes its registrations with it
}

const int kRoleRan = RunRoleIfAsked();

}  // namespace

}  // namespace ipc_test
