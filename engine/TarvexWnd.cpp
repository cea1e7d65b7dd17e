/*
 * Hosts the engine in an MFC window. StartEngine starts the core on the window handle, loads the
 * modules, sizes the view, adds the root object and sets a timer whose callback runs one frame per
 * tick. Later size changes go to the paint and object modules, and mouse and keyboard messages to
 * the input module. Modules are looked up afresh for each message, so a handler does nothing while
 * its module is absent. OnDestroy unloads the modules and stops the timer.
 */
#include "engine/TarvexWnd.h"

#include "engine/CGameBase.h"
#include "engine/InputModule.h"
#include "engine/MusicModule.h"
#include "engine/ObjectModule.h"
#include "engine/PaintModuleGDI.h"
#include "engine/PaintMsgIds.h"
#include "engine/ResourceModule.h"

namespace Tarvex {

IMPLEMENT_DYNCREATE(CTarvexWnd, CWnd)

namespace {

// Process-wide: every engine window gets a timer id of its own.
UINT_PTR g_nextEngineTimerId = TIMER_ENGINE_TICK_FIRST;

// FromHandlePermanent finds only windows MFC already has an object for and makes no temporary
// wrapper, so a tick for a handle without one is ignored.
void CALLBACK EngineTimerProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
  if (auto* wnd = dynamic_cast<CTarvexWnd*>(CWnd::FromHandlePermanent(hwnd))) wnd->RunFrame();
}

InputModule* FindInput(GameCore& core) { return dynamic_cast<InputModule*>(core.FindModule(MODULE_INPUT)); }
ObjectModule* FindObjects(GameCore& core) { return dynamic_cast<ObjectModule*>(core.FindModule(MODULE_OBJECT)); }
PaintModule* FindPaint(GameCore& core) { return dynamic_cast<PaintModule*>(core.FindModule(MODULE_PAINT)); }

}  // namespace

BOOL CTarvexWnd::CreateWnd(LPCTSTR windowName, DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent) {
  // The class has no cursor and no background brush; OnSetCursor and OnEraseBkgnd stand in for
  // them.
  LPCTSTR windowClass = AfxRegisterWndClass(0, nullptr, nullptr, nullptr);
  return CreateEx(exStyle, windowClass, windowName, style, rect, parent, 0);
}

// The window must already exist, as the core and the timer use its handle. A module passed in is
// handed to the core, which may delete it during loading, so the caller should not rely on its
// pointer afterwards. Returns what SetTimer returns: 0 when no timer could be made.
UINT_PTR CTarvexWnd::StartEngine(CGameBase* root, BaseModule* resourceModule) {
  if (!resourceModule) resourceModule = new ResourceModule;
  struct ModuleToLoad {
    BaseModule* module;
    bool guarded;
  };
  // Array order is load order, with the resource module first.
  const ModuleToLoad modules[] = {
      {resourceModule, true},   {new ObjectModule, false}, {new PaintModuleGDI, true},
      {new MusicModule, false}, {new InputModule, true},
  };

  m_core.Start(m_hWnd);
  // LoadModule deletes a module that fails; from here on every module is found by id.
  for (const ModuleToLoad& m : modules) m_core.LoadModule(m.module, true, m.guarded);

  // The view and the scene need both the paint and the object module.
  PaintModule* paint = FindPaint(m_core);
  ObjectModule* objects = FindObjects(m_core);
  if (paint && objects) {
    // The view is set before the root is added and laid out, and the full redraw comes last so it
    // shows the finished layout.
    paint->SetViewSize(m_nViewWidth, m_nViewHeight);
    objects->SetViewCenter(m_nViewWidth / 2, m_nViewHeight / 2);
    objects->SetViewSize(m_nViewWidth, m_nViewHeight);
    m_pGameFrame = root;
    if (root) {
      objects->AddObject(root, nullptr);
      root->RecalcLayout();
    }
    objects->RedrawAll();
  }

  m_nTimerId = g_nextEngineTimerId++;
  // With a callback given, ticks go to EngineTimerProc and not to the window's WM_TIMER handler.
  return ::SetTimer(m_hWnd, m_nTimerId, ENGINE_TICK_MS, EngineTimerProc);
}

void CTarvexWnd::ResizeView() {
  if (PaintModule* paint = FindPaint(m_core)) paint->SetViewSize(m_nViewWidth, m_nViewHeight);
  if (ObjectModule* objects = FindObjects(m_core)) {
    objects->SetViewCenter(m_nViewWidth / 2, m_nViewHeight / 2);
    objects->SetViewSize(m_nViewWidth, m_nViewHeight);
    if (m_pGameFrame) m_pGameFrame->RecalcLayout();
    objects->RedrawAll();
  }
}

void CTarvexWnd::RunFrame() { m_core.RunFrame(); }

void CTarvexWnd::OnPaint() {
  // The finished picture is copied first; the base handler then runs default processing, which
  // validates the window. Without that Windows would keep sending WM_PAINT.
  m_core.SendModuleMsg(MODULE_PAINT, TVM_PAINT_BLIT, 0, 0);
  CWnd::OnPaint();
}

void CTarvexWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // A minimised window reports a zero size; the view keeps the last real one.
  if (cx == 0 || cy == 0) return;
  // An unchanged size needs no new layout or full redraw.
  if (cx == m_nViewWidth && cy == m_nViewHeight) return;
  m_nViewWidth = cx;
  m_nViewHeight = cy;
  // Before StartEngine no module is found and only the stored size changes; StartEngine then
  // applies it.
  ResizeView();
}

void CTarvexWnd::OnDestroy() {
  CWnd::OnDestroy();
  m_core.UnloadAllModules();
  // Cleared once the modules are gone, so that OnCopyData and ResizeView no longer reach the root.
  m_pGameFrame = nullptr;
  // The handle is still valid here, since the window lasts until WM_NCDESTROY.
  if (m_nTimerId) ::KillTimer(m_hWnd, m_nTimerId);
}

// TRUE reports the background as erased, which avoids a flash before the blit covers it.
BOOL CTarvexWnd::OnEraseBkgnd(CDC*) { return TRUE; }

BOOL CTarvexWnd::OnSetCursor(CWnd*, UINT, UINT) {
  if (InputModule* input = FindInput(m_core)) input->UpdateCursor();
  // The base handler is not called, so its default cursor does not replace the one just chosen.
  return FALSE;
}

void CTarvexWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (InputModule* input = FindInput(m_core)) input->OnKeyDown(key, repeat, flags);
}

void CTarvexWnd::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  if (InputModule* input = FindInput(m_core)) input->OnKeyUp(key, repeat, flags);
}

void CTarvexWnd::OnLButtonDblClk(UINT flags, CPoint point) {
  if (InputModule* input = FindInput(m_core)) input->OnLButtonDblClk(point.x, point.y, flags);
}

void CTarvexWnd::OnLButtonDown(UINT flags, CPoint point) {
  InputModule* input = FindInput(m_core);
  if (!input) return;
  // Windows does not focus a plain window on a click, so without this the keys would go elsewhere.
  // The capture keeps moves and the button release coming when the mouse leaves the window.
  SetFocus();
  SetCapture();
  input->OnLButtonDown(point.x, point.y, flags);
}

// The capture is released before the input module hears of the button, so a capture taken in
// response is not undone here.
void CTarvexWnd::OnLButtonUp(UINT flags, CPoint point) {
  InputModule* input = FindInput(m_core);
  if (!input) return;
  ::ReleaseCapture();
  input->OnLButtonUp(point.x, point.y, flags);
}

void CTarvexWnd::OnRButtonDown(UINT flags, CPoint point) {
  InputModule* input = FindInput(m_core);
  if (!input) return;
  SetCapture();
  input->OnRButtonDown(point.x, point.y, flags);
}

void CTarvexWnd::OnRButtonUp(UINT flags, CPoint point) {
  InputModule* input = FindInput(m_core);
  if (!input) return;
  ::ReleaseCapture();
  input->OnRButtonUp(point.x, point.y, flags);
}

void CTarvexWnd::OnMButtonDown(UINT flags, CPoint point) {
  if (InputModule* input = FindInput(m_core)) input->OnMButtonDown(point.x, point.y, flags);
}

void CTarvexWnd::OnMButtonUp(UINT flags, CPoint point) {
  if (InputModule* input = FindInput(m_core)) input->OnMButtonUp(point.x, point.y, flags);
}

void CTarvexWnd::OnMouseMove(UINT flags, CPoint point) {
  if (InputModule* input = FindInput(m_core)) input->OnMouseMove(point.x, point.y, flags);
}

BOOL CTarvexWnd::OnMouseWheel(UINT flags, short delta, CPoint point) {
  // Screen coordinates, as the wheel message carries them: the input module converts them.
  if (InputModule* input = FindInput(m_core)) input->OnMouseWheel(point.x, point.y, delta, flags);
  // TRUE marks the wheel message as handled, even without an input module.
  return TRUE;
}

void CTarvexWnd::OnChar(UINT ch, UINT repeat, UINT flags) {
  if (InputModule* input = FindInput(m_core)) input->OnChar(ch, repeat, flags);
}

BOOL CTarvexWnd::OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) {
  // The data of WM_COPYDATA is valid only during this call; a receiver that needs it later must
  // copy it.
  if (m_pGameFrame) m_pGameFrame->OnCopyData(data);
  return CWnd::OnCopyData(wnd, data);
}

void CTarvexWnd::OnKillFocus(CWnd* newWnd) {
  // Once the focus is gone, key releases go to another window, so the input module has to be told
  // here.
  if (InputModule* input = FindInput(m_core)) input->OnKillFocus();
  CWnd::OnKillFocus(newWnd);
}

}  // namespace Tarvex
