// Opens one engine window over an empty scene and runs it until the window is closed.
// "engine_demo <seconds>" closes it by itself after that many seconds, and
// "engine_demo <seconds> <file.png>" writes the window to a PNG first.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/TarvexWnd.h"
#include "port/mfc.h"
#include "port/port_ui.h"
#include "port/win32.h"

namespace {

constexpr UINT_PTR kCloseTimer = 1;

class CDemoWnd : public Tarvex::CTarvexWnd {
 public:
  std::string m_pngPath;

 protected:
  void OnTimer(UINT_PTR id) override {
    if (id != kCloseTimer) return CTarvexWnd::OnTimer(id);
    KillTimer(kCloseTimer);
    if (!m_pngPath.empty() && !port::WriteWindowPng(m_hWnd, m_pngPath.c_str()))
      fprintf(stderr, "engine_demo: cannot write %s\n", m_pngPath.c_str());
    DestroyWindow();
  }
  void OnDestroy() override {
    CTarvexWnd::OnDestroy();
    PostQuitMessage(0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? atoi(argv[1]) : 0;
  CDemoWnd wnd;
  if (argc > 2) wnd.m_pngPath = argv[2];
  const RECT rect = {0, 0, 1024, 768};
  if (!wnd.CreateWnd("engine_demo", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_SYSMENU, 0, rect, nullptr)) {
    fprintf(stderr, "engine_demo: the window could not be created\n");
    return 1;
  }
  if (!wnd.StartEngine(nullptr, nullptr)) {
    fprintf(stderr, "engine_demo: the frame timer could not be set\n");
    return 1;
  }
  if (seconds > 0) wnd.SetTimer(kCloseTimer, static_cast<UINT>(seconds) * 1000, nullptr);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}
