// Opens one engine window over an empty scene and runs it until the window is closed.
// "engine_demo <seconds>" closes it by itself after that many seconds, and
// "engine_demo <seconds> <file.png>" writes the window to a PNG first. With "--skin" in
// front, the scene shows a hand of tiles and a button of the skin beside the executable.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/ObjectModule.h"
#include "engine/PaintModule.h"
#include "engine/ResourceModule.h"
#include "engine/TarvexWnd.h"
#include "tools/engine_demo/SkinShowcase.h"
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

// The skins folder beside the executable, as the client finds it.
std::string SkinFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileName(nullptr, path, MAX_PATH);
  std::string folder = path;
  const size_t slash = folder.find_last_of("\\/");
  folder.erase(slash == std::string::npos ? 0 : slash + 1);
  return folder + "skins";
}

bool ShowSkin(CDemoWnd& wnd) {
  Tarvex::GameCore* core = wnd.GetGameCore();
  auto* resources = dynamic_cast<Tarvex::ResourceModule*>(core->FindModule(Tarvex::MODULE_RESOURCE));
  auto* objects = dynamic_cast<Tarvex::ObjectModule*>(core->FindModule(Tarvex::MODULE_OBJECT));
  auto* paint = dynamic_cast<Tarvex::PaintModule*>(core->FindModule(Tarvex::MODULE_PAINT));
  if (!resources || !objects || !paint) return false;
  const std::string folder = SkinFolder();
  const int packs = demo::LoadSkinPacks(*resources, folder);
  if (packs < 12) fprintf(stderr, "engine_demo: %d of 12 packs in %s\n", packs, folder.c_str());
  return demo::PlaceSkinShowcase(*objects, *paint, wnd.GetViewWidth(), wnd.GetViewHeight(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const bool skin = argc > 1 && std::strcmp(argv[1], "--skin") == 0;
  if (skin) --argc, ++argv;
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
  if (skin && !ShowSkin(wnd)) fprintf(stderr, "engine_demo: the skin's tiles or button are missing\n");
  if (seconds > 0) wnd.SetTimer(kCloseTimer, static_cast<UINT>(seconds) * 1000, nullptr);
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return 0;
}
