// The window that hosts one engine: it owns the GameCore, loads the five modules with the
// root object, runs a frame on every 5 ms timer tick, and hands input, painting and
// WM_COPYDATA to the engine.
#pragma once

#include "engine/BaseModule.h"
#include "engine/GameCore.h"
#include "port/mfc.h"

namespace Tarvex {

class CGameBase;

// Timer id of the first engine window; each StartEngine of the process takes the next.
constexpr UINT_PTR TIMER_ENGINE_TICK_FIRST = 19840323;
// Period of the engine frame timer, in ms.
constexpr UINT ENGINE_TICK_MS = 5;

// UI thread only: frames, input handlers and painting never overlap.
class CTarvexWnd : public CWnd {
  DECLARE_DYNCREATE(CTarvexWnd)

 public:
  CTarvexWnd() = default;
  ~CTarvexWnd() override = default;

  // CreateEx with a class of its own (class style 0, no cursor, brush or icon), id 0.
  virtual BOOL CreateWnd(LPCTSTR windowName, DWORD style, DWORD exStyle, const RECT& rect, CWnd* parent);
  // Creates the modules (a ResourceModule when `resourceModule` is NULL; the window takes
  // ownership of a given one), loads them, adds `root` (may be NULL) to the scene, lays it
  // out, and starts the frame timer. A module that fails to load is simply absent. Returns
  // the result of SetTimer (the timer id, 0 on failure).
  virtual UINT_PTR StartEngine(CGameBase* root, BaseModule* resourceModule);
  // Gives the current view size to the paint and object modules and lays the root out again.
  virtual void ResizeView();
  // One engine frame.
  virtual void RunFrame();
  // The client size last taken from WM_SIZE (0 before the first one).
  virtual int GetViewWidth() { return m_nViewWidth; }
  virtual int GetViewHeight() { return m_nViewHeight; }

  // The root object: NULL before StartEngine and after WM_DESTROY.
  CGameBase* GetGameFrame() const { return m_pGameFrame; }
  GameCore* GetGameCore() { return &m_core; }
  // The engine timer id; 0 before StartEngine.
  UINT_PTR GetEngineTimerId() const { return m_nTimerId; }

 protected:
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT flags) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnRButtonDown(UINT flags, CPoint point) override;
  void OnRButtonUp(UINT flags, CPoint point) override;
  void OnMButtonDown(UINT flags, CPoint point) override;
  void OnMButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;
  BOOL OnMouseWheel(UINT flags, short delta, CPoint point) override;
  void OnChar(UINT ch, UINT repeat, UINT flags) override;
  BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data) override;
  void OnKillFocus(CWnd* newWnd) override;

  CGameBase* m_pGameFrame = nullptr;
  UINT_PTR m_nTimerId = 0;
  int m_nViewWidth = 0;
  int m_nViewHeight = 0;
  GameCore m_core;
};

}  // namespace Tarvex
