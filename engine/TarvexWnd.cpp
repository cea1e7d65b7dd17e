#include "engine/TarvexWnd.h"

#include "engine/PaintMsgIds.h"

// The concrete modules and the root class live in the upper layers of the engine; the host
// window uses each one that is part of the build.
#if __has_include("engine/ResourceModule.h")
#include "engine/ResourceModule.h"
#define TARVEX_HAS_RESOURCE_MODULE 1
#endif
#if __has_include("engine/ObjectModule.h")
#include "engine/ObjectModule.h"
#define TARVEX_HAS_OBJECT_MODULE 1
#endif
#if __has_include("engine/PaintModuleGDI.h")
#include "engine/PaintModuleGDI.h"
#define TARVEX_HAS_PAINT_MODULE 1
#endif
#if __has_include("engine/MusicModule.h")
#include "engine/MusicModule.h"
#define TARVEX_HAS_MUSIC_MODULE 1
#endif
#if __has_include("engine/InputModule.h")
#include "engine/InputModule.h"
#define TARVEX_HAS_INPUT_MODULE 1
#endif
#if __has_include("engine/CGameBase.h")
#include "engine/CGameBase.h"
#define TARVEX_HAS_GAME_BASE 1
#elif __has_include("engine/GameBase.h")
#include "engine/GameBase.h"
#define TARVEX_HAS_GAME_BASE 1
#endif

namespace Tarvex {

IMPLEMENT_DYNCREATE(CTarvexWnd, CWnd)

namespace {

// Process-wide: every engine window gets a timer id of its own.
UINT_PTR g_nextEngineTimerId = TIMER_ENGINE_TICK_FIRST;


void CALLBACK EngineTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (auto* wnd = dynamic_cast<CTarvexWnd*>(CWnd::FromHandlePermanent(hwnd))) wnd->RunFrame();
}

// Each With... helper calls `f` with the loaded module (or the root) of its class and
// answers whether it did. The calls are generic lambdas, so a class that is not part of
// the build is never named.
template <class Module, class F>
bool WithModule(GameCore& core, int id, F&& f) {
  auto* module = dynamic_cast<Module*>(core.FindModule(id));
  if (!module) return false;
  f(module);
  return true;
}

template <class F>
bool WithInput(GameCore& core, F&& f) {
#ifdef TARVEX_HAS_INPUT_MODULE
  return WithModule<InputModule>(core, MODULE_INPUT, f);
#else
  (void)core, (void)f;
  return false;
#endif
}

template <class F>
bool WithObjects(GameCore& core, F&& f) {
#ifdef TARVEX_HAS_OBJECT_MODULE
  return WithModule<ObjectModule>(core, MODULE_OBJECT, f);
#else
  (void)core, (void)f;
  return false;
#endif
}

template <class F>
bool WithPaint(GameCore& core, F&& f) {
#ifdef TARVEX_HAS_PAINT_MODULE
  return WithModule<PaintModule>(core, MODULE_PAINT, f);
#else
  (void)core, (void)f;
  return false;
#endif
}

template <class F>
bool WithRoot(CGameBase* root, F&& f) {
#ifdef TARVEX_HAS_GAME_BASE
  if (!root) return false;
  f(root);
  return true;
#else
  (void)root, (void)f;
  return false;
#endif
}

template <class M>
BaseModule* NewModule() {
  return new M;
}

struct ModuleToLoad {
  BaseModule* module;
  bool guarded;
};

}  // namespace

BOOL CTarvexWnd::CreateWnd(LPCTSTR windowName, DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent) {
  LPCTSTR windowClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
  return CreateEx(exStyle, windowClass, windowName, style, rect, parent, 0);
}

UINT_PTR CTarvexWnd::StartEngine(CGameBase* root, BaseModule* resourceModule) {
#ifdef TARVEX_HAS_RESOURCE_MODULE
  if (!resourceModule) resourceModule = NewModule<ResourceModule>();
#endif
  const ModuleToLoad modules[] = {
      {resourceModule, true},
#ifdef TARVEX_HAS_OBJECT_MODULE
      {NewModule<ObjectModule>(), false},
#endif
#ifdef TARVEX_HAS_PAINT_MODULE
      {NewModule<PaintModuleGDI>(), true},
#endif
#ifdef TARVEX_HAS_MUSIC_MODULE
      {NewModule<MusicModule>(), false},
#endif
#ifdef TARVEX_HAS_INPUT_MODULE
      {NewModule<InputModule>(), true},
#endif
  };

  m_core.Start(m_hWnd);
  // LoadModule deletes a module that fails; from here on every module is found by id.
  for (const ModuleToLoad& m : modules)
    if (m.module) m_core.LoadModule(m.module, true, m.guarded);

  // The view and the scene need both the paint and the object module.
  if (m_core.FindModule(MODULE_PAINT) && m_core.FindModule(MODULE_OBJECT)) {
    const int width = m_nViewWidth;
    const int height = m_nViewHeight;
    WithPaint(m_core, [&](auto* paint) { paint->SetViewSize(width, height); });
    WithObjects(m_core, [&](auto* objects) {
      objects->SetViewCenter(width / 2, height / 2);
      objects->SetViewSize(width, height);
      m_pGameFrame = root;
      WithRoot(root, [&](auto* frame) {
        objects->AddObject(frame, nullptr);
        frame->RecalcLayout();
      });
      objects->RedrawAll();
    });
  }

  m_nTimerId = g_nextEngineTimerId++;
  return ::SetTimer(m_hWnd, m_nTimerId, ENGINE_TICK_MS, EngineTimerProc);
}

void CTarvexWnd::ResizeView() {
  const int width = m_nViewWidth;
  const int height = m_nViewHeight;
  WithPaint(m_core, [&](auto* paint) { paint->SetViewSize(width, height); });
  WithObjects(m_core, [&](auto* objects) {
    objects->SetViewCenter(width / 2, height / 2);
    objects->SetViewSize(width, height);
    WithRoot(m_pGameFrame, [](auto* frame) { frame->RecalcLayout(); });
    objects->RedrawAll();
  });
}

void CTarvexWnd::RunFrame() { m_core.RunFrame(); }

void CTarvexWnd::OnPaint() {
  m_core.SendModuleMsg(MODULE_PAINT, TVM_PAINT_BLIT, 0, 0);
  CWnd::OnPaint();
}

void CTarvexWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A minimised window reports a zero size; the view keeps the last real one.
  if (cx == 0 || cy == 0) return;
  if (cx == m_nViewWidth && cy == m_nViewHeight) return;
  m_nViewWidth = cx;
  m_nViewHeight = cy;
  ResizeView();
}

void CTarvexWnd::OnDestroy() {
  CWnd::OnDestroy();
  m_core.UnloadAllModules();
  m_pGameFrame = nullptr;
  if (m_nTimerId) ::KillTimer(m_hWnd, m_nTimerId);
}

BOOL CTarvexWnd::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CTarvexWnd::OnSetCursor(CWnd*, UINT, UINT) {
  WithInput(m_core, [](auto* input) { input->UpdateCursor(); });
  return FALSE;
}

void CTarvexWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  WithInput(m_core, [&](auto* input) { input->OnKeyDown(key, repeat, flags); });
}

void CTarvexWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  WithInput(m_core, [&](auto* input) { input->OnKeyUp(key, repeat, flags); });
}

void CTarvexWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  WithInput(m_core, [&](auto* input) { input->OnLButtonDblClk(point.x, point.y, flags); });
}

void CTarvexWnd::OnLButtonDown(UINT flags, CPoint point) {
  WithInput(m_core, [&](auto* input) {
    SetFocus();
    SetCapture();
    input->OnLButtonDown(point.x, point.y, flags);
  });
}

void CTarvexWnd::OnLButtonUp(UINT flags, CPoint point) {
  WithInput(m_core, [&](auto* input) {
    ::ReleaseCapture();
    input->OnLButtonUp(point.x, point.y, flags);
  });
}

void CTarvexWnd::OnRButtonDown(UINT flags, CPoint point) {
  WithInput(m_core, [&](auto* input) {
    SetCapture();
    input->OnRButtonDown(point.x, point.y, flags);
  });
}

void CTarvexWnd::OnRButtonUp(UINT flags, CPoint point) {
  WithInput(m_core, [&](auto* input) {
    ::ReleaseCapture();
    input->OnRButtonUp(point.x, point.y, flags);
  });
}

void CTarvexWnd::OnMButtonDown(UINT flags, CPoint point) {
  WithInput(m_core, [&](auto* input) { input->OnMButtonDown(point.x, point.y, flags); });
}

void CTarvexWnd::OnMButtonUp(UINT flags, CPoint point) {
  WithInput(m_core, [&](auto* input) { input->OnMButtonUp(point.x, point.y, flags); });
}

void CTarvexWnd::OnMouseMove(UINT flags, CPoint point) {
  WithInput(m_core, [&](auto* input) { input->OnMouseMove(point.x, point.y, flags); });
}

BOOL CTarvexWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // Screen coordinates, as the wheel message carries them: the input module converts them.
  WithInput(m_core, [&](auto* input) { input->OnMouseWheel(point.x, point.y, delta, flags); });
  return TRUE;
}

void CTarvexWnd::OnChar(UINT ch, UINT repeat, UINT flags) {
  WithInput(m_core, [&](auto* input) { input->OnChar(ch, repeat, flags); });
}

BOOL CTarvexWnd::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) {
  WithRoot(m_pGameFrame, [&](auto* frame) { frame->OnCopyData(data); });
  return CWnd::OnCopyData(wnd, data);
}

void CTarvexWnd::OnKillFocus(CWnd* newWnd) {
  WithInput(m_core, [](auto* input) { input->OnKillFocus(); });
  CWnd::OnKillFocus(newWnd);
}

}  // namespace Tarvex
